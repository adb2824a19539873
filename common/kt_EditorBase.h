#pragma once

#include "kt_ArtSource.h"
#include "kt_ArtStore.h"
#include "kt_LookAndFeel.h"
#include "kt_Skin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
// The frame every kit editor derives from: it owns the skin made from the plug-in's art,
// installs the kit look-and-feel, fits a fixed design size into the window (one uniform
// scale, centred), paints the panel art or a plain title row, and shows the maker's logo
// badge and about panel. Derived editors lay out their controls in `layoutContent`.
// Constructs without a display.
class EditorBase : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // The maker's logo as a button; drawn only from "logo" art, with no fallback.
    class LogoBadge : public juce::Button
    {
    public:
        explicit LogoBadge (const juce::String& name);
        ~LogoBadge() override;

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const Skin* skin = nullptr; // not owned
    };

    // Opaque panel over the whole editor: name, version, maker line, web button, Close.
    class AboutPanel : public juce::Component
    {
    public:
        AboutPanel();
        ~AboutPanel() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        juce::Label titleLabel, versionLabel, taglineLabel;
        juce::TextButton webButton, closeButton;
    };

    EditorBase (juce::AudioProcessor& owner, const ArtSource& source, int designWidth, int designHeight);
    EditorBase (juce::AudioProcessor& owner, int designWidth, int designHeight);
    ~EditorBase() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    virtual void layoutContent (juce::Rectangle<int> area);
    void timerCallback() override;

    // A host's display scale (the LV2 ui:scaleFactor), bounded before JUCE sizes the
    // window by it: one that is not a positive finite number reads as 1, others are kept
    // within [1/4, 8]. Beyond the pixel scale art and caches are drawn at
    // (Skin::maxPixelScale), JUCE scales the drawing up.
    void setScaleFactor (float newScale) override;
    static constexpr float minHostScale = 0.25f;
    static constexpr float maxHostScale = 8.0f;

    // Resizable from the design size up; derived editors call it last in their constructor.
    void setDefaultSize();

    // The design rectangle scaled to fit the editor and centred in it, and that scale.
    juce::Rectangle<int> getDesignArea() const;
    float getUiScale() const;

    // The manifest's "layout.<name>" (or `fallback`), mapped from design to editor pixels.
    juce::Rectangle<int> place (const juce::String& name, juce::Rectangle<float> fallback) const;

    juce::Rectangle<int> getContentArea() const;
    juce::Rectangle<int> logoBounds() const;

    // Where the plain frame draws the name, and the version beside it; the line under the
    // title row spans the version box.
    juce::Rectangle<int> titleRow() const;
    juce::Rectangle<int> versionBox() const;

    void paintBackdrop (juce::Graphics&);
    void logoClicked();

    bool hasPanelArt() const;
    bool hasBackdrop() const;

    std::unique_ptr<AboutPanel> about;
    juce::SharedResourcePointer<ArtStoreCache> cache;
    Skin skin;
    LogoBadge logo;
    LookAndFeel lookAndFeel;
    int designWidth = 0, designHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};
} // namespace kt
