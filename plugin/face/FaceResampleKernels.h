#pragma once

// The resampling loops every build shares, included only by the builds' translation
// units (FaceResamplePortable.cpp, FaceResampleAvx2.cpp), each compiled with its own
// flags. Everything here has internal linkage, so each build keeps a copy of its own and
// the linker cannot let one build's copy, compiled for another instruction set, stand in
// for another's (tests/chain checks the objects).

#include "FaceResampleBuilds.h"

#include <emmintrin.h>

namespace
{
// (p + q + 128) / 256 on each 16-bit lane; the sums stay below 65536.
inline __m128i rounded (__m128i p, __m128i q) noexcept
{
    return _mm_srli_epi16 (_mm_add_epi16 (_mm_add_epi16 (p, q), _mm_set1_epi16 (128)), 8);
}

// The vertical mix of the two adjacent source pixels at p and the two below them, by f / 256
// (g = 256 - f, both in every 16-bit lane), as 16 bits a byte: the left pixel in the low
// half, the right one in the high half.
inline __m128i column (const std::uint8_t* p, std::int64_t stride, __m128i f, __m128i g) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)), zero);
    const __m128i lower = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + stride)), zero);
    return rounded (_mm_mullo_epi16 (upper, g), _mm_mullo_epi16 (lower, f));
}

// The span in SSE2, two pixels a step, each from two adjacent source pixels in each of
// two rows, widened to 16 bits a byte: the vertical mix, then the horizontal one.
inline void warpSpanSse2 (const std::uint8_t* data, std::int64_t stride, std::int64_t u, std::int64_t v,
                          std::int64_t du, std::int64_t dv, std::uint32_t* pixel, int count) noexcept
{
    // The fractions of both pixels' positions step in 32-bit lanes (ua, va, ub, vb): only
    // their low 16 bits matter, so wrapping is harmless.
    auto low = [] (std::int64_t n) { return static_cast<int> (static_cast<std::uint32_t> (n)); };
    const __m128i step = _mm_set_epi32 (low (2 * dv), low (2 * du), low (2 * dv), low (2 * du));
    __m128i uv = _mm_set_epi32 (low (v + dv), low (u + du), low (v), low (u));
    const __m128i byte = _mm_set1_epi32 (0xff), whole = _mm_set1_epi16 (256);
    int x = 0;
    for (; x + 2 <= count; x += 2, pixel += 2, uv = _mm_add_epi32 (uv, step))
    {
        const auto* pa = data + (v >> 16) * stride + (u >> 16) * 4;
        const auto* pb = data + ((v + dv) >> 16) * stride + ((u + du) >> 16) * 4;
        u += 2 * du;
        v += 2 * dv;
        // Each fraction in both 16-bit halves of its lane, then spread per pixel.
        __m128i f = _mm_and_si128 (_mm_srli_epi32 (uv, 8), byte);
        f = _mm_or_si128 (f, _mm_slli_epi32 (f, 16));
        const __m128i fya = _mm_shuffle_epi32 (f, _MM_SHUFFLE (1, 1, 1, 1));
        const __m128i fyb = _mm_shuffle_epi32 (f, _MM_SHUFFLE (3, 3, 3, 3));
        const __m128i fx = _mm_shuffle_epi32 (f, _MM_SHUFFLE (2, 2, 0, 0));
        const __m128i a = column (pa, stride, fya, _mm_sub_epi16 (whole, fya));
        const __m128i b = column (pb, stride, fyb, _mm_sub_epi16 (whole, fyb));
        const __m128i sum = rounded (_mm_mullo_epi16 (_mm_unpacklo_epi64 (a, b), _mm_sub_epi16 (whole, fx)),
                                     _mm_mullo_epi16 (_mm_unpackhi_epi64 (a, b), fx));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (pixel), _mm_packus_epi16 (sum, sum));
    }
    for (; x < count; ++x, u += du, v += dv, ++pixel)
    {
        const __m128i fy = _mm_set1_epi16 (static_cast<short> ((v >> 8) & 0xff));
        const __m128i a = column (data + (v >> 16) * stride + (u >> 16) * 4, stride, fy, _mm_sub_epi16 (whole, fy));
        const auto fx = static_cast<short> ((u >> 8) & 0xff);
        const __m128i sum = rounded (_mm_mullo_epi16 (a, _mm_set1_epi16 (static_cast<short> (256 - fx))),
                                     _mm_mullo_epi16 (_mm_unpackhi_epi64 (a, a), _mm_set1_epi16 (fx)));
        *pixel = static_cast<std::uint32_t> (_mm_cvtsi128_si32 (_mm_packus_epi16 (sum, sum)));
    }
}

// Pixels [x, w) of one halved row from the two source rows above it: (sum of the four
// bytes + 2) / 4, byte by byte.
inline void halveRow (const std::uint8_t* upper, const std::uint8_t* lower, std::uint8_t* line, int x, int w) noexcept
{
    for (upper += 8 * x, lower += 8 * x, line += 4 * x; x < w; ++x, upper += 8, lower += 8, line += 4)
        for (int k = 0; k < 4; ++k)
            line[k] = static_cast<std::uint8_t> ((upper[k] + upper[k + 4] + lower[k] + lower[k + 4] + 2) >> 2);
}

// The widest instruction set this translation unit was compiled for, from the macros its
// flags define.
constexpr face::ResampleBuild unitTarget() noexcept
{
#if defined(__AVX2__)
    return face::ResampleBuild::avx2;
#else
    return face::ResampleBuild::portable;
#endif
}
} // namespace
