/*
 * Hands each libFuzzer input unchanged to FuzzIngest and returns its result.
 */
#include "IngestFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tolvar::FuzzIngest(data, size);
}
