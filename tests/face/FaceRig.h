#pragma once

// The device face under test: a processor whose audio-thread side the test plays by hand
// (peak, block count, cut-outs, the charge), the face's clock stepped by the test, and a
// probe that reads and sets the face's model without painting.
#include "FaceScenarios.h"
#include "FakeArtTable.h"
#include "KTArt.h"
#include "PluginEditor.h"
#include "TestImages.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// Friend of KestrinEditor: the tests' window into its private members.
struct FaceProbe
{
    // The face over another resource table.
    static std::unique_ptr<KestrinEditor> make (KestrinProcessor& p, const kt::ArtSource& art)
    {
        return std::unique_ptr<KestrinEditor> (new KestrinEditor (p, art));
    }

    explicit FaceProbe (KestrinEditor& e) : face (e) {}

    KestrinEditor& face;

    using TickValues = KestrinEditor::TickValues;

#define KESTRIN_FACE_FIELD(name)                                                                                       \
    auto& name() const { return face.name; }
    KESTRIN_FACE_FIELD (processorRef)
    KESTRIN_FACE_FIELD (knob)
    KESTRIN_FACE_FIELD (dialLook)
    KESTRIN_FACE_FIELD (dial)
    KESTRIN_FACE_FIELD (dialAttachment)
    KESTRIN_FACE_FIELD (powerLight)
    KESTRIN_FACE_FIELD (faceMode)
    KESTRIN_FACE_FIELD (noiseImage)
    KESTRIN_FACE_FIELD (maskImage)
    KESTRIN_FACE_FIELD (redLead)
    KESTRIN_FACE_FIELD (blackLead)
    KESTRIN_FACE_FIELD (batteryScratch)
    KESTRIN_FACE_FIELD (batteryLayer)
    KESTRIN_FACE_FIELD (batteryLayerContent)
    KESTRIN_FACE_FIELD (batteryLayerKey)
    KESTRIN_FACE_FIELD (bagBase)
    KESTRIN_FACE_FIELD (bagComposed)
    KESTRIN_FACE_FIELD (bagSupersample)
    KESTRIN_FACE_FIELD (bagRendered)
    KESTRIN_FACE_FIELD (bagRenderedTransform)
    KESTRIN_FACE_FIELD (bagRenderedScale)
    KESTRIN_FACE_FIELD (bagBands)
    KESTRIN_FACE_FIELD (bagFresh)
    KESTRIN_FACE_FIELD (composedFor)
    KESTRIN_FACE_FIELD (composedDrop)
    KESTRIN_FACE_FIELD (composedHadBubbles)
    KESTRIN_FACE_FIELD (leadsImage)
    KESTRIN_FACE_FIELD (leadsAccum)
    KESTRIN_FACE_FIELD (leadsColour)
    KESTRIN_FACE_FIELD (leadsLastBox)
    KESTRIN_FACE_FIELD (leadsBands)
    KESTRIN_FACE_FIELD (leadsKey)
    KESTRIN_FACE_FIELD (tubeCache)
    KESTRIN_FACE_FIELD (tubeCacheArea)
    KESTRIN_FACE_FIELD (tubeBands)
    KESTRIN_FACE_FIELD (tubeKey)
    KESTRIN_FACE_FIELD (tubeRowSpans)
    KESTRIN_FACE_FIELD (tubeSpansImage)
    KESTRIN_FACE_FIELD (clock)
    KESTRIN_FACE_FIELD (lastBlockCount)
    KESTRIN_FACE_FIELD (ticksSinceBlock)
    KESTRIN_FACE_FIELD (activity)
    KESTRIN_FACE_FIELD (lastAudibleAt)
    KESTRIN_FACE_FIELD (drain)
    KESTRIN_FACE_FIELD (pendingState)
    KESTRIN_FACE_FIELD (currentState)
    KESTRIN_FACE_FIELD (previousState)
    KESTRIN_FACE_FIELD (crossfade)
    KESTRIN_FACE_FIELD (screenPower)
    KESTRIN_FACE_FIELD (lamp)
    KESTRIN_FACE_FIELD (sputterHold)
    KESTRIN_FACE_FIELD (sputterFactor)
    KESTRIN_FACE_FIELD (blackoutUntil)
    KESTRIN_FACE_FIELD (joltOffset)
    KESTRIN_FACE_FIELD (joltAngle)
    KESTRIN_FACE_FIELD (nextJoltIn)
    KESTRIN_FACE_FIELD (stallFor)
    KESTRIN_FACE_FIELD (fastPos)
    KESTRIN_FACE_FIELD (fastVel)
    KESTRIN_FACE_FIELD (slowPos)
    KESTRIN_FACE_FIELD (slowVel)
    KESTRIN_FACE_FIELD (bagAngle)
    KESTRIN_FACE_FIELD (bagVelocity)
    KESTRIN_FACE_FIELD (squash)
    KESTRIN_FACE_FIELD (drop)
    KESTRIN_FACE_FIELD (bubbles)
    KESTRIN_FACE_FIELD (bubbleCredit)
    KESTRIN_FACE_FIELD (anyBubbleActive)
    KESTRIN_FACE_FIELD (sparks)
    KESTRIN_FACE_FIELD (sparksLive)
    KESTRIN_FACE_FIELD (sparksWereLive)
    KESTRIN_FACE_FIELD (batteryOffset)
    KESTRIN_FACE_FIELD (batteryAngle)
    KESTRIN_FACE_FIELD (lastCharge)
    KESTRIN_FACE_FIELD (lastLamp)
    KESTRIN_FACE_FIELD (lastBatteryOffset)
    KESTRIN_FACE_FIELD (lastBatteryAngle)
    KESTRIN_FACE_FIELD (lastDrop)
    KESTRIN_FACE_FIELD (shownBagTransform)
    KESTRIN_FACE_FIELD (trace)
    KESTRIN_FACE_FIELD (traceAge)
    KESTRIN_FACE_FIELD (traceWritten)
    KESTRIN_FACE_FIELD (traceHead)
    KESTRIN_FACE_FIELD (beatPhase)
    KESTRIN_FACE_FIELD (beatPeriod)
    KESTRIN_FACE_FIELD (beatAmp)
    KESTRIN_FACE_FIELD (beatDropped)
    KESTRIN_FACE_FIELD (flatCount)
    KESTRIN_FACE_FIELD (bpm)
    KESTRIN_FACE_FIELD (heartLoad)
    KESTRIN_FACE_FIELD (sparkArea)
    KESTRIN_FACE_FIELD (screenStrokes)
    KESTRIN_FACE_FIELD (screenLayer)
    KESTRIN_FACE_FIELD (leadsRepaintArea)
    KESTRIN_FACE_FIELD (sparkRepaintArea)
    KESTRIN_FACE_FIELD (random)
    KESTRIN_FACE_FIELD (lastHostMs)
    KESTRIN_FACE_FIELD (toolMode)
    KESTRIN_FACE_FIELD (springReset)
    KESTRIN_FACE_FIELD (ticker)
#undef KESTRIN_FACE_FIELD

    juce::Rectangle<float> rect (const juce::String& name) const { return face.rect (name); }
    juce::Point<float> point (const juce::String& name) const { return face.point (name); }
    juce::AffineTransform designToScreen() const { return face.designToScreen(); }
    const kt::ArtImage* art (const char* name) const { return face.art (name); }
    void drawLayer (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> r, const juce::AffineTransform& t,
                    float alpha) const
    {
        face.drawLayer (g, name, r, t, alpha);
    }
    void repaintDesign (juce::Rectangle<float> r) const { face.repaintDesign (r); }
    juce::AffineTransform batteryTransform() const { return face.batteryTransform(); }
    float charge01() const { return face.charge01(); }

    // The model's steps and the painters, one at a time.
    void stepJolts (const TickValues& v) const { face.stepJolts (v); }
    void stepLeadSprings (const TickValues& v) const { face.stepLeadSprings (v); }
    void stepBag (const TickValues& v) const { face.stepBag (v); }
    void spawnSpark (float lifeFrom, float lifeSpread, float sizeScale, float sizeFrom, float sizeSpread,
                     float alpha) const
    {
        face.spawnSpark (lifeFrom, lifeSpread, sizeScale, sizeFrom, sizeSpread, alpha);
    }
    int sparkPointCount() const { return face.sparkPointCount(); }
    float ecgAt (float t, float period) const { return face.ecgAt (t, period); }
    void advanceTrace (float dt) const { face.advanceTrace (dt); }
    void paintBattery (juce::Graphics& g, float pixelScale) const { face.paintBattery (g, pixelScale); }
    void paintSparks (juce::Graphics& g) const { face.paintSparks (g); }
    void paintScreen (juce::Graphics& g) const { face.paintScreen (g); }
    void paintPointer (juce::Graphics& g) const { face.paintPointer (g); }
    void paintTube (juce::Graphics& g, float pixelScale) const { face.paintTube (g, pixelScale); }
    void paintLeads (juce::Graphics& g, float pixelScale) const { face.paintLeads (g, pixelScale); }
    void paintBag (juce::Graphics& g, float pixelScale) const { face.paintBag (g, pixelScale); }

    // The painters' own operations.
    juce::AffineTransform bagTransform() const { return face.bagTransform(); }
    float bagShift (const juce::AffineTransform& a, const juce::AffineTransform& b) const { return face.bagShift (a, b); }
    juce::Rectangle<float> bagArea() const { return face.bagArea(); }
    juce::Rectangle<float> leadsMovingArea() const { return face.leadsMovingArea(); }
    juce::Point<float> tubeTopOffset() const { return face.tubeTopOffset(); }

    // The tick's repaint step alone, over the model as a test left it: for motion set by
    // hand, which the tick's own motion steps would overwrite. No dissolve, no trace.
    void requestRepaints() const
    {
        TickValues v;
        v.c = face.charge01();
        v.p0 = face.screenPower;
        face.requestRepaints (v);
    }
};

namespace facetest
{
// The fourteen pieces of face art and the panel: a face needs all of them.
inline const std::vector<juce::String>& requiredArt()
{
    static const std::vector<juce::String> names { "tube",     "batteryFull", "batteryHalf",  "batteryFlat",    "bag",
                                                   "bagEmpty", "leadRedStrip", "leadBlackStrip", "liquidBody", "bagInk",
                                                   "liquid",   "boss",        "lampLit",      "spark0",         "panel" };
    return names;
}

// A colour of its own for each required piece.
inline juce::Colour pieceColour (const juce::String& name)
{
    const auto& names = requiredArt();
    const auto i = static_cast<int> (std::find (names.begin(), names.end(), name) - names.begin());
    return support::cellColour (i);
}

// The shipped face manifest's text.
inline juce::String shippedManifest()
{
    int size = 0;
    const char* data = KTArt::getNamedResource ("art_json", size);
    return juce::String::fromUTF8 (data, size);
}

// Small one-colour pictures at 1x for every required piece except `without`, over the
// kit's defaults and the shipped face manifest (or `manifest` in its place). `pictures`
// gives 1x resources of its own (PNG or any other bytes) by art name, in place of the
// small pictures or besides them.
inline void addFaceArt (support::FakeArtTable& art, const juce::String& without = {}, const juce::String& manifest = {},
                        const std::map<juce::String, juce::MemoryBlock>& pictures = {})
{
    int size = 0;
    const char* common = KTArt::getNamedResource ("common_json", size);
    art.add ("common_json", juce::MemoryBlock (common, static_cast<size_t> (size)));
    art.json ("art_json", manifest.isEmpty() ? shippedManifest() : manifest);

    for (const auto& name : requiredArt())
        if (name != without && pictures.count (name) == 0)
            art.png ((name + "1x_png").toStdString(), support::solid (8, 8, pieceColour (name)));
    for (const auto& [name, bytes] : pictures)
        art.add ((name + "1x_png").toStdString(), bytes);
}

inline juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Records the component areas that a face asks to repaint (installed as its cached image,
// which sees every repaint of the editor and its children).
class RepaintLog : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        whole = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
    bool whole = false;
};

// Knocks the lead springs off their target and sets them moving: one tick without a
// reset cannot bring them back exactly.
inline void knockSprings (FaceProbe& m)
{
    m.fastPos() = { 3.0f, -2.0f };
    m.fastVel() = { 40.0f, 10.0f };
    m.slowPos() = { -1.5f, 2.0f };
    m.slowVel() = { -20.0f, 5.0f };
}

// Where the springs are pulled: the snap point's displacement under the battery pose.
inline juce::Point<float> springTarget (const FaceProbe& m)
{
    const auto snap = m.point ("leadsSnap");
    return snap.transformedBy (m.batteryTransform()) - snap;
}

// Whether both springs sit exactly on their target, at rest, as a reset leaves them.
inline bool springsOnTarget (const FaceProbe& m)
{
    const auto target = springTarget (m);
    return m.fastPos() == target && m.slowPos() == target && m.fastVel() == juce::Point<float>()
           && m.slowVel() == juce::Point<float>();
}

class FaceRig
{
public:
    static constexpr float frame = 1.0f / 60.0f;

    // The product's editor, from createEditor, opened at a charge in percent.
    explicit FaceRig (float openingCharge = 100.0f)
    {
        setCharge (openingCharge);
        editor.reset (dynamic_cast<KestrinEditor*> (processor.createEditor()));
        probe = std::make_unique<FaceProbe> (*editor);
    }

    // The face over a test table.
    FaceRig (const kt::ArtSource& art, float openingCharge)
    {
        setCharge (openingCharge);
        editor = FaceProbe::make (processor, art);
        probe = std::make_unique<FaceProbe> (*editor);
    }

    ~FaceRig()
    {
        if (editor != nullptr)
            editor->setCachedComponentImage (nullptr);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    KestrinEditor& face() { return *editor; }
    FaceProbe& model() { return *probe; }

    // ---- the audio thread's side ----
    // One processed block whose peak was `peak` (full-scale linear).
    void block (float peak = 0.0f)
    {
        if (peak > processor.inputPeak.load())
            processor.inputPeak.store (peak);
        processor.blockCounter.fetch_add (1);
    }

    void cutOut() { processor.cutOutFlag.store (true); }

    // As the host or the dial sets it.
    void setCharge (float percent)
    {
        auto* charge = processor.apvts.getParameter ("charge");
        charge->setValueNotifyingHost (charge->convertTo0to1 (percent));
    }

    // The raw value as only a restored state can leave it (a NaN, say).
    void setRawCharge (float raw) { processor.chargeParam->store (raw); }

    // ---- the clock ----
    void step (float dt = frame) { editor->stepForTool (dt); }

    // `ticks` frames with one block of the given peak before each.
    void play (int ticks, float peak, float dt = frame)
    {
        for (int i = 0; i < ticks; ++i)
        {
            block (peak);
            step (dt);
        }
    }

    // Tick `tick` of a scripted scenario.
    void run (const Scenario& s, int tick, float dt = frame)
    {
        feed (processor, s, tick);
        step (dt);
    }

    // The whole editor painted, at a pixel scale.
    juce::Image snapshot (float scale = 1.0f)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    // `ticks` frames with no audio.
    void idle (int ticks, float dt = frame)
    {
        for (int i = 0; i < ticks; ++i)
            step (dt);
    }

    // From now on the areas the face asks to repaint are recorded (the editor is made
    // visible for it, as a repaint of a hidden component goes nowhere).
    RepaintLog& recordRepaints()
    {
        auto* log = new RepaintLog();
        editor->setVisible (true);
        editor->setCachedComponentImage (log);
        *log = {}; // forget the repaint that installing it asks for
        return *log;
    }

    KestrinProcessor processor;
    std::unique_ptr<KestrinEditor> editor;
    std::unique_ptr<FaceProbe> probe;
};

// A window's pixels as a host keeps them: painted whole once, then only inside the areas
// the face asked to repaint, as a host's paint pass clips to its dirty region.
class HostScreen
{
public:
    HostScreen (FaceRig& r, RepaintLog& l, float deviceScale = 1.0f) : rig (r), log (l), scale (deviceScale)
    {
        pixels = rig.snapshot (scale);
        log.areas.clear();
    }

    // Paints the areas asked for since the last call, and adds them to `asked`.
    void paintAsked()
    {
        juce::RectangleList<int> dirty;
        for (const auto& area : log.areas)
            dirty.add (area);
        log.areas.clear();
        asked.add (dirty);
        if (dirty.isEmpty())
            return;

        juce::Graphics g (pixels);
        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (dirty);
        rig.face().paintEntireComponent (g, true);
    }

    FaceRig& rig;
    RepaintLog& log;
    float scale;
    juce::Image pixels;
    juce::RectangleList<int> asked; // the areas asked for since it was made or cleared
};

// A face over small one-colour pictures and the shipped layout.
struct TestFace
{
    explicit TestFace (float openingCharge = 100.0f, const juce::String& without = {})
    {
        addFaceArt (art, without);
        rig = std::make_unique<FaceRig> (art.source(), openingCharge);
    }

    // With pictures of its own for some pieces, and optionally another manifest.
    TestFace (float openingCharge, const std::map<juce::String, juce::MemoryBlock>& pictures,
              const juce::String& manifest = {})
    {
        addFaceArt (art, {}, manifest, pictures);
        rig = std::make_unique<FaceRig> (art.source(), openingCharge);
    }

    support::FakeArtTable art; // outlives the face: the store points into its bytes
    std::unique_ptr<FaceRig> rig;
};
} // namespace facetest
