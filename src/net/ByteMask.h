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

// Bit i of masks[j] set where p[i] == bytes[j], for the n <= 64 bytes at p.
// Most packets fit one call, so a packet's separators or a run of packets'
// terminators and separators are found with one pass over the bytes and
// then taken a bit at a time. The tail is read with overlapping loads that
// stay inside the n bytes. No byte searched for may be 0.
template <std::size_t K> struct ByteMasks {
    std::uint64_t masks[K] = {};
};

template <std::size_t K>
TOLVAR_SCAN ByteMasks<K> FindBytes(const char* p, std::size_t n, const char (&bytes)[K]) {
    ByteMasks<K> out;
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i patterns[K];
    for (std::size_t j = 0; j < K; ++j)
        patterns[j] = _mm_set1_epi8(bytes[j]);
    // Every compare of one load at once, placed at bit `at`.
    const auto match = [&](__m128i block, unsigned shiftRight, std::size_t at) {
        for (std::size_t j = 0; j < K; ++j)
            out.masks[j] |= (static_cast<std::uint64_t>(static_cast<unsigned>(
                                 _mm_movemask_epi8(_mm_cmpeq_epi8(block, patterns[j])))) >>
                             shiftRight)
                            << at;
    };
    if (n == 64) {
        // The common case, unrolled: four loads, each placed at a fixed bit.
        const auto load = [p](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        };
        const __m128i b0 = load(0);
        const __m128i b1 = load(16);
        const __m128i b2 = load(32);
        const __m128i b3 = load(48);
        const auto bits = [](__m128i block, __m128i pattern, int at) {
            return static_cast<std::uint64_t>(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern))))
                   << at;
        };
        for (std::size_t j = 0; j < K; ++j)
            out.masks[j] = bits(b0, patterns[j], 0) | bits(b1, patterns[j], 16) |
                           bits(b2, patterns[j], 32) | bits(b3, patterns[j], 48);
        return out;
    }
    for (; i + 16 <= n; i += 16)
        match(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), 0, i);
    const std::size_t rest = n - i;
    if (i != 0 && rest != 0) {
        // The last 16 bytes again, overlapping those already seen: one load
        // and no branches on the length of the tail.
        match(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)),
              static_cast<unsigned>(16 - rest), i);
        return out;
    }
    if (rest >= 8) {
        // Only the low eight bits are bytes read; the zeroed upper half
        // never matches since no byte searched for is 0.
        match(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), 0, i);
        match(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i + rest - 8)), 0, i + rest - 8);
        return out;
    }
    if (rest >= 4) {
        std::int32_t lo;
        std::int32_t hi;
        std::memcpy(&lo, p + i, 4);
        std::memcpy(&hi, p + i + rest - 4, 4);
        match(_mm_cvtsi32_si128(lo), 0, i);
        match(_mm_cvtsi32_si128(hi), 0, i + rest - 4);
        return out;
    }
#endif
    for (; i < n; ++i)
        for (std::size_t j = 0; j < K; ++j)
            if (p[i] == bytes[j])
                out.masks[j] |= std::uint64_t{1} << i;
    return out;
}

// Bit i set where p[i] == byte, for the n <= 64 bytes at p.
TOLVAR_SCAN std::uint64_t ByteMask(const char* p, std::size_t n, char byte) {
    const char bytes[1] = {byte};
    return FindBytes(p, n, bytes).masks[0];
}

} // namespace tolvar
