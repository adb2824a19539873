// The face allocates nothing per frame of its own: after the first frames its tick makes
// no allocation at all, in every scenario that moves it, with a host repainting what it
// asks for. A paint's allocations are JUCE's own (an edge table per fill and per image
// drawn, a copy of the clip per saved state, the outline of every stroke and ellipse);
// the face bench counts them per frame.
#include "AllocationCount.h"
#include "FaceRig.h"

#include <gtest/gtest.h>

using facetest::FaceRig;
using facetest::HostScreen;

namespace
{
class FaceAllocations : public ::testing::TestWithParam<facetest::Scenario>
{
};

TEST_P (FaceAllocations, TheTickAllocatesNothingOnceTheFaceHasMoved)
{
    const auto& scenario = GetParam();
    for (const int scale : { 1, 2 })
    {
        FaceRig rig (scenario.charge);
        rig.face().setSize (560 * scale, 420 * scale);
        auto& log = rig.recordRepaints();
        HostScreen screen (rig, log);

        // The first frames make the caches and look up the layout and the art.
        int t = 0;
        for (; t < 60; ++t)
        {
            rig.run (scenario, t);
            screen.paintAsked();
        }

        long worst = 0;
        for (; t < scenario.ticks; ++t)
        {
            allocationCount::reset();
            {
                allocationCount::Armed armed;
                rig.run (scenario, t);
            }
            worst = juce::jmax (worst, allocationCount::total());
            screen.paintAsked();
        }
        EXPECT_EQ (worst, 0) << scenario.name << " at " << scale << "x";
    }
}

INSTANTIATE_TEST_SUITE_P (Scenarios, FaceAllocations, ::testing::ValuesIn (facetest::scenarios()),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace
