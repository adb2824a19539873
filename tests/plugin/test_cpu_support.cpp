// What the processor can run, as the instruction-set choices ask it, against what Linux
// says of the same processor in /proc/cpuinfo. The build tests skip the builds the check
// says no to, and the choice tests ask the same check: a check wrongly answering "no"
// would leave the engine on its slow portable build with every test passing, and a wrong
// "yes" would crash on the first wide instruction.
#include "CpuSupport.h"
#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "face/FaceResampleBuilds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
// The flags of the first processor listed; empty where there is no such file.
std::set<std::string> cpuinfoFlags()
{
    std::ifstream in ("/proc/cpuinfo");
    std::string line;
    while (std::getline (in, line))
    {
        if (line.rfind ("flags", 0) != 0 || line.find (':') == std::string::npos)
            continue;
        std::istringstream words (line.substr (line.find (':') + 1));
        std::set<std::string> flags;
        for (std::string flag; words >> flag;)
            flags.insert (flag);
        return flags;
    }
    return {};
}

class CpuSupport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        flags = cpuinfoFlags();
        if (flags.empty())
            GTEST_SKIP() << "no processor flags in /proc/cpuinfo";
    }

    bool has (const char* flag) const { return flags.count (flag) != 0; }
    bool hasAvx512() const { return has ("avx512f") && has ("avx512dq") && has ("avx512bw") && has ("avx512vl"); }

    std::set<std::string> flags;
};

TEST_F (CpuSupport, TheChecksAnswerAsLinuxDoes)
{
    EXPECT_EQ (cpu::hasAvx2(), has ("avx2"));
    EXPECT_EQ (cpu::hasAvx512(), hasAvx512());
}

TEST_F (CpuSupport, TheEngineRunsTheWidestBuildTheProcessorHas)
{
    using Build = KestrinProcessor::VectorBuild;
    EXPECT_EQ (KestrinProcessor::supports (Build::avx2), has ("avx2"));
    EXPECT_EQ (KestrinProcessor::supports (Build::avx512), hasAvx512());
    EXPECT_EQ (KestrinProcessorProbe::vectorBuild(), hasAvx512() ? Build::avx512 : has ("avx2") ? Build::avx2 : Build::portable);
}

TEST_F (CpuSupport, TheFaceResamplesWithTheWidestBuildTheProcessorHas)
{
    using face::ResampleBuild;
    EXPECT_EQ (face::supports (ResampleBuild::avx2), has ("avx2"));
    EXPECT_EQ (face::resampleBuild(), has ("avx2") ? ResampleBuild::avx2 : ResampleBuild::portable);
}
} // namespace
