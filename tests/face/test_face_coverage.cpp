// Repaints cover every change: the face is painted whole, a scenario runs for some ticks
// while a host repaints only what the face asks for, and the face is painted whole again.
// Every pixel that changed must lie inside the areas asked for, and the host's screen
// must equal the fresh paint, so no sprite, lead or bag escapes its area or is left
// behind. A face at rest paints the same pixels every time.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

using facetest::FaceRig;
using facetest::HostScreen;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Motion set by hand, tick by tick, through the repaint step alone (tick number, model).
using Drive = std::function<void (int, FaceProbe&, juce::Random&)>;

struct HandMotion
{
    const char* name;
    int ticks;
    Drive drive;
};

void swingAndSquash (int t, FaceProbe& m, juce::Random&)
{
    const float phase = twoPi * 0.9f * static_cast<float> (t) / 60.0f;
    const bool settled = t >= 50;
    m.bagAngle() = settled ? 0.0f : 0.1f * std::sin (phase);
    m.squash() = settled ? 0.0f : 0.5f + 0.5f * std::sin (3.0f * phase);
}

void sinkTheLiquid (int t, FaceProbe& m, juce::Random&)
{
    m.drop() = juce::jmin (6.188f, 0.25f * static_cast<float> (t));
}

// Bubbles start at the bottom of the liquid and die at the surface; the last dies before
// the end, so the bag is composed once more without it.
void riseBubbles (int t, FaceProbe& m, juce::Random& r)
{
    const auto l = m.rect ("liquid");
    const float deathY = m.point ("liquidTop").y + m.drop();
    bool any = false;
    for (auto& b : m.bubbles())
    {
        if (b.active)
        {
            b.y -= b.speed / 60.0f;
            b.phase += 5.0f / 60.0f;
            b.active = b.y - b.radius >= deathY + 1.5f;
        }
        else if (t < 30 && r.nextFloat() < 0.3f)
        {
            b = { l.getX() + (0.22f + 0.56f * r.nextFloat()) * l.getWidth(), l.getBottom() - 4.0f,
                  0.7f + 1.5f * r.nextFloat(), 14.0f + 16.0f * r.nextFloat(), twoPi * r.nextFloat(), true };
        }
        any = any || b.active;
    }
    m.anyBubbleActive() = any;
    m.drop() = 3.0f;
}

// The battery jolts by up to 3.2 design px and 2.2 degrees; the springs lag up to 4 px.
void joltTheBattery (int t, FaceProbe& m, juce::Random& r)
{
    if (t >= 40)
    {
        m.batteryOffset() = {};
        m.batteryAngle() = 0.0f;
        m.fastPos() = m.slowPos() = {};
        return;
    }
    auto within = [&] (float limit) { return (2.0f * r.nextFloat() - 1.0f) * limit; };
    m.batteryOffset() = { within (3.2f), within (2.3f) };
    m.batteryAngle() = within (0.0384f);
    m.fastPos() = { within (4.0f), within (4.0f) };
    m.slowPos() = { within (4.0f), within (4.0f) };
}

// Sparks of the largest size at any angle, all dying before the end.
void flashSparks (int t, FaceProbe& m, juce::Random& r)
{
    bool any = false;
    for (auto& s : m.sparks())
    {
        if (s.active)
        {
            s.age += 1.0f / 60.0f;
            s.active = s.age < s.life;
        }
        else if (t < 30 && r.nextFloat() < 0.4f)
        {
            s = { r.nextInt (9), r.nextInt (4), 0.0f, 0.05f + 0.09f * r.nextFloat(), 1.2f * (0.9f + 0.1f * r.nextFloat()),
                  twoPi * r.nextFloat(), 1.0f, true };
        }
        any = any || s.active;
    }
    m.sparksLive() = any;
}

void everything (int t, FaceProbe& m, juce::Random& r)
{
    swingAndSquash (t, m, r);
    riseBubbles (t, m, r);
    joltTheBattery (t, m, r);
    flashSparks (t, m, r);
}

const HandMotion byHand[] = {
    { "BagSwingsSquashesAndComesToRest", 60, swingAndSquash },
    { "LiquidSinks", 30, sinkTheLiquid },
    { "BubblesRiseAndDie", 90, riseBubbles },
    { "BatteryJoltsAndTheSpringsSway", 45, joltTheBattery },
    { "SparksFlashAndDie", 45, flashSparks },
    { "AllAtOnce", 90, everything },
};

// The pixels of `a` and `b` (same size and format) that differ by more than `tolerance` in
// a byte outside `asked`, in component pixels at `scale` device pixels each; a
// description of the first few.
int escapes (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& asked, float scale,
             std::string& where, int tolerance = 0)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    auto difference = [&] (int x, int y) {
        const auto* p = da.getPixelPointer (x, y);
        const auto* q = db.getPixelPointer (x, y);
        int most = 0;
        for (int k = 0; k < da.pixelStride; ++k)
            most = juce::jmax (most, std::abs (p[k] - q[k]));
        return most;
    };
    std::ostringstream out;
    int n = 0;
    for (int y = 0; y < da.height; ++y)
    {
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (da.width * da.pixelStride)) == 0)
            continue;
        for (int x = 0; x < da.width; ++x)
            if (const int d = difference (x, y);
                d > tolerance
                && ! asked.containsPoint ({ static_cast<int> (static_cast<float> (x) / scale),
                                            static_cast<int> (static_cast<float> (y) / scale) }))
                if (n++ < 5)
                    out << " (" << x << ", " << y << ") by " << d;
    }
    where = out.str();
    return n;
}

struct Size
{
    const char* name;
    int width, height;
    float deviceScale;
};

void PrintTo (const HandMotion& s, std::ostream* out) { *out << s.name; }
void PrintTo (const Size& s, std::ostream* out) { *out << s.name; }


const Size sizes[] = { { "UiScale1", 560, 420, 1.0f }, { "UiScale2", 1120, 840, 1.0f }, { "DeviceScale2", 560, 420, 2.0f } };

class FaceCoverage : public ::testing::TestWithParam<std::tuple<HandMotion, Size>>
{
};

// Checked every few ticks: a motion that returns to where it started would hide a stale
// area from a check at the end alone.
constexpr int window = 3;

// Motion set by hand, then the tick's repaint step alone.
void expectCoverage (FaceRig& rig, const HandMotion& scenario, const Size& size);

// Runs `ticks` ticks of `step` on a face at the size, checking every few ticks.
void expectCoverage (FaceRig& rig, int ticks, const std::function<void (int, juce::Random&)>& step, const Size& size)
{
    rig.face().setSize (size.width, size.height);
    rig.idle (3);
    auto& log = rig.recordRepaints();
    HostScreen screen (rig, log, size.deviceScale);
    auto before = screen.pixels.createCopy();

    juce::Random random (7);
    for (int t = 1; t <= ticks; ++t)
    {
        step (t, random);
        screen.paintAsked();

        if (t % window != 0 && t != ticks)
            continue;
        const auto after = rig.snapshot (size.deviceScale);
        std::string where;
        ASSERT_EQ (escapes (before, after, screen.asked, size.deviceScale, where), 0)
            << "tick " << t << ", changed outside the asked areas:" << where;
        // Through a clip of several rectangles JUCE draws a turned, faded picture up to 2
        // off now and then; what is left behind differs by more.
        ASSERT_EQ (escapes (screen.pixels, after, {}, size.deviceScale, where, 2), 0)
            << "tick " << t << ", left on the host's screen:" << where;
        before = after;
        screen.asked.clear();
    }
}

void expectCoverage (FaceRig& rig, const HandMotion& scenario, const Size& size)
{
    expectCoverage (
        rig, scenario.ticks,
        [&] (int t, juce::Random& random) {
            scenario.drive (t, rig.model(), random);
            rig.model().requestRepaints();
        },
        size);
}

TEST_P (FaceCoverage, ChangedPixelsLieInsideTheAskedAreas)
{
    const auto& [scenario, size] = GetParam();
    FaceRig rig (40.0f);
    expectCoverage (rig, scenario, size);
}

// The shipped sprites keep their sparks well inside their pictures; sprites drawn to
// their edges show that the area holds them at their largest, turned any way.
TEST (FaceCoverage, SpritesFilledToTheirEdgesStayInsideTheSparkArea)
{
    for (const auto& size : sizes)
    {
        support::FakeArtTable art;
        facetest::addFaceArt (art);
        for (int k = 1; k < 4; ++k)
            art.png ("spark" + std::to_string (k) + "1x_png", support::solid (8, 8, juce::Colours::yellow));
        FaceRig rig (art.source(), 40.0f);
        expectCoverage (rig, { "SparksFlashAndDie", 45, flashSparks }, size);
        if (HasFatalFailure())
            FAIL() << size.name;
    }
}

std::string caseName (const ::testing::TestParamInfo<std::tuple<HandMotion, Size>>& info)
{
    return std::string (std::get<0> (info.param).name) + "At" + std::get<1> (info.param).name;
}

// The model's own motion: the scripted scenarios, ticked as the clock ticks them.
class FaceCoverageOfScenarios : public ::testing::TestWithParam<std::tuple<facetest::Scenario, Size>>
{
};

TEST_P (FaceCoverageOfScenarios, ChangedPixelsLieInsideTheAskedAreas)
{
    const auto& scenario = std::get<0> (GetParam());
    FaceRig rig (scenario.charge);
    expectCoverage (
        rig, scenario.ticks, [&] (int t, juce::Random&) { rig.run (scenario, t - 1); }, std::get<1> (GetParam()));
}

// At UI scale 1 and 2 (the hand-set motion covers the denser screen).
const Size uiScales[] = { sizes[0], sizes[1] };

INSTANTIATE_TEST_SUITE_P (Scripted, FaceCoverageOfScenarios,
                          ::testing::Combine (::testing::ValuesIn (facetest::scenarios()), ::testing::ValuesIn (uiScales)),
                          [] (const auto& param) {
                              return std::string (std::get<0> (param.param).name) + "At" + std::get<1> (param.param).name;
                          });

INSTANTIATE_TEST_SUITE_P (MotionByHand, FaceCoverage, ::testing::Combine (::testing::ValuesIn (byHand), ::testing::ValuesIn (sizes)),
                          caseName);

TEST (FaceAtRest, RepeatedPaintsAreIdentical)
{
    for (const auto& size : sizes)
    {
        FaceRig rig (40.0f);
        rig.face().setSize (size.width, size.height);
        rig.idle (3);
        const auto first = rig.snapshot (size.deviceScale);
        rig.idle (10);
        const auto second = rig.snapshot (size.deviceScale);
        const auto third = rig.snapshot (size.deviceScale);
        std::string where;
        EXPECT_EQ (escapes (first, second, {}, size.deviceScale, where), 0) << size.name << where;
        EXPECT_EQ (escapes (second, third, {}, size.deviceScale, where), 0) << size.name << where;
    }
}
} // namespace
