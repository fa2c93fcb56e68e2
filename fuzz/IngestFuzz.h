#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvar {

// Feeds one input through the receive path: the packet cutter and the
// dispatcher with the whole handler table, over a fresh game state, with no
// socket and no windows.
//
// Input layout: byte 0 picks the chunking (low four bits: the largest chunk
// is 2^n bytes, 0 = the whole input at once; bit 7: packet debug mode on),
// byte 1 seeds the chunk sizes; the rest are the received bytes.
int FuzzIngest(const std::uint8_t* data, std::size_t size);

} // namespace tolvar
