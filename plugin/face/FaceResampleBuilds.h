#pragma once

// The inner loops of face::warp and face::halve in their instruction-set builds, and the
// choice between them. Each build is a translation unit of its own compiled with that
// instruction set's flags (FaceResamplePortable.cpp for any x86-64, FaceResampleAvx2.cpp
// with -mavx2; cmake/KestrinFaceBuilds.cmake); all write the same bytes. FaceResample.cpp,
// baseline x86-64, sets up the rows and calls the build chosen here. No JUCE in this
// header: nothing that an AVX2 build includes may be compiled there out of line under a
// name that the other builds share.

#include <cstdint>

namespace face
{
enum class ResampleBuild { portable, avx2 };

// Whether this processor can run the build.
bool supports (ResampleBuild) noexcept;
// The build warp and halve use: the widest the processor supports, until a caller (a
// test) picks another; a build the processor cannot run is not taken. Returns the build
// used before.
ResampleBuild resampleBuild() noexcept;
ResampleBuild useResampleBuild (ResampleBuild) noexcept;
// The instruction set a build's translation unit was compiled for, as its compiler saw
// it: the build's own unless its flags were lost.
ResampleBuild compiledFor (ResampleBuild) noexcept;

namespace builds
{
// `count` pixels of a warped row into `out`, the first centred (less half a pixel) on
// source position (u, v) in 16.16 fixed point, each next one (du, dv) further on; all four
// taps of every pixel lie inside the picture whose first row is `data`, `stride` bytes a
// row. Each pixel is the vertical mix of its two source columns, then the horizontal one,
// each rounded.
void warpSpanPortable (const std::uint8_t* data, std::int64_t stride, std::int64_t u, std::int64_t v,
                       std::int64_t du, std::int64_t dv, std::uint32_t* out, int count) noexcept;
void warpSpanAvx2 (const std::uint8_t* data, std::int64_t stride, std::int64_t u, std::int64_t v,
                   std::int64_t du, std::int64_t dv, std::uint32_t* out, int count) noexcept;

// The 2 x 2 box average of rows 2y and 2y + 1 of `in` into row y of `out`, w pixels a
// row, h rows.
void halveRowsPortable (const std::uint8_t* in, std::int64_t inStride, std::uint8_t* out, std::int64_t outStride,
                        int w, int h) noexcept;
void halveRowsAvx2 (const std::uint8_t* in, std::int64_t inStride, std::uint8_t* out, std::int64_t outStride,
                    int w, int h) noexcept;

ResampleBuild portableTarget() noexcept;
ResampleBuild avx2Target() noexcept;
} // namespace builds
} // namespace face
