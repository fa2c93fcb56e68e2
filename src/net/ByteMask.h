#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

// The byte scans run over every received byte. Under the
// fuzzer's coverage tracing each compare in them became a call, which cost
// more than all the rest of an input; they are left untraced, and kept out
// of line there so the traced code around them does not take them in.
#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
#define TOLVAR_UNTRACED __attribute__((no_sanitize("coverage")))
#define TOLVAR_SCAN TOLVAR_UNTRACED __attribute__((noinline)) inline
#endif
#endif
#ifndef TOLVAR_UNTRACED
#define TOLVAR_UNTRACED
#define TOLVAR_SCAN [[gnu::always_inline]] inline
#endif

// Bit i set where p[i] == byte, for the n <= 64 bytes at p. Most packets
// fit one call, so a packet's separators or a run of packets' terminators
// are found with one pass and then taken a bit at a time. The tail is read
// with overlapping loads that stay inside the n bytes.
TOLVAR_SCAN std::uint64_t ByteMask(const char* p, std::size_t n, char byte) {
    std::uint64_t mask = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(byte);
    const auto match = [pattern](__m128i bytes) {
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern))));
    };
    for (; i + 16 <= n; i += 16)
        mask |= match(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) << i;
    const std::size_t rest = n - i;
    if (i != 0 && rest != 0) {
        // The last 16 bytes again, overlapping those already seen: one load
        // and no branches on the length of the tail.
        const std::uint64_t last =
            match(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
        return mask | (last >> (16 - rest)) << i;
    }
    if (rest >= 8) {
        const std::uint64_t lo = match(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
        const std::uint64_t hi =
            match(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i + rest - 8)));
        // Only the low eight bits are bytes read; the zeroed upper half
        // never matches since no byte searched for is 0.
        return mask | (lo | hi << (rest - 8)) << i;
    }
    if (rest >= 4) {
        std::int32_t lo;
        std::int32_t hi;
        std::memcpy(&lo, p + i, 4);
        std::memcpy(&hi, p + i + rest - 4, 4);
        return mask | (match(_mm_cvtsi32_si128(lo)) | match(_mm_cvtsi32_si128(hi)) << (rest - 4))
                          << i;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == byte)
            mask |= std::uint64_t{1} << i;
    return mask;
}

} // namespace tolvar
