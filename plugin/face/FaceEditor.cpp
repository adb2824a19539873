// Construction, the choice between the face and the plain knob, layout and teardown.
#include "PluginEditor.h"

#include "FaceMath.h"
#include "KTArt.h"

#include <cmath>

namespace
{
kt::ArtSource embeddedArt()
{
    return { KTArt::namedResourceList, KTArt::namedResourceListSize, KTArt::getNamedResource };
}

// The art every face layer needs, in the order it is checked; the panel comes from the skin.
const char* const faceArt[] = { "tube",   "batteryFull", "batteryHalf", "batteryFlat", "bag",
                                "bagEmpty", "leadRedStrip", "leadBlackStrip", "liquidBody", "bagInk",
                                "liquid", "boss", "lampLit", "spark0" };

const char* const knobHelp = "How much is left in the battery. Full is a working battery and passes audio through "
                             "untouched; as it empties the gain sags under load, the breakup coarsens and the pitch "
                             "droops. Double-click to reset.";

const char* const dialHelp = " On the face it is the big cream CHARGE dial on the heart monitor: drag up or down. "
                             "Full clockwise is a fresh battery.";

const char* const lampHelp = "The monitor's red power light. Steady and bright with a full battery; as Charge falls it "
                             "dims and starts to sputter, flickering and cutting out with the supply while the music "
                             "plays. It shows the battery; it is not a control.";

constexpr int noiseSeed = 0x42415454; // "BATT"

// The largest size factor a spark can get: (0.6 d + 0.6) (0.55 r + 0.45) for d, r near 1.
constexpr float largestSparkSize = 1.2f;
} // namespace

KestrinEditor::KestrinEditor (KestrinProcessor& p) : KestrinEditor (p, embeddedArt()) {}

KestrinEditor::KestrinEditor (KestrinProcessor& p, const kt::ArtSource& art)
    : kt::EditorBase (p, art, 560, 420),
      processorRef (p),
      knob (p.apvts, "charge", "Charge")
{
    layoutNamed.reserve (96);
    artNamed.reserve (32);
    knob.slider.setHelpText (knobHelp);

    powerLight.setTitle ("Power light");
    powerLight.setDescription ("Power light");
    powerLight.setHelpText (lampHelp);
    powerLight.setInterceptsMouseClicks (false, false);
    addChildComponent (powerLight);

    faceMode = hasFace();
    if (faceMode)
    {
        setupFace();
    }
    else
    {
        addAndMakeVisible (knob);
        // The knob built its text box before it had a parent; rebuild it in the kit's look.
        knob.sendLookAndFeelChange();
    }

    // Whatever the engine did before, a new face starts as if audio stopped long ago.
    lastBlockCount = processorRef.blockCounter.load();

    ticker.callback = [this] { timerTick(); };
    if (faceMode)
        ticker.startTimerHz (60);

    setDefaultSize();
}

KestrinEditor::~KestrinEditor()
{
    // No tick may run while the members go.
    ticker.stopTimer();
    dial.setLookAndFeel (nullptr);
}

bool KestrinEditor::hasFace() const
{
    for (auto* name : faceArt)
        if (const auto* piece = skin.art (name); piece == nullptr || piece->maxScale < 1)
            return false;

    return skin.panel != nullptr && skin.panel->maxScale >= 1;
}

void KestrinEditor::setupFace()
{
    dial.setLookAndFeel (&dialLook);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setTitle ("Charge");
    dial.setDescription ("Charge");
    dial.setHelpText (knob.slider.getHelpText() + dialHelp);
    dial.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The dial is the face's one control: Tab reaches it first, and its arrow keys step
    // Charge by the parameter's interval.
    dial.setWantsKeyboardFocus (true);
    dial.setExplicitFocusOrder (1);

    auto* charge = processorRef.apvts.getParameter ("charge");
    dialAttachment = std::make_unique<juce::SliderParameterAttachment> (*charge, dial, nullptr);
    dial.setDoubleClickReturnValue (true, charge->convertFrom0to1 (charge->getDefaultValue()),
                                    juce::ModifierKeys (juce::ModifierKeys::altModifier));

    addAndMakeVisible (dial);
    powerLight.setVisible (true);

    // A face opened at any charge shows its battery and lamp at once, with no dissolve.
    const float c = charge01();
    pendingState = currentState = previousState = stateFor (100.0f * c, 0);
    drain = 1.0f - c;
    lamp = lampSteady (c);
    // The beat under way at opening fades with the charge as every later one does (it has
    // no draw of its own for the jitter, and no load yet): flat from the first frame at 0 %.
    beatAmp = face::traceAlive (c);

    const auto battery = rect ("battery");
    const int w = juce::jmax (8, juce::roundToInt (battery.getWidth() * 0.5f));
    const int h = juce::jmax (8, juce::roundToInt (battery.getHeight() * 0.5f));
    makeNoise (noiseImage, w, h, noiseSeed);
    maskImage = juce::Image (juce::Image::SingleChannel, w, h, true);

    // Counted now, not at the first spark of a running face.
    sparkPointCount();

    for (int i = 0; skin.manifest.hasRect ("sparkAt" + juce::String (i)); ++i)
    {
        const auto q = point ("sparkAt" + juce::String (i));
        const juce::Rectangle<float> square (q.x - 32.0f, q.y - 32.0f, 64.0f, 64.0f);
        sparkArea = sparkArea.getWidth() <= 0.0f || sparkArea.getHeight() <= 0.0f ? square : sparkArea.getUnion (square);
    }

    // A sprite turned about its centre reaches half its diagonal, at the largest size the
    // motion model gives a spark; the 64 x 64 squares alone would cut it off.
    float reach = 32.0f;
    for (int k = 0; k < 4; ++k)
    {
        const auto sprite = rect ("spark" + juce::String (k));
        reach = juce::jmax (reach, 0.5f * largestSparkSize * std::hypot (sprite.getWidth(), sprite.getHeight()));
    }
    // Without any spark point the sparks flash at the design origin, where point 0 reads.
    for (int i = 0; i == 0 || skin.manifest.hasRect ("sparkAt" + juce::String (i)); ++i)
    {
        const auto q = point ("sparkAt" + juce::String (i));
        const juce::Rectangle<float> square (q.x - reach, q.y - reach, 2.0f * reach, 2.0f * reach);
        sparkRepaintArea = i == 0 ? square : sparkRepaintArea.getUnion (square);
    }

    leadsRepaintArea = leadsMovingArea();
}

void KestrinEditor::layoutContent (juce::Rectangle<int> area)
{
    if (faceMode)
    {
        dial.setBounds (place ("charge", {}));
        powerLight.setBounds (place ("powerLight", {}));
        return;
    }

    const int s = juce::jmin (area.getWidth(), area.getHeight());
    knob.setBounds (area.getX() + (area.getWidth() - s) / 2, area.getY() + (area.getHeight() - s) / 2, s, s);
}

KestrinEditor::Blank::~Blank() = default;

void KestrinEditor::Blank::drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) {}

KestrinEditor::RoundDial::~RoundDial() = default;

bool KestrinEditor::RoundDial::hitTest (int x, int y)
{
    const auto b = getLocalBounds();
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return false;

    const float hw = static_cast<float> (b.getWidth()) * 0.5f;
    const float hh = static_cast<float> (b.getHeight()) * 0.5f;
    const float u = ((static_cast<float> (x) + 0.5f) - (static_cast<float> (b.getX()) + hw)) / hw;
    const float v = ((static_cast<float> (y) + 0.5f) - (static_cast<float> (b.getY()) + hh)) / hh;
    return u * u + v * v <= 1.0f;
}

bool KestrinEditor::RoundDial::keyPressed (const juce::KeyPress& key)
{
    // JUCE's slider steps its value on an arrow key without a drag around it, so its
    // attachment would write the change with no gesture. Here each press that moves the
    // value is one complete gesture, as a drag is; a press against the end of the range
    // writes nothing and makes no gesture.
    const bool plain = ! key.getModifiers().isAnyModifierKeyDown();
    const bool up = key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey;
    const bool down = key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey;
    const double value = getValue();
    if (plain && ((up && value < getMaximum()) || (down && value > getMinimum())))
    {
        const ScopedDragNotification gesture (*this);
        return juce::Slider::keyPressed (key);
    }
    return juce::Slider::keyPressed (key);
}

KestrinEditor::PowerLight::~PowerLight() = default;

std::unique_ptr<juce::AccessibilityHandler> KestrinEditor::PowerLight::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::image);
}

KestrinEditor::Timed::~Timed() = default;

void KestrinEditor::Timed::timerCallback()
{
    if (callback)
        callback();
}
