#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct ArtImage;
struct Skin;

// A combo box that, when its art exists, shows the selected item as one frame of a
// horizontal strip (frame i for item i), and that can step to the next item on each
// click instead of opening its menu. Without art it is a plain combo box.
class Selector : public juce::ComboBox
{
public:
    enum class Mode
    {
        menu = 0,  // a click opens the popup menu
        cycle = 1, // a left click selects the next item, the last wrapping to the first
    };

    Selector (const juce::String& name, Mode mode);
    ~Selector() override;

    // With art the box's own text is made transparent, so the frame alone shows the choice.
    void setSkin (const Skin* newSkin, const juce::String& newArtName);
    bool hasArt() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const Skin* skin = nullptr; // not owned
    juce::String artName { "selector" };
    Mode mode;

private:
    const ArtImage* artPiece() const;
    void paintTextOverTransparentLabel (juce::Graphics&);
};
} // namespace kt
