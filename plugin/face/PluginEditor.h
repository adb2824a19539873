#pragma once

#include "FaceBands.h"
#include "PluginProcessor.h"
#include "kt_common.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

// The device face: a heart monitor run from a dying battery, painted from the embedded
// art and laid out from the face manifest, with the invisible CHARGE dial over it. With
// incomplete art it shows the plain kit knob instead and never animates.
//
// The face is one class in several files (plugin/face/): construction and layout, the
// design-space helpers, the clock and paint order, the model, the repaint requests, and
// one file per painted layer. The animation model is plain fixed-size members, advanced
// only by tick() and read by the painters, all on the message thread.
class KestrinEditor : public kt::EditorBase
{
public:
    // Draws nothing: the visible dial is part of the painted scene.
    class Blank : public juce::LookAndFeel_V4
    {
    public:
        ~Blank() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    };

    // The CHARGE dial; only the ellipse inscribed in its bounds takes the mouse. Its arrow
    // keys step Charge, each press one complete gesture.
    class RoundDial : public juce::Slider
    {
    public:
        ~RoundDial() override;
        bool hitTest (int x, int y) override;
        bool keyPressed (const juce::KeyPress& key) override;
    };

    // Stands for the painted power lamp to screen readers; paints nothing.
    class PowerLight : public juce::Component
    {
    public:
        ~PowerLight() override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    // The face's own timer: calls `callback` when one is set.
    class Timed : public juce::Timer
    {
    public:
        ~Timed() override;
        void timerCallback() override;

        std::function<void()> callback;
    };

    // One moving lead cable: its chain of weighted design points and the strip texture
    // sampled into texels, splatted along the deformed chain at each render.
    class Lead
    {
    public:
        struct ChainPoint
        {
            float x = 0.0f, y = 0.0f, weight = 0.0f;
        };

        struct Texel
        {
            float across = 0.0f;                 // signed distance from the chain line, design px
            std::array<float, 4> value {};       // premultiplied ARGB bytes in memory order, 0..255
        };

        struct Column
        {
            int segment = 0;
            float fraction = 0.0f;
            int first = 0;
            int count = 0;
        };

        void load (const kt::Skin& skin, const juce::String& name);
        // Adds the lead into accum (width x height pixels of five floats) and the columns
        // it reached in each row into spans (height rows); returns the box of those.
        juce::Rectangle<int> splat (float* accum, face::RowSpan* spans, int width, int height, juce::Point<float> origin,
                                    float pixelScale, juce::Point<float> fast, juce::Point<float> slow, float artScale,
                                    const juce::AffineTransform& battery);

        std::vector<ChainPoint> points;
        const kt::ArtImage* strip = nullptr; // not owned
        juce::Point<float> stripSize;
        float halfWidth = 0.0f;
        std::vector<Texel> texels;
        std::vector<Column> columns;
        std::vector<juce::Point<float>> deformed;
        std::vector<juce::Point<float>> normals;
        const juce::Image* texelImage = nullptr; // identity only
        float texelScale = -1.0f;
        std::vector<face::RowSpan> corners; // per row y, the x of texels whose taps start at (x, y)
    };

    // One stroke of the monitor trace (a segment in one of the two passes) as its
    // coverage of the screen layer, kept while the segment's points stay the same.
    struct ScreenStroke
    {
        static constexpr int maxPoints = 9;
        std::array<juce::Point<float>, maxPoints> points {};
        std::array<bool, maxPoints> starts {}; // a point that begins a sub-path
        int count = -1;                        // points; -1 for nothing cached
        juce::Rectangle<int> area;             // layer pixels the coverage spans
        std::vector<juce::uint8> coverage;     // area's levels, row by row
    };

    struct Bubble
    {
        float x = 0.0f, y = 0.0f, radius = 1.0f, speed = 10.0f, phase = 0.0f;
        bool active = false;
    };

    struct Spark
    {
        int point = 0, sprite = 0;
        float age = 0.0f, life = 0.1f, size = 1.0f, angle = 0.0f, alpha = 1.0f;
        bool active = false;
    };

    // The inputs the leads image was last rendered for; the first values match nothing.
    struct LeadsKey
    {
        juce::Point<float> fastPos { -99.0f, -99.0f };
        juce::Point<float> slowPos { -99.0f, -99.0f };
        float pixelScale = -1.0f;
        juce::Point<float> batteryOffset { -99.0f, -99.0f };
        float batteryAngle = -99.0f;
    };

    // The inputs the warped tube was last built for.
    struct TubeKey
    {
        juce::Point<float> topOffset { -99.0f, -99.0f };
        juce::Point<float> batteryOffset { -99.0f, -99.0f };
        const juce::Image* image = nullptr; // identity only
    };

    using RowSpan = face::RowSpan;

    // What the posed battery layer was last made from; the first values match nothing.
    struct BatteryLayerKey
    {
        juce::AffineTransform toLayer;                  // picture px to layer px
        const juce::ImagePixelData* picture = nullptr;  // identity only; a dissolve's previous art
        const juce::ImagePixelData* dissolveTo = nullptr; // identity only; null when steady
        float crossfade = -1.0f;
    };

    static constexpr int traceColumns = 240;

    explicit KestrinEditor (KestrinProcessor& p);
    ~KestrinEditor() override;

    void paint (juce::Graphics&) override;
    void layoutContent (juce::Rectangle<int> area) override;

    // Whether all face art is present; it cannot change while the editor lives.
    bool hasFace() const;

    // Advances the model by dt seconds; does nothing without the face.
    void tick (float dt);

    // For a caller that drives the clock itself: a millisecond clock reading, stepped and
    // clamped like the timer's own (the two share the last reading). Non-finite readings
    // are ignored.
    void hostTick (double ms);
    void hostTickForTool (double ms);
    // One unclamped model step; from then on the timer no longer steps the face, even
    // after a step that is negative or not finite, which is not taken.
    void stepForTool (float dt);

    static float lampSteady (float c);
    static int stateFor (float percent, int current);
    static void makeNoise (juce::Image& image, int width, int height, int seed);
    static void updateMask (const juce::Image& noise, juce::Image& mask, float progress);

private:
    friend struct FaceProbe; // the tests' window into the model

    // Values of one tick shared by its steps (not kept between ticks).
    struct TickValues
    {
        float dt = 0.0f;
        float c = 1.0f;       // clamped charge 0..1
        float dRaw = 0.0f;    // 1 - c
        float d = 0.0f;       // smoothed drain after this tick
        float act = 0.0f;     // activity faded out below 10 % charge
        float pBefore = 1.0f; // dissolve progress at the start (0 on a switch)
        float p0 = 0.0f;      // screen power before this tick
        bool traceRan = false;
        bool cut = false;     // a cut-out was flagged since the last tick
    };

    // Over any resource table; the product always uses the embedded art.
    KestrinEditor (KestrinProcessor& p, const kt::ArtSource& art);

    void setupFace();

    // ---- clock ----
    void timerTick();
    void stepClock (double nowMs);

    // ---- design space ----
    juce::Rectangle<float> rect (const juce::String& name) const;
    juce::Point<float> point (const juce::String& name) const;
    // The same for names spelled out in the code, and their art: looked up once and kept,
    // as neither the manifest nor the art changes while the editor lives, and a lookup
    // builds strings and arrays on the heap at every frame otherwise.
    juce::Rectangle<float> rect (const char* name) const;
    juce::Point<float> point (const char* name) const;
    const kt::ArtImage* art (const char* name) const;
    void drawLayer (juce::Graphics& g, const char* name, juce::Rectangle<float> r, const juce::AffineTransform& t,
                    float alpha) const;
    void drawArt (juce::Graphics& g, const kt::ArtImage* piece, juce::Rectangle<float> r, const juce::AffineTransform& t,
                  float alpha) const;
    juce::AffineTransform designToScreen() const;
    void drawLayer (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> r,
                    const juce::AffineTransform& t, float alpha) const;
    void repaintDesign (juce::Rectangle<float> r);
    // Narrows g's clip (in component px) to the pixels that a drawing inside the design
    // rect r can touch, with 2 px to spare for antialiased edges; false when nothing of
    // the clip is left. JUCE sizes the edge tables of every fill and transformed image
    // by the clip's bounds, so each layer pays for its own area only.
    bool clipToDesign (juce::Graphics& g, juce::Rectangle<float> r) const;
    juce::AffineTransform batteryTransform() const;

    // ---- model: the tick's steps in their order ----
    float charge01() const;
    void stepActivity (TickValues&);       // 1
    void stepCharge (TickValues&);         // 2
    void stepBatteryState (TickValues&);   // 3 (4, the faded activity, is in tick)
    void stepJolts (const TickValues&);    // 5
    void stepLeadSprings (const TickValues&); // 6
    void stepBag (const TickValues&);      // 7
    void stepBubbles (const TickValues&);  // 8
    void stepCrackleSparks (const TickValues&); // 9
    void stepSparkAgeing (const TickValues&);   // 10
    void stepScreen (TickValues&);         // 11
    void stepLamp (const TickValues&);     // 12
    void requestRepaints (const TickValues&); // 13

    // A spark in the first free slot: life = lifeFrom + lifeSpread r, size = sizeScale
    // (sizeFrom + sizeSpread r) from the slot's own draws.
    void spawnSpark (float lifeFrom, float lifeSpread, float sizeScale, float sizeFrom, float sizeSpread, float alpha);
    int sparkPointCount() const;

    // ---- trace ----
    float ecgAt (float t, float period) const;
    void advanceTrace (float dt);

    // ---- painters, in paint order ----
    juce::Point<float> tubeTopOffset() const;
    void paintTube (juce::Graphics& g, float pixelScale);
    void paintLeads (juce::Graphics& g, float pixelScale);
    juce::Rectangle<float> leadsMovingArea() const;
    void paintBattery (juce::Graphics& g, float pixelScale);
    // A dissolve's picture, in batteryScratch: the previous art with the current over it through the mask.
    const juce::Image& composeBatteryScratch (const juce::Image& previous, const juce::Image& current);
    // The picture (or the dissolve of it into dissolveTo) posed through the battery layer;
    // false, drawing nothing, where the layer cannot stand for JUCE's drawing.
    bool paintPosedBattery (juce::Graphics& g, const juce::Image& picture, const juce::Image* dissolveTo,
                            juce::Rectangle<float> r, const juce::AffineTransform& pose);
    juce::AffineTransform bagTransform() const;
    float bagShift (const juce::AffineTransform& a, const juce::AffineTransform& b) const;
    juce::Rectangle<float> bagArea() const;
    void composeBag (float artScale);
    void paintBag (juce::Graphics& g, float pixelScale);
    void paintSparks (juce::Graphics& g) const;
    void paintScreen (juce::Graphics& g);
    void paintPointer (juce::Graphics& g);

    // A name of the code's and what it was found to be.
    struct Named
    {
        std::array<char, 24> name {};
        juce::Rectangle<float> rect;
        const kt::ArtImage* art = nullptr; // not owned
    };

    // ---- members; teardown runs in reverse order ----
    KestrinProcessor& processorRef;
    kt::Knob knob;
    Blank dialLook;
    RoundDial dial;
    std::unique_ptr<juce::SliderParameterAttachment> dialAttachment;
    PowerLight powerLight;
    bool faceMode = false; // hasFace(), decided once at construction

    // Layout entries and art found by name so far; room for all of them is made at
    // construction.
    mutable std::vector<Named> layoutNamed, artNamed;
    mutable int sparkPoints = -1;      // sparkPointCount(), counted once
    mutable bool knobAnglesRead = false;
    mutable juce::Range<float> knobAngles;

    // Battery dissolve images.
    juce::Image noiseImage, maskImage;

    // The two moving leads.
    Lead redLead, blackLead;

    // Painters' caches.
    juce::Image batteryScratch;
    juce::Image batteryLayer;               // the posed battery in the screen's pixels
    juce::Rectangle<int> batteryLayerContent; // layer pixels the last warp wrote
    BatteryLayerKey batteryLayerKey;
    juce::Image bagBase, bagComposed, bagSupersample, bagRendered;
    juce::AffineTransform bagRenderedTransform;
    float bagRenderedScale = -1.0f; // the pixel scale bagRendered was made at
    juce::Rectangle<int> bagRenderedContent; // bagRendered's pixels that can be other than transparent
    face::LayerBands bagBands;               // the columns of each row of those
    bool bagFresh = true;
    const juce::Image* composedFor = nullptr; // identity only
    float composedDrop = -1.0f;
    juce::Rectangle<int> bagBubbleBox; // composition pixels the last composition's bubbles can have reached
    bool composedHadBubbles = false;
    juce::Image leadsImage;
    std::vector<float> leadsAccum, leadsColour;
    juce::Rectangle<int> leadsLastBox;     // the box of leadsBands
    face::LayerBands leadsBands;           // what the last render wrote, per row
    face::LayerBands leadsFrameSpans, leadsLeadSpans; // this render's and one lead's, while rendering
    LeadsKey leadsKey;
    juce::Image tubeCache;
    juce::Rectangle<float> tubeCacheArea;
    juce::Rectangle<int> tubeCacheContent; // the cache's pixels the last warp may have left non-transparent
    face::LayerBands tubeBands;            // per cache row, the columns the last warp wrote
    TubeKey tubeKey;
    std::vector<RowSpan> tubeRowSpans;
    const juce::Image* tubeSpansImage = nullptr; // identity only

    // Activity, charge, battery state, screen and lamp.
    double clock = 0.0;
    int lastBlockCount = 0;
    int ticksSinceBlock = 1000;
    float activity = 0.0f;
    double lastAudibleAt = -100.0;
    float drain = 0.0f;
    int pendingState = 0, currentState = 0, previousState = 0;
    float crossfade = 1.0f;
    float screenPower = 0.0f;
    float lamp = 0.0f;
    float sputterHold = 0.0f;
    float sputterFactor = 1.0f;
    double blackoutUntil = -1.0;

    // Motion.
    juce::Point<float> joltOffset;
    float joltAngle = 0.0f;
    float nextJoltIn = 0.0f;
    float stallFor = 0.0f;
    juce::Point<float> fastPos, fastVel, slowPos, slowVel;
    float bagAngle = 0.0f, bagVelocity = 0.0f, squash = 0.0f, drop = 0.0f;
    std::array<Bubble, 14> bubbles {};
    float bubbleCredit = 0.0f;
    bool anyBubbleActive = false;
    std::array<Spark, 6> sparks {};
    bool sparksLive = false, sparksWereLive = false;

    // The battery pose.
    juce::Point<float> batteryOffset;
    float batteryAngle = 0.0f;

    // What the last tick's repaint requests saw; the first values match no model value.
    float lastCharge = -1.0f;
    float lastLamp = -1.0f;
    juce::Point<float> lastBatteryOffset;
    float lastBatteryAngle = 0.0f;
    float lastDrop = -1.0f;

    // The bag pose last committed for drawing (bag and tube follow it).
    juce::AffineTransform shownBagTransform;

    // Heart-monitor trace.
    std::array<float, traceColumns> trace {};
    std::array<float, traceColumns> traceAge {};
    std::array<bool, traceColumns> traceWritten {};
    float traceHead = 0.0f;
    float beatPhase = 0.0f;
    float beatPeriod = 1.0f;
    float beatAmp = 1.0f;
    bool beatDropped = false;
    int flatCount = 0;
    float bpm = 60.0f;
    float heartLoad = 0.0f;

    juce::Rectangle<float> sparkArea;

    // The trace's strokes composited into one layer over the glass, at the display's
    // resolution; each stroke's coverage is rasterised by JUCE only when its points move.
    std::array<ScreenStroke, 60> screenStrokes;
    juce::Image screenLayer, screenScratch;
    std::unique_ptr<juce::Graphics> screenScratchGraphics;
    juce::Rectangle<float> screenLayerArea; // design px
    float screenLayerScale = -1.0f;
    juce::Rectangle<int> screenLayerUsed;   // layer pixels the last composite wrote
    juce::Path screenClip, screenLine;     // rebuilt at every paint in storage kept

    // The dial pointer's shapes, in its own frame; made at the first paint.
    juce::Path pointerBody, pointerHighlight;

    // Draws into bagComposed; made again whenever the image is.
    std::unique_ptr<juce::Graphics> bagComposedGraphics;
    const juce::ImagePixelData* bagComposedGraphicsFor = nullptr; // identity only

    // What the tick repaints for the leads and the sparks, fixed by the layout: the leads'
    // moving area, and the spark area grown to hold the largest sprite at any angle.
    juce::Rectangle<float> leadsRepaintArea, sparkRepaintArea;
    juce::Random random { 0x4B657374 };

    // Clock.
    double lastHostMs = 0.0;
    bool toolMode = false;
    bool springReset = true;

    Timed ticker; // last, so it is destroyed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinEditor)
};
