// The block length a host offers at instantiation, in the forms hosts write it: a usable
// one gives an instance that runs a block, one that cannot be meant gives no instance and
// leaves the host standing. Each case runs in a process of its own (ctest), under an
// address-space limit such as a loaded machine or a host imposes, where a buffer sized by
// an absurd length cannot be had.

#include "BlockLengthOption.h"
#include "CaseName.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace
{
const std::string pluginUri = KESTRIN_LV2_URI;
constexpr int64_t limit = kestrin::lv2::maxUsableBlockLength;

struct BlockLengthCase
{
    std::string name;
    lv2test::BlockLengthOption option;
    bool instance;
    uint32_t block; // frames run when there is an instance
};

// An atom:Int 8 bytes long, as Audacity writes it: JUCE reads an Int only at 4 bytes.
lv2test::BlockLengthOption wideInt (int64_t frames)
{
    auto option = lv2test::BlockLengthOption::int64 (frames);
    option.type = LV2_ATOM__Int;
    return option;
}

// One lilv world for each suite, in a process whose address space is limited to 4 GiB.
class LimitedHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const rlimit addressSpace { 4ull << 30, 4ull << 30 };
        ASSERT_EQ (setrlimit (RLIMIT_AS, &addressSpace), 0);
        world = new lv2test::World();
    }

    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }

    static lv2test::World* world;
};

lv2test::World* LimitedHost::world = nullptr;

class Lv2BlockLength : public LimitedHost, public ::testing::WithParamInterface<BlockLengthCase>
{
};

using Lv2BlockLengthNoRoom = LimitedHost;

TEST_P (Lv2BlockLength, UsableLengthsRunOthersGiveNoInstance)
{
    const auto& c = GetParam();
    const auto* plugin = world->findPlugin (pluginUri);
    ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";

    lv2test::Instance inst (*world, plugin, 48000.0, std::max<uint32_t> (c.block, 1), c.option);
    ASSERT_EQ (inst.ok(), c.instance);
    if (! c.instance)
        return;

    inst.setControl ("enabled", 1.0f);
    inst.setPatchFloat (pluginUri + ":charge", 30.0f);
    inst.activate();
    for (int ch = 0; ch < inst.numAudioIn(); ++ch)
        for (uint32_t i = 0; i < c.block; ++i)
            inst.audioIn (ch)[i] = 0.5f * std::sin (0.05f * static_cast<float> (i + 1));
    for (int ch = 0; ch < inst.numAudioOut(); ++ch)
        std::fill (inst.audioOut (ch).begin(), inst.audioOut (ch).end(), std::numeric_limits<float>::quiet_NaN());

    inst.run (c.block);

    // Every output sample written, and finite.
    for (int ch = 0; ch < inst.numAudioOut(); ++ch)
        for (uint32_t i = 0; i < c.block; ++i)
            ASSERT_TRUE (std::isfinite (inst.audioOut (ch)[i])) << "channel " << ch << " frame " << i;
}

// Address space in use now, from /proc/self/statm (its first field, in pages).
uint64_t addressSpaceInUse()
{
    std::ifstream statm ("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t> (sysconf (_SC_PAGESIZE));
}

// A usable length whose buffers cannot be had: JUCE's allocation fails inside the
// instantiate call, and the host gets no instance rather than an exception.
TEST_F (Lv2BlockLengthNoRoom, FailedAllocationGivesNoInstance)
{
    const auto* plugin = world->findPlugin (pluginUri);
    ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";
    {
        // JUCE's message thread and its other first-use state, made while there is room.
        lv2test::Instance warm (*world, plugin, 48000.0, 512);
        ASSERT_TRUE (warm.ok());
    }

    rlimit before {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &before), 0);
    // Room for small allocations, not for the 128 MiB of buffers at the longest block.
    const rlimit tight { addressSpaceInUse() + (32ull << 20), before.rlim_max };
    ASSERT_EQ (setrlimit (RLIMIT_AS, &tight), 0);
    const bool made = lv2test::Instance (*world, plugin, 48000.0, 512, lv2test::BlockLengthOption::int32 (limit)).ok();
    ASSERT_EQ (setrlimit (RLIMIT_AS, &before), 0);
    EXPECT_FALSE (made);

    // With the room back, the same length gives an instance again.
    EXPECT_TRUE (lv2test::Instance (*world, plugin, 48000.0, 512, lv2test::BlockLengthOption::int32 (limit)).ok());
}

using Option = lv2test::BlockLengthOption;
INSTANTIATE_TEST_SUITE_P (
    Forms, Lv2BlockLength,
    ::testing::Values (BlockLengthCase { "Int1", Option::int32 (1), true, 1 },
                       BlockLengthCase { "Int512", Option::int32 (512), true, 512 },
                       BlockLengthCase { "Int1048576", Option::int32 (1048576), true, 512 },
                       BlockLengthCase { "IntAtLimit", Option::int32 (static_cast<int32_t> (limit)), true, 512 },
                       BlockLengthCase { "Long1048576", Option::int64 (1048576), true, 512 },
                       BlockLengthCase { "Double512", Option::float64 (512.0), true, 512 },
                       BlockLengthCase { "IntMinus1", Option::int32 (-1), false, 0 },
                       BlockLengthCase { "Int0", Option::int32 (0), false, 0 },
                       BlockLengthCase { "IntPastLimit", Option::int32 (static_cast<int32_t> (limit + 1)), false, 0 },
                       BlockLengthCase { "IntMax", Option::int32 (std::numeric_limits<int32_t>::max()), false, 0 },
                       BlockLengthCase { "LongMinus5", Option::int64 (-5), false, 0 },
                       BlockLengthCase { "LongPast32Bits", Option::int64 (int64_t { 1 } << 32), false, 0 },
                       BlockLengthCase { "DoubleNaN", Option::float64 (std::nan ("")), false, 0 },
                       BlockLengthCase { "Double1e300", Option::float64 (1e300), false, 0 },
                       BlockLengthCase { "IntOf8Bytes", wideInt (512), false, 0 }),
    caseName<BlockLengthCase>);
} // namespace
