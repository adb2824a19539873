// The kit button group: radio ids, buttons for the choices of a parameter, the lit button
// following the parameter, one gesture per click that changes it, and the slices of the
// layout.
#include "StandInProcessor.h"
#include "kt_ButtonGroup.h"
#include "kt_Skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

using kittest::StandInProcessor;

namespace
{
// Names each parameterised case by its name field, which must be unique and made only of letters,
// digits and underscores.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Returns the index of the single toggled-on button. It returns -1 when none is on and -2 as soon
// as a second one is found, so one equality check also verifies the radio rule.
int litButton (const kt::ButtonGroup& group)
{
    int lit = -1;
    for (int i = 0; i < group.buttons.size(); ++i)
        if (group.buttons[i]->getToggleState())
        {
            if (lit >= 0)
                return -2; // more than one
            lit = i;
        }
    return lit;
}

// A press and release over the button, as the mouse makes them.
void click (juce::Button& button)
{
    // Both events name the button as the event and originating component, with zeroed position and
    // pressure values and a click count of 1. Only the press carries the left-button modifier.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::MouseEvent down { source, {}, left, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now, {}, now, 1, false };
    const juce::MouseEvent up { source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now, {}, now, 1, false };
    // Component declares these handlers public, so calling through it still reaches Button's
    // overrides by virtual dispatch.
    auto& component = static_cast<juce::Component&> (button); // Button hides these
    // The press comes first so that the release completes a click.
    component.mouseDown (down);
    component.mouseUp (up);
}

// Counts what reaches the host from one parameter.
struct HostSide : juce::AudioProcessorParameter::Listener
{
    // values counts value changes, while begun and ended count gesture starts and ends.
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
    int values = 0, begun = 0, ended = 0;
};

// A fresh process sees the counter at its start; the other tests here may already have
// taken ids, so this one looks from a process of its own.
TEST (KitButtonGroupDeathTest, FirstGroupOfTheProcessTakes39680)
{
    // The threadsafe style re-runs the test binary for the child process, so the child's id
    // counter is fresh. The missing group built first shows that a missing parameter takes no id.
    // std::_Exit ends the child at once and reports the result through its exit code.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            StandInProcessor processor;
            kt::ButtonGroup missing (processor.apvts, "nothing", "Missing");
            kt::ButtonGroup first (processor.apvts, "mode", "Mode");
            kt::ButtonGroup second (processor.apvts, "mode", "Mode");
            const bool ok = first.buttons[0]->getRadioGroupId() == 39680 && second.buttons[0]->getRadioGroupId() == 39681;
            std::_Exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

// A missing parameter takes no id, but "charge", which has no value strings, still takes one. So
// the third group gets id + 3, not id + 2.
TEST (KitButtonGroup, GroupsTakeConsecutiveIdsAndAMissingParameterTakesNone)
{
    StandInProcessor processor;
    kt::ButtonGroup first (processor.apvts, "mode", "Mode");
    kt::ButtonGroup missing (processor.apvts, "nothing", "Missing");
    kt::ButtonGroup second (processor.apvts, "mode", "Mode");
    kt::ButtonGroup noChoices (processor.apvts, "charge", "Charge");
    kt::ButtonGroup third (processor.apvts, "mode", "Mode");

    // Only a lower bound is checked here, because earlier tests in this process may already have
    // taken ids.
    const int id = first.buttons[0]->getRadioGroupId();
    EXPECT_GE (id, 39680);
    EXPECT_EQ (second.buttons[0]->getRadioGroupId(), id + 1);
    EXPECT_EQ (third.buttons[0]->getRadioGroupId(), id + 3) << "a parameter without value strings still takes one";
}

// Ids come from one counter shared by every thread that builds editors.
TEST (KitButtonGroup, IdsStayDistinctWhenTakenFromManyThreads)
{
    // 8 threads × 20000 gives 160000 ids. Once sorted, no two are equal and the smallest and
    // largest span exactly 160000, which makes the ids one unbroken run.
    constexpr int threads = 8, perThread = 20000;
    std::vector<std::vector<int>> taken (threads);
    std::vector<std::thread> workers;
    for (auto& ids : taken)
        workers.emplace_back ([&ids] {
            ids.reserve (perThread);
            for (int i = 0; i < perThread; ++i)
                ids.push_back (kt::nextRadioGroupId());
        });
    // Every worker is joined before any of the vectors in taken are read.
    for (auto& w : workers)
        w.join();

    std::vector<int> all;
    for (auto& ids : taken)
        all.insert (all.end(), ids.begin(), ids.end());
    std::sort (all.begin(), all.end());
    EXPECT_EQ (std::adjacent_find (all.begin(), all.end()), all.end()) << "an id was handed out twice";
    EXPECT_EQ (all.back() - all.front() + 1, threads * perThread) << "and none was skipped";
}

TEST (KitButtonGroup, OneArtButtonPerChoiceActingAsRadioButtons)
{
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    EXPECT_EQ (group.getTitle(), "Mode");
    EXPECT_EQ (group.getDescription(), "Mode");
    EXPECT_TRUE (group.isFocusContainer());
    EXPECT_FALSE (group.isKeyboardFocusContainer());
    EXPECT_EQ (group.parameter, processor.apvts.getParameter ("mode"));
    ASSERT_NE (group.attachment, nullptr);
    ASSERT_EQ (group.buttons.size(), 3);

    // The first button is connected on its right, the middle one on both sides and the last on its
    // left, so the three draw as one joined row.
    const char* labels[] = { "Low", "Mid", "High" };
    const int edges[] = { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (labels[i]);
        auto& b = *group.buttons[i];
        EXPECT_EQ (b.getButtonText(), labels[i]);
        EXPECT_EQ (b.getTitle(), labels[i]);
        EXPECT_EQ (b.getDescription(), juce::String ("Mode: ") + labels[i]);
        EXPECT_TRUE (b.getClickingTogglesState());
        // Every button shares the first button's radio group id.
        EXPECT_EQ (b.getRadioGroupId(), group.buttons[0]->getRadioGroupId());
        EXPECT_EQ (b.getConnectedEdgeFlags(), edges[i]);
        EXPECT_EQ (b.getParentComponent(), &group);
        EXPECT_TRUE (b.isVisible());
    }
    // The default choice is index 1.
    EXPECT_EQ (litButton (group), 1) << "the default choice is lit from the start";
}

// "nothing" has no parameter and no attachment. "charge" exists but has no value strings, so it
// gets an attachment but no buttons. Every call that follows must cope with an empty group.
TEST (KitButtonGroup, MissingParameterOrNoValueStringsLeaveTheGroupEmpty)
{
    StandInProcessor processor;
    for (const char* id : { "nothing", "charge" })
    {
        SCOPED_TRACE (id);
        kt::ButtonGroup group (processor.apvts, id, "Group");
        EXPECT_EQ (group.buttons.size(), 0);
        EXPECT_EQ (group.attachment != nullptr, juce::String (id) == "charge");
        group.setBounds (0, 0, 300, 40);
        group.setSkin (nullptr);
        group.setHelpText ("help");
        EXPECT_EQ (group.getHelpText(), "help");
        group.showParameterValue (1.0f);
        EXPECT_EQ (group.getNumChildComponents(), 0);
    }
}

// value is a choice index (0 to 2 here), not a normalised 0-to-1 value.
struct ValueCase
{
    const char* name;
    float value;
    int lit; // -1: none
};
void PrintTo (const ValueCase& c, std::ostream* os) { *os << c.name; }

class KitButtonGroupValues : public ::testing::TestWithParam<ValueCase>
{
};

// Halves round to even: 1.5 and 2.5 both light button 2, and 0.5 lights button 0. -0.4 rounds to
// 0, while -1 and 3 fall outside 0 to 2 and light nothing.
TEST_P (KitButtonGroupValues, ValueLightsTheNearestButtonHalvesToEven)
{
    const auto& c = GetParam();
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    HostSide host;
    processor.apvts.getParameter ("mode")->addListener (&host);
    group.showParameterValue (c.value);
    EXPECT_EQ (litButton (group), c.lit);
    EXPECT_EQ (host.values, 0) << "nothing is written back";
    // host is declared after processor, so it is destroyed first; it is unregistered before that
    // happens.
    processor.apvts.getParameter ("mode")->removeListener (&host);
}

INSTANTIATE_TEST_SUITE_P (Values, KitButtonGroupValues,
                          ::testing::Values (ValueCase { "One", 1.0f, 1 }, ValueCase { "OneAndAHalfToTwo", 1.5f, 2 },
                                             ValueCase { "TwoAndAHalfToTwo", 2.5f, 2 }, ValueCase { "HalfToZero", 0.5f, 0 },
                                             ValueCase { "JustBelowZeroToZero", -0.4f, 0 }, ValueCase { "BelowTheRange", -1.0f, -1 },
                                             ValueCase { "AboveTheRange", 3.0f, -1 }),
                          caseName<ValueCase>);

// setValueNotifyingHost takes a normalised value, hence convertTo0to1. The lit button changes
// within the call, with no message loop run.
TEST (KitButtonGroup, ParameterChangesLightTheMatchingButton)
{
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    auto& mode = *processor.apvts.getParameter ("mode");
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    EXPECT_EQ (litButton (group), 2);
    mode.setValueNotifyingHost (mode.convertTo0to1 (0.0f));
    EXPECT_EQ (litButton (group), 0);
}

TEST (KitButtonGroup, ClickingAnUnlitButtonWritesOneGestureAndTheLitOneNone)
{
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    auto& mode = *processor.apvts.getParameter ("mode");
    HostSide host;
    mode.addListener (&host);

    // Clicking High from the default Mid sends exactly one gesture start, one gesture end and one
    // value change.
    click (*group.buttons[2]);
    EXPECT_FLOAT_EQ (mode.convertFrom0to1 (mode.getValue()), 2.0f);
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.ended, 1);
    EXPECT_EQ (host.values, 1);
    EXPECT_EQ (litButton (group), 2) << "the button that was lit went off";

    // Clicking the already lit button changes nothing and starts no gesture.
    click (*group.buttons[2]);
    EXPECT_EQ (litButton (group), 2) << "the lit button stays lit";
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.values, 1);

    click (*group.buttons[0]);
    EXPECT_FLOAT_EQ (mode.convertFrom0to1 (mode.getValue()), 0.0f);
    EXPECT_EQ (host.begun, 2);
    EXPECT_EQ (host.values, 2);
    mode.removeListener (&host);
}

// Group size, an optional vertical flag, and the expected bounds of each of the three buttons.
struct SliceCase
{
    const char* name;
    int w, h;
    bool vertical;
    std::vector<juce::Rectangle<int>> bounds;
};
void PrintTo (const SliceCase& c, std::ostream* os) { *os << c.name; }

class KitButtonGroupLayout : public ::testing::TestWithParam<SliceCase>
{
};

// Bounds are in the group's own coordinates, so its position of 5, 7 never appears in them.
TEST_P (KitButtonGroupLayout, SlicesWithTheRemainderLast)
{
    const auto& c = GetParam();
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    group.setBounds (5, 7, c.w, c.h);
    if (c.vertical)
        group.setVertical (true);
    ASSERT_EQ (group.buttons.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (group.buttons[i]->getBounds(), c.bounds[static_cast<size_t> (i)]) << "button " << i;
}

// A group is a row when its width is at least its height, and a column otherwise, unless
// setVertical forces a column. Slice edges fall at i × size / 3 rounded down. For 100 the edges
// are 0, 33, 66 and 100, giving widths 33, 33 and 34. For 2 the edges are 0, 0, 1 and 2, giving
// widths 0, 1 and 1.
INSTANTIATE_TEST_SUITE_P (
    Layouts, KitButtonGroupLayout,
    ::testing::Values (SliceCase { "WideIsARow", 300, 40, false, { { 0, 0, 100, 40 }, { 100, 0, 100, 40 }, { 200, 0, 100, 40 } } },
                       SliceCase { "RemainderGoesToTheLast", 100, 40, false, { { 0, 0, 33, 40 }, { 33, 0, 33, 40 }, { 66, 0, 34, 40 } } },
                       SliceCase { "SquareIsARow", 40, 40, false, { { 0, 0, 13, 40 }, { 13, 0, 13, 40 }, { 26, 0, 14, 40 } } },
                       SliceCase { "TallIsAColumn", 40, 300, false, { { 0, 0, 40, 100 }, { 0, 100, 40, 100 }, { 0, 200, 40, 100 } } },
                       SliceCase { "VerticalStacksAWideGroup", 300, 40, true, { { 0, 0, 300, 13 }, { 0, 13, 300, 13 }, { 0, 26, 300, 14 } } },
                       SliceCase { "TooSmallForAll", 2, 1, false, { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 1, 0, 1, 1 } } }),
    caseName<SliceCase>);

TEST (KitButtonGroup, SkinAndHelpTextReachEveryButton)
{
    StandInProcessor processor;
    kt::ButtonGroup group (processor.apvts, "mode", "Mode");
    // A default-constructed skin is enough, since only the pointer is checked.
    const kt::Skin skin;
    group.setSkin (&skin);
    group.setHelpText ("Picks the voicing");
    EXPECT_EQ (group.getHelpText(), "Picks the voicing");
    for (auto* b : group.buttons)
    {
        EXPECT_EQ (b->skin, &skin);
        EXPECT_EQ (b->getHelpText(), "Picks the voicing");
    }
}
} // namespace
