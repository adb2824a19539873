// The bag's resampling (face::warp then face::halve, about the size of a bag at pixel
// scale 2) in each instruction-set build this processor runs, taking turns within every
// round: each build's time, and its ratio to the portable build's in the same round.
//   kestrin_resample_bench [ROUNDS]
// The picture is made up: the times depend on the sizes and the pose, not on the art.
#include "face/FaceImages.h"
#include "face/FaceResampleBuilds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace
{
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 41;
    constexpr int repeats = 10; // bag renders per build and round

    // An opaque picture inside a transparent margin, as the bag's composition is.
    juce::Image picture (juce::Image::ARGB, 312, 516, true, juce::SoftwareImageType());
    {
        std::mt19937 random (5);
        juce::Image::BitmapData d (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 8; y < d.height - 8; ++y)
            for (int x = 8; x < d.width - 8; ++x)
            {
                auto* p = d.getPixelPointer (x, y);
                p[0] = static_cast<juce::uint8> (random() % 200);
                p[1] = static_cast<juce::uint8> (random() % 200);
                p[2] = static_cast<juce::uint8> (random() % 200);
                p[3] = 255;
            }
    }
    const auto pose = juce::AffineTransform::scale (4.0f / 3.0f).rotated (0.05f, 208.0f, 342.0f).translated (0.0f, -4.0f);
    juce::Image supersample, rendered;

    std::vector<face::ResampleBuild> builds { face::ResampleBuild::portable };
    if (face::supports (face::ResampleBuild::avx2))
        builds.push_back (face::ResampleBuild::avx2);
    const char* const names[] = { "portable", "AVX2" };

    // Per build and step (the warp, the halving): each round's time, and its ratio to
    // the portable build's.
    const char* const steps[] = { "warp", "halve" };
    std::vector<std::array<std::vector<double>, 2>> seconds (builds.size()), ratios (builds.size());
    const auto before = face::resampleBuild();
    for (int r = 0; r < rounds; ++r)
    {
        std::vector<std::array<double, 2>> round (builds.size());
        for (size_t k = 0; k < builds.size(); ++k)
        {
            // The order turns from round to round.
            const size_t b = (k + static_cast<size_t> (r)) % builds.size();
            face::useResampleBuild (builds[b]);
            for (int i = 0; i < repeats; ++i)
            {
                face::clearedScratch (supersample, 416, 684);
                face::clearedScratch (rendered, 208, 342);
                const double start = threadSeconds();
                face::warp (picture, supersample, pose);
                const double warped = threadSeconds();
                face::halve (supersample, rendered);
                round[b][0] += (warped - start) / repeats;
                round[b][1] += (threadSeconds() - warped) / repeats;
            }
        }
        for (size_t b = 0; b < builds.size(); ++b)
            for (size_t s = 0; s < 2; ++s)
            {
                seconds[b][s].push_back (round[b][s]);
                ratios[b][s].push_back (round[b][s] / round[0][s]);
            }
    }
    face::useResampleBuild (before);

    for (size_t b = 0; b < builds.size(); ++b)
        for (size_t s = 0; s < 2; ++s)
            std::printf ("%-8s %-5s %7.1f us, %.2f of the portable build's time (medians of %d rounds)\n",
                         names[static_cast<int> (builds[b])], steps[s], 1e6 * median (seconds[b][s]), median (ratios[b][s]),
                         rounds);
    return 0;
}
