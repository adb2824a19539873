// The resampling loops for any x86-64 processor (SSE2).

#include "FaceResampleKernels.h"

// Hands the whole span to the shared SSE2 kernel, which AVX2's build also uses for its leftover
// pixels, so both builds write the same bytes.
void face::builds::warpSpanPortable (const std::uint8_t* data, std::int64_t stride, std::int64_t u, std::int64_t v,
                                     std::int64_t du, std::int64_t dv, std::uint32_t* out, int count) noexcept
{
    warpSpanSse2 (data, stride, u, v, du, dv, out, count);
}

void face::builds::halveRowsPortable (const std::uint8_t* in, std::int64_t inStride, std::uint8_t* out,
                                      std::int64_t outStride, int w, int h) noexcept
{
    // Row y averages source rows 2y and 2y + 1 from column 0, with no vector loop ahead of it.
    for (int y = 0; y < h; ++y)
        halveRow (in + 2 * y * inStride, in + (2 * y + 1) * inStride, out + y * outStride, 0, w);
}

face::ResampleBuild face::builds::portableTarget() noexcept
{
    // Reads this unit's own compile flags, so it reports avx2 only if they leaked into this file.
    return unitTarget();
}
