// The resampling loops for processors with AVX2: four warped pixels a step, eight halved
// ones. cmake/KestrinFaceBuilds.cmake gives this file its instruction-set flag. The
// arithmetic is the SSE2 build's lane for lane, so the bytes are the same.

#include "FaceResampleKernels.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

void face::builds::warpSpanAvx2 (const std::uint8_t* data, std::int64_t stride, std::int64_t u, std::int64_t v,
                                 std::int64_t du, std::int64_t dv, std::uint32_t* out, int count) noexcept
{
    int x = 0;
#if defined(__AVX2__)
    // The four pixels' positions in 64-bit lanes. Inside the picture they are positive and
    // their rows below 2^32, and the stride (positive in JUCE's software images) below
    // 2^31, so the source offsets can be made from unsigned shifts and 32-bit products.
    if (stride > 0 && stride < (std::int64_t { 1 } << 31))
    {
        __m256i us = _mm256_set_epi64x (u + 3 * du, u + 2 * du, u + du, u);
        __m256i vs = _mm256_set_epi64x (v + 3 * dv, v + 2 * dv, v + dv, v);
        const __m256i ustep = _mm256_set1_epi64x (4 * du), vstep = _mm256_set1_epi64x (4 * dv);
        const __m256i strides = _mm256_set1_epi64x (stride);
        const __m256i zero = _mm256_setzero_si256(), whole = _mm256_set1_epi16 (256), half = _mm256_set1_epi16 (128);
        // Byte 1 of a lane's position is its fraction: spread into 16-bit lanes, for the
        // vertical mix of pixels (0, 2) and of pixels (1, 3), and for the horizontal mix of
        // the pixels in order (a control word 0x80nn takes byte nn, and zero above it).
        constexpr short q0 = static_cast<short> (0x8001), q1 = static_cast<short> (0x8009);
        const __m256i first = _mm256_set1_epi16 (q0), second = _mm256_set1_epi16 (q1);
        const __m256i inOrder = _mm256_setr_epi16 (q0, q0, q0, q0, q1, q1, q1, q1, q0, q0, q0, q0, q1, q1, q1, q1);
        auto mix = [half] (__m256i p, __m256i q) { return _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_add_epi16 (p, q), half), 8); };
        auto pair = [] (const std::uint8_t* a, const std::uint8_t* b) {
            const __m128d low = _mm_castsi128_pd (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a)));
            return _mm_castpd_si128 (_mm_loadh_pd (low, reinterpret_cast<const double*> (b)));
        };
        const std::uint8_t* const below = data + stride;
        auto offsetsOf = [strides] (__m256i up, __m256i vp) {
            return _mm256_add_epi64 (_mm256_slli_epi64 (_mm256_srli_epi64 (up, 16), 2),
                                     _mm256_mul_epu32 (_mm256_srli_epi64 (vp, 16), strides));
        };
        // The offsets are made a step ahead, so that the loads need not wait for them.
        __m256i offsets = offsetsOf (us, vs);
        for (; x + 4 <= count; x += 4, out += 4)
        {
            const __m128i o01 = _mm256_castsi256_si128 (offsets), o23 = _mm256_extracti128_si256 (offsets, 1);
            const auto o0 = _mm_cvtsi128_si64 (o01), o1 = _mm_extract_epi64 (o01, 1);
            const auto o2 = _mm_cvtsi128_si64 (o23), o3 = _mm_extract_epi64 (o23, 1);
            // Each pixel's two source pixels in the upper and the lower row: pixels 0 and 1
            // in the low half, 2 and 3 in the high one, then widened to 16 bits a byte,
            // pixels (0, 2) and (1, 3).
            const __m256i upper = _mm256_inserti128_si256 (_mm256_castsi128_si256 (pair (data + o0, data + o1)),
                                                           pair (data + o2, data + o3), 1);
            const __m256i lower = _mm256_inserti128_si256 (_mm256_castsi128_si256 (pair (below + o0, below + o1)),
                                                           pair (below + o2, below + o3), 1);
            const __m256i fy02 = _mm256_shuffle_epi8 (vs, first), fy13 = _mm256_shuffle_epi8 (vs, second);
            const __m256i fx = _mm256_shuffle_epi8 (us, inOrder);
            us = _mm256_add_epi64 (us, ustep);
            vs = _mm256_add_epi64 (vs, vstep);
            offsets = offsetsOf (us, vs);
            const __m256i a = mix (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (upper, zero), _mm256_sub_epi16 (whole, fy02)),
                                   _mm256_mullo_epi16 (_mm256_unpacklo_epi8 (lower, zero), fy02));
            const __m256i b = mix (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (upper, zero), _mm256_sub_epi16 (whole, fy13)),
                                   _mm256_mullo_epi16 (_mm256_unpackhi_epi8 (lower, zero), fy13));
            // The left source columns of pixels 0 to 3, and the right ones.
            const __m256i sum = mix (_mm256_mullo_epi16 (_mm256_unpacklo_epi64 (a, b), _mm256_sub_epi16 (whole, fx)),
                                     _mm256_mullo_epi16 (_mm256_unpackhi_epi64 (a, b), fx));
            const __m256i packed = _mm256_permute4x64_epi64 (_mm256_packus_epi16 (sum, sum), _MM_SHUFFLE (3, 1, 2, 0));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm256_castsi256_si128 (packed));
        }
        u += x * du;
        v += x * dv;
    }
#endif
    warpSpanSse2 (data, stride, u, v, du, dv, out, count - x);
}

void face::builds::halveRowsAvx2 (const std::uint8_t* in, std::int64_t inStride, std::uint8_t* out,
                                  std::int64_t outStride, int w, int h) noexcept
{
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* const upper = in + 2 * y * inStride;
        const std::uint8_t* const lower = upper + inStride;
        std::uint8_t* const line = out + y * outStride;
        int x = 0;
#if defined(__AVX2__)
        // Eight pixels a step from sixteen in each row: each byte next to the same byte of
        // the pixel beside it, the pairs summed (as 16 bits), the rows added.
        const __m256i order = _mm256_setr_epi8 (0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,
                                                0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
        const __m256i ones = _mm256_set1_epi8 (1), two = _mm256_set1_epi16 (2);
        auto sums = [&] (int at) {
            auto load = [&] (const std::uint8_t* row) {
                const auto v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (row + 8 * at));
                return _mm256_maddubs_epi16 (_mm256_shuffle_epi8 (v, order), ones);
            };
            return _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_add_epi16 (load (upper), load (lower)), two), 2);
        };
        for (; x + 8 <= w; x += 8)
        {
            // Pixels 0, 1 | 2, 3 and 4, 5 | 6, 7, packed into 0, 1, 4, 5 | 2, 3, 6, 7.
            const __m256i packed = _mm256_packus_epi16 (sums (x), sums (x + 4));
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (line + 4 * x),
                                 _mm256_permute4x64_epi64 (packed, _MM_SHUFFLE (3, 1, 2, 0)));
        }
#endif
        halveRow (upper, lower, line, x, w);
    }
}

face::ResampleBuild face::builds::avx2Target() noexcept
{
    return unitTarget();
}
