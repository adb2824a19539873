// The device face as an editor: which mode it opens in, its two child components and
// where they go, the dial's hit area, accessibility, the reset gestures, the state it
// opens with, and its timer from start to teardown.
#include "FaceRig.h"
#include "kt_Colours.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
// JUCE's Linux message loop step (not in its headers without modal loops): lets a test
// run the real timer.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using facetest::FaceRig;
using facetest::TestFace;

namespace
{
// Delivers messages (timer callbacks among them) for about `ms` milliseconds.
void runMessages (int ms)
{
    // The end is fixed once, so the loop lasts about ms milliseconds however many messages arrive.
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    // When nothing is pending, a 1 ms sleep keeps the loop from spinning at full speed.
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

// Delivers messages until `done` holds, for at most `limitMs` milliseconds; a loaded
// machine (a sanitizer build, parallel tests) may take far longer than a frame.
template <typename Condition>
bool runMessagesUntil (Condition done, int limitMs = 10000)
{
    // done is checked before each step, so a condition that already holds returns true without
    // dispatching anything.
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! done())
    {
        // false means the time ran out, and the caller fails the test on it.
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

// Builds a mouse event at the centre of c with the given modifiers and click count, and uses the
// same time for the event and for its mouse-down.
juce::MouseEvent mouseOn (juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
             centre, now, clicks, false };
}

// A default rig opens in face mode at 560 x 420, resizable from a minimum height of 420 up to a
// maximum width of 6000.
TEST (FaceEditor, CreateEditorReturnsTheFaceOverTheEmbeddedArt)
{
    FaceRig rig;
    auto& e = rig.face();
    auto& m = rig.model();

    EXPECT_TRUE (e.hasFace());
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 560, 420));
    EXPECT_TRUE (e.isResizable());
    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 6000);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 420);

    EXPECT_EQ (m.dial().getParentComponent(), &e);
    EXPECT_TRUE (m.dial().isVisible());
    EXPECT_EQ (m.powerLight().getParentComponent(), &e);
    EXPECT_TRUE (m.powerLight().isVisible());
    // In face mode the knob is not even a hidden child; compare the fallback test, where the power
    // light stays as a hidden child.
    EXPECT_EQ (m.knob().getParentComponent(), nullptr) << "the knob is no child at all in face mode";

    // The ticker steps the face every 16 ms, about 60 times a second.
    EXPECT_TRUE (m.ticker().isTimerRunning());
    EXPECT_EQ (m.ticker().getTimerInterval(), 16);
}

TEST (FaceEditor, DialIsAnInvisibleRotarySliderBoundToCharge)
{
    // The rig opens at a charge of 40, which the dial must show through its attachment.
    FaceRig rig (40.0f);
    auto& dial = rig.model().dial();

    EXPECT_EQ (&dial.getLookAndFeel(), &rig.model().dialLook());
    EXPECT_EQ (dial.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (dial.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (dial.isTextBoxEditable());
    EXPECT_TRUE (dial.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    ASSERT_NE (rig.model().dialAttachment(), nullptr);
    EXPECT_DOUBLE_EQ (dial.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (dial.getMaximum(), 100.0);
    EXPECT_NEAR (dial.getValue(), 40.0, 1e-4);

    // The dial's look draws nothing, so the painted scene shows through.
    auto image = support::blank (60, 60);
    juce::Graphics g (image);
    // Any slider position draws nothing with this look, so the dial stays invisible over the
    // painted art.
    rig.model().dialLook().drawRotarySlider (g, 0, 0, 60, 60, 0.5f, -2.0f, 2.0f, dial);
    EXPECT_FALSE (support::anyPixel (image));

    // Turning it writes the parameter.
    dial.setValue (25.0, juce::sendNotificationSync);
    EXPECT_NEAR (rig.processor.chargeParam->load(), 25.0f, 1e-4f);
}

TEST (FaceEditor, DoubleClickAndAltClickResetToAFullBattery)
{
    FaceRig rig (30.0f);
    auto& dial = rig.model().dial();
    EXPECT_TRUE (dial.isDoubleClickReturnEnabled());
    // Both reset gestures return Charge to 100, a full battery.
    EXPECT_DOUBLE_EQ (dial.getDoubleClickReturnValue(), 100.0);

    dial.mouseDoubleClick (mouseOn (dial, {}, 2));
    EXPECT_FLOAT_EQ (rig.processor.chargeParam->load(), 100.0f);

    rig.setCharge (30.0f);
    EXPECT_FLOAT_EQ (rig.processor.chargeParam->load(), 30.0f);
    // The reset needs alt held on mouse-down with the left button; mouse-up carries alt alone.
    dial.mouseDown (mouseOn (dial, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), 1));
    dial.mouseUp (mouseOn (dial, juce::ModifierKeys (juce::ModifierKeys::altModifier), 1));
    EXPECT_FLOAT_EQ (rig.processor.chargeParam->load(), 100.0f);

    // A plain click is no reset.
    rig.setCharge (30.0f);
    dial.mouseDown (mouseOn (dial, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1));
    dial.mouseUp (mouseOn (dial, {}, 1));
    EXPECT_FLOAT_EQ (rig.processor.chargeParam->load(), 30.0f);
}

// What reaches a parameter's listeners: value changes and gestures, in order.
struct ParameterLog : juce::AudioProcessorParameter::Listener
{
    // Registers on construction and unregisters in the destructor, so the parameter never keeps a
    // pointer to a destroyed log.
    explicit ParameterLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterLog() override { parameter.removeListener (this); }

    // Each value change adds "v"; a gesture adds "(" when it begins and ")" when it ends, so the
    // string records the order of calls.
    void parameterValueChanged (int, float) override { events += "v"; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? "(" : ")"; }

    juce::AudioProcessorParameter& parameter;
    juce::String events;
};

// Tab reaches the dial before anything else of the face, and it takes the keyboard.
TEST (FaceEditor, TheDialIsFirstInTheFocusOrder)
{
    FaceRig rig;
    auto& dial = rig.model().dial();
    EXPECT_TRUE (dial.getWantsKeyboardFocus());
    // getAllComponents lists the face's focusable components in Tab order.
    const auto order = juce::KeyboardFocusTraverser().getAllComponents (&rig.face());
    ASSERT_FALSE (order.empty());
    EXPECT_EQ (order.front(), &dial);
    EXPECT_GT (order.size(), 1u) << "the logo badge comes after it";
}

struct KeyCase
{
    const char* name;
    float before;
    juce::KeyPress key;
    bool used;
    float after;
    const char* events; // at the parameter: ( gesture begins, v value changes, ) it ends
};
void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class FaceDialKeys : public ::testing::TestWithParam<KeyCase>
{
};

// The slider's own arrow keys step Charge by the parameter's interval, each press one
// complete gesture; a press at the end of the range or with a modifier writes nothing.
TEST_P (FaceDialKeys, ArrowKeysStepChargeInGestures)
{
    const auto& c = GetParam();
    FaceRig rig (c.before);
    // The log is attached after the rig is built, so only the key press's own events are recorded.
    ParameterLog log (*rig.processor.apvts.getParameter ("charge"));
    // used is what keyPressed returns: true when the slider took the key, even at the end of the
    // range where nothing changes.
    EXPECT_EQ (rig.model().dial().keyPressed (c.key), c.used);
    EXPECT_NEAR (rig.processor.chargeParam->load(), c.after, 1e-4f);
    EXPECT_EQ (log.events, c.events);
}

// Charge steps by 0.1, so 40 becomes 39.9 or 40.1. At 100 or 0 the press is taken but writes
// nothing, so no gesture is logged. Shift with an arrow, and any other key, are not taken at all.
INSTANTIATE_TEST_SUITE_P (
    Keys, FaceDialKeys,
    ::testing::Values (KeyCase { "DownLowers", 40.0f, juce::KeyPress (juce::KeyPress::downKey), true, 39.9f, "(v)" },
                       KeyCase { "LeftLowers", 40.0f, juce::KeyPress (juce::KeyPress::leftKey), true, 39.9f, "(v)" },
                       KeyCase { "UpRaises", 40.0f, juce::KeyPress (juce::KeyPress::upKey), true, 40.1f, "(v)" },
                       KeyCase { "RightRaises", 40.0f, juce::KeyPress (juce::KeyPress::rightKey), true, 40.1f, "(v)" },
                       KeyCase { "UpAtFull", 100.0f, juce::KeyPress (juce::KeyPress::upKey), true, 100.0f, "" },
                       KeyCase { "DownAtEmpty", 0.0f, juce::KeyPress (juce::KeyPress::downKey), true, 0.0f, "" },
                       KeyCase { "ShiftDown", 40.0f, juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), false, 40.0f, "" },
                       KeyCase { "OtherKey", 40.0f, juce::KeyPress ('a'), false, 40.0f, "" }),
    [] (const ::testing::TestParamInfo<KeyCase>& keyCase) { return std::string (keyCase.param.name); });

TEST (FaceEditor, AccessibleTextsOfTheKnobTheDialAndThePowerLight)
{
    FaceRig rig;
    auto& m = rig.model();
    const juce::String knobHelp =
        "How much is left in the battery. Full is a working battery and passes audio through untouched; as it empties the "
        "gain sags under load, the breakup coarsens and the pitch droops. Double-click to reset.";

    EXPECT_EQ (m.knob().slider.getHelpText(), knobHelp);
    EXPECT_EQ (m.dial().getTitle(), "Charge");
    EXPECT_EQ (m.dial().getDescription(), "Charge");
    // The dial's help is the knob's help text with a sentence for the face appended, so the two
    // must change together.
    EXPECT_EQ (m.dial().getHelpText(),
               knobHelp + " On the face it is the big cream CHARGE dial on the heart monitor: drag up or down. Full "
                          "clockwise is a fresh battery.");

    auto& light = m.powerLight();
    EXPECT_EQ (light.getTitle(), "Power light");
    EXPECT_EQ (light.getDescription(), "Power light");
    EXPECT_EQ (light.getHelpText(),
               "The monitor's red power light. Steady and bright with a full battery; as Charge falls it dims and starts "
               "to sputter, flickering and cutting out with the supply while the music plays. It shows the battery; it "
               "is not a control.");
    // Both flags start true, so the test passes only if the call sets both to false.
    bool self = true, children = true;
    light.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // The power light reports itself as an image with no actions and no value, text, table or cell
    // interface, so assistive tools treat it as a picture and not as a control.
    const auto handler = light.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::image);
    for (auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle,
                         juce::AccessibilityActionType::focus, juce::AccessibilityActionType::showMenu })
        EXPECT_FALSE (handler->getActions().contains (action));
    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getTextInterface(), nullptr);
    EXPECT_EQ (handler->getTableInterface(), nullptr);
    EXPECT_EQ (handler->getCellInterface(), nullptr);
}

// Each edge and size is rounded on its own. At scale 1 the dial's 91.464 rounds to 91 and its
// 91.271 size to 91. At scale 2 these become 182.928 and 182.542, both rounding to 183. At 1200 x
// 840 the 40 px margin moves x to 223. The light's 148.596 rounds up to 149 at scale 1.
TEST (FaceEditor, DialAndPowerLightArePlacedFromTheManifestAtAnySize)
{
    FaceRig rig;
    auto& e = rig.face();
    struct Case
    {
        int w, h;
        juce::Rectangle<int> dial, light;
    };
    // "charge" is (91.464, 156.05, 91.271, 91.271), "powerLight" (202.403, 148.596, 26.042, 26.042).
    for (const auto& c : { Case { 560, 420, { 91, 156, 91, 91 }, { 202, 149, 26, 26 } },
                           Case { 1120, 840, { 183, 312, 183, 183 }, { 405, 297, 52, 52 } },
                           Case { 1200, 840, { 223, 312, 183, 183 }, { 445, 297, 52, 52 } } })
    {
        e.setSize (c.w, c.h);
        EXPECT_EQ (rig.model().dial().getBounds(), c.dial) << c.w << " x " << c.h;
        EXPECT_EQ (rig.model().powerLight().getBounds(), c.light) << c.w << " x " << c.h;
    }
}

TEST (FaceEditor, RoundDialTakesTheMouseOnlyInsideItsEllipse)
{
    // A pixel is hit when its centre lies in the ellipse that fills the bounds. For 10 x 10, pixel
    // (0, 5) has its centre at (0.5, 5.5); that is (-0.9, 0.1) in radii, which gives 0.81 + 0.01
    // and counts as a hit. Pixel (0, 0) gives 0.81 + 0.81 = 1.62 and misses.
    KestrinEditor::RoundDial dial;
    dial.setSize (10, 10);
    EXPECT_TRUE (dial.hitTest (0, 5)) << "0.81 + 0.01 <= 1";
    EXPECT_TRUE (dial.hitTest (5, 5));
    EXPECT_TRUE (dial.hitTest (9, 4));
    EXPECT_FALSE (dial.hitTest (0, 0)) << "1.62";
    EXPECT_FALSE (dial.hitTest (9, 9));
    EXPECT_FALSE (dial.hitTest (0, 9));

    // For 20 x 10, pixel (2, 1) gives 0.5625 + 0.49 = 1.05, a miss; pixel (1, 5) gives 0.7225 +
    // 0.01, a hit.
    dial.setSize (20, 10);
    EXPECT_TRUE (dial.hitTest (1, 5));
    EXPECT_FALSE (dial.hitTest (2, 1)) << "1.05: an ellipse across the whole width";

    // With a zero width or height there is no ellipse, so no pixel is hit.
    dial.setSize (0, 10);
    EXPECT_FALSE (dial.hitTest (0, 5));
    dial.setSize (10, 0);
    EXPECT_FALSE (dial.hitTest (5, 0));
}

// Every required piece missing in turn: the plain knob instead of the face.
class FaceWithoutOnePiece : public ::testing::TestWithParam<juce::String>
{
};

TEST_P (FaceWithoutOnePiece, ShowsOnlyThePlainKnobAndNeverTicks)
{
    // The second argument names one piece of art to leave out of the table.
    TestFace t (100.0f, GetParam());
    auto& rig = *t.rig;
    auto& e = rig.face();
    auto& m = rig.model();

    EXPECT_FALSE (e.hasFace());
    EXPECT_EQ (m.knob().getParentComponent(), &e);
    EXPECT_TRUE (m.knob().isVisible());
    EXPECT_EQ (m.dial().getParentComponent(), nullptr);
    EXPECT_EQ (m.dialAttachment(), nullptr);
    EXPECT_EQ (m.powerLight().getParentComponent(), &e) << "a hidden child";
    EXPECT_FALSE (m.powerLight().isVisible());
    EXPECT_FALSE (m.ticker().isTimerRunning());

    // Apart from JUCE's resize corner, the knob is the only visible child.
    for (auto* child : e.getChildren())
    {
        // JUCE's resize corner is skipped, because it belongs to the resizable editor and not to
        // the face.
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
        {
            EXPECT_EQ (child->isVisible(), child == &m.knob()) << typeid (*child).name();
        }
    }

    const auto a = e.getContentArea();
    const int s = juce::jmin (a.getWidth(), a.getHeight());
    // The knob is a square the length of the content area's shorter side, centred in that area.
    EXPECT_EQ (m.knob().getBounds(), juce::Rectangle<int> (a.getX() + (a.getWidth() - s) / 2, a.getY() + (a.getHeight() - s) / 2, s, s));

    // No step reaches the model.
    rig.play (5, 1.0f);
    e.hostTick (1000.0);
    e.hostTick (1016.0);
    EXPECT_EQ (m.clock(), 0.0);
    EXPECT_EQ (m.activity(), 0.0f);
    EXPECT_EQ (m.lamp(), 0.0f);
}

// One instance for each name in requiredArt, named after the missing piece.
INSTANTIATE_TEST_SUITE_P (EachRequiredPiece, FaceWithoutOnePiece, ::testing::ValuesIn (facetest::requiredArt()),
                          [] (const auto& c) { return c.param.toStdString(); });

TEST (FaceFallback, KnobIsSquareAndCentredInTheContentArea)
{
    TestFace t (100.0f, "spark0");
    auto& e = t.rig->face();
    auto& knob = t.rig->model().knob();
    EXPECT_FALSE (knob.artMode());

    for (const auto size : { juce::Point<int> (560, 420), juce::Point<int> (700, 421), juce::Point<int> (1120, 840),
                             juce::Point<int> (900, 420) })
    {
        e.setSize (size.x, size.y);
        const auto a = e.getContentArea();
        const int s = juce::jmin (a.getWidth(), a.getHeight());
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (a.getX() + (a.getWidth() - s) / 2, a.getY() + (a.getHeight() - s) / 2, s, s));
        EXPECT_TRUE (e.getDesignArea().contains (knob.getBounds()));
    }

    // Halves truncate: 300 x 201 at (10, 40) puts the knob 49 px in.
    e.layoutContent ({ 10, 40, 300, 201 });
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (59, 40, 201, 201));
}

TEST (FaceFallback, KnobTextBoxTakesTheKitLook)
{
    TestFace t (100.0f, "bag");
    // The knob's text box is looked up as the slider's first child.
    auto* box = dynamic_cast<juce::Label*> (t.rig->model().knob().slider.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), kt::colours::text);
}

TEST (FaceFallback, PaintsExactlyTheFrame)
{
    TestFace t (100.0f, "lampLit");
    auto& e = t.rig->face();
    auto face = support::blank (560, 420);
    auto frame = support::blank (560, 420);
    {
        juce::Graphics g (face);
        e.paint (g);
    }
    {
        juce::Graphics g (frame);
        // Calls the base class's paint explicitly, so the comparison is against the frame alone.
        e.kt::EditorBase::paint (g);
    }
    EXPECT_EQ (support::countDifferences (face, frame), 0);
}

// state is the battery state expected at the opening charge. The cases put the boundaries at 32
// and 65: below 32 gives 2, 32 up to 64.9 gives 1, and 65 or more gives 0.
struct OpeningCase
{
    const char* name;
    float charge;
    int state;
};

void PrintTo (const OpeningCase& c, std::ostream* os) { *os << c.name; }

class FaceOpening : public ::testing::TestWithParam<OpeningCase>
{
};

// The battery, drain and lamp come from the charge at opening, with no dissolve.
TEST_P (FaceOpening, ShowsTheBatteryForTheChargeAtOnce)
{
    const auto& c = GetParam();
    TestFace t (c.charge);
    auto& m = t.rig->model();
    // The fraction is read back from the parameter, so every expectation uses the value as stored.
    const float fraction = t.rig->processor.chargeParam->load() * 0.01f;
    ASSERT_NEAR (fraction, c.charge * 0.01f, 1e-6f);

    EXPECT_EQ (m.currentState(), c.state);
    EXPECT_EQ (m.pendingState(), c.state);
    EXPECT_EQ (m.previousState(), c.state);
    // A crossfade of 1 with the current, pending and previous states all equal means no dissolve
    // is running at opening.
    EXPECT_EQ (m.crossfade(), 1.0f);
    // Drain is simply 1 minus the fraction, so 40 charge gives 0.6.
    EXPECT_EQ (m.drain(), 1.0f - fraction);
    EXPECT_EQ (m.lamp(), KestrinEditor::lampSteady (fraction));
    EXPECT_EQ (m.screenPower(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Charges, FaceOpening,
                          ::testing::Values (OpeningCase { "Empty", 0.0f, 2 }, OpeningCase { "Flat31_9", 31.9f, 2 },
                                             OpeningCase { "Half32", 32.0f, 1 }, OpeningCase { "Half50", 50.0f, 1 },
                                             OpeningCase { "Half64_9", 64.9f, 1 }, OpeningCase { "Full65", 65.0f, 0 },
                                             OpeningCase { "Full100", 100.0f, 0 }),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (FaceOpening, AtHalfChargeTheLampIsAtItsSteadyLevel)
{
    FaceRig rig (50.0f);
    EXPECT_EQ (rig.model().currentState(), 1);
    // At half charge lampSteady gives about 0.598.
    EXPECT_NEAR (rig.model().lamp(), 0.598f, 0.001f);
}

TEST (FaceOpening, NoiseMaskAndSparkAreaFromTheShippedLayout)
{
    FaceRig rig;
    auto& m = rig.model();
    ASSERT_TRUE (m.noiseImage().isValid());
    EXPECT_EQ (m.noiseImage().getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (m.noiseImage().getBounds(), juce::Rectangle<int> (0, 0, 60, 42)) << "60.5 and 41.5 round to even";
    ASSERT_TRUE (m.maskImage().isValid());
    EXPECT_EQ (m.maskImage().getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (m.maskImage().getBounds(), m.noiseImage().getBounds());
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (m.maskImage().getPixelAt (x, y).getAlpha(), 0);

    const auto area = m.sparkArea();
    EXPECT_NEAR (area.getX(), 271.591f, 1e-3f);
    EXPECT_NEAR (area.getY(), 156.343f, 1e-3f);
    EXPECT_NEAR (area.getWidth(), 138.254f, 1e-3f);
    EXPECT_NEAR (area.getHeight(), 136.707f, 1e-3f);
}

TEST (FaceOpening, ManifestGapsShrinkTheNoiseAndEndTheSparkPoints)
{
    support::FakeArtTable art;
    const auto shipped = facetest::shippedManifest();
    // Shrinks the battery to 10 x 15, renames sparkAt4 so that the numbered points stop at
    // sparkAt3, and removes the "charge" rect.
    const auto manifest = shipped.replace ("\"battery\": [262, 272, 121, 83]", "\"battery\": [262, 272, 10, 15]")
                        .replace ("\"sparkAt4\"", "\"sparkAtFour\"")
                        .replace ("\"charge\"", "\"chargeMoved\"");
    // The edits must actually change the manifest; otherwise a change to the shipped text would
    // leave this test checking nothing.
    ASSERT_NE (manifest, shipped);
    facetest::addFaceArt (art, {}, manifest);
    FaceRig rig (art.source(), 100.0f);
    auto& m = rig.model();

    // Half of 10 x 15 would be 5 x 7.5, yet both images come out 8 x 8.
    EXPECT_EQ (m.noiseImage().getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    EXPECT_EQ (m.maskImage().getBounds(), juce::Rectangle<int> (0, 0, 8, 8));

    // Only "sparkAt0" to "sparkAt3" count: the union of their squares.
    juce::Rectangle<float> expected;
    for (int i = 0; i < 4; ++i)
    {
        const auto q = m.point ("sparkAt" + juce::String (i));
        // Each spark point stands for a 64 x 64 square centred on it.
        const juce::Rectangle<float> square (q.x - 32.0f, q.y - 32.0f, 64.0f, 64.0f);
        expected = i == 0 ? square : expected.getUnion (square);
    }
    EXPECT_EQ (m.sparkArea(), expected);

    // Without a "charge" rect the dial can be neither seen nor hit.
    EXPECT_EQ (m.dial().getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
}

TEST (FaceOpening, StartsAsIfAudioStoppedLongAgo)
{
    KestrinProcessor processor;
    // The counter and peak are set before the editor exists, so the editor opens with the
    // processor already past 5000 blocks.
    processor.blockCounter.store (5000);
    processor.inputPeak.store (1.0f);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    FaceProbe m (dynamic_cast<KestrinEditor&> (*editor));

    EXPECT_EQ (m.lastBlockCount(), 5000);
    // The editor starts 1000 ticks past the last block, with its last audible time at -100, as if
    // audio had stopped long ago.
    EXPECT_EQ (m.ticksSinceBlock(), 1000);
    EXPECT_EQ (m.lastAudibleAt(), -100.0);

    // The block count has not moved since opening: no audio, whatever the peak says.
    m.face.stepForTool (1.0f / 60.0f);
    EXPECT_EQ (m.ticksSinceBlock(), 1001);
    EXPECT_EQ (m.activity(), 0.0f);

    // The first change of the counter counts as audio running.
    processor.blockCounter.fetch_add (1);
    processor.inputPeak.store (1.0f);
    m.face.stepForTool (1.0f / 60.0f);
    EXPECT_EQ (m.ticksSinceBlock(), 0);
    EXPECT_GT (m.activity(), 0.0f);
    // The processor is told of the teardown before the unique_ptr destroys the editor, in the same
    // order as the teardown test.
    processor.editorBeingDeleted (editor.get());
}

TEST (FaceTimer, RunsOnlyInFaceMode)
{
    FaceRig face;
    // A fallback face built without "tube" runs beside the real face, under the same message loop.
    TestFace fallback (100.0f, "tube");
    EXPECT_TRUE (runMessagesUntil ([&] { return face.model().clock() > 0.05; })) << "the timer stepped the face";
    // A further 50 ms gives a fallback timer, had it been running, the time to step.
    runMessages (50);
    EXPECT_GT (face.model().lastHostMs(), 0.0);
    EXPECT_EQ (fallback.rig->model().clock(), 0.0);
    EXPECT_EQ (fallback.rig->model().lastHostMs(), 0.0) << "no timer step at all";
}

TEST (FaceTimer, TeardownWhileTheTimerRunsLeavesNoTickBehind)
{
    KestrinProcessor processor;
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    FaceProbe m (dynamic_cast<KestrinEditor&> (*editor));
    ASSERT_TRUE (runMessagesUntil ([&] { return m.clock() > 0.0; })) << "the timer stepped the face";
    ASSERT_TRUE (m.ticker().isTimerRunning());

    // Leave time for the timer thread to have a callback on its way, then tear down.
    std::this_thread::sleep_for (std::chrono::milliseconds (40));
    // The processor is told first and the editor destroyed next, while a callback may still be
    // queued.
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    // A tick would take the flag.
    processor.cutOutFlag.store (true);
    // Gives any queued callback 100 ms to run; the flag still being set afterwards shows none did.
    runMessages (100);
    EXPECT_TRUE (processor.cutOutFlag.load());
}
} // namespace
