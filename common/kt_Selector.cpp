#include "kt_Selector.h"

#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_Skin.h"

namespace kt
{
Selector::Selector (const juce::String& name, Mode m) : mode (m)
{
    setTitle (name);
    setDescription (name);
}

Selector::~Selector() = default;

void Selector::setSkin (const Skin* newSkin, const juce::String& newArtName)
{
    skin = newSkin;
    artName = newArtName;
    setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : colours::text);
    repaint();
}

bool Selector::hasArt() const { return artPiece() != nullptr; }

const ArtImage* Selector::artPiece() const
{
    if (skin == nullptr || skin->store == nullptr)
        return nullptr;

    const auto* art = skin->store->find (artName);
    return art != nullptr && art->maxScale >= 1 ? art : nullptr;
}

void Selector::mouseDown (const juce::MouseEvent& e)
{
    const int items = getNumItems();

    if (mode == Mode::cycle && ! e.mods.isRightButtonDown() && items > 0)
    {
        // With nothing selected (-1) this selects the first item. No popup opens.
        setSelectedItemIndex ((getSelectedItemIndex() + 1) % items, juce::sendNotificationSync);
        return;
    }

    juce::ComboBox::mouseDown (e);
}

void Selector::paint (juce::Graphics& g)
{
    const auto* art = artPiece();
    if (art == nullptr)
    {
        juce::ComboBox::paint (g);
        return;
    }

    const int items = getNumItems();
    const int count = skin->manifest.frames (artName, juce::jmax (1, items));
    const int index = juce::jlimit (0, count - 1, getSelectedItemIndex());

    if (art->drawFrame (g, getLocalBounds().toFloat(), skin->pixelScale (g), index, count))
        return;

    juce::ComboBox::paint (g);
    paintTextOverTransparentLabel (g);
}

// setSkin made the box's text transparent, expecting the art to show the choice; when the
// art did not draw, the text is drawn here where the label would have drawn it.
void Selector::paintTextOverTransparentLabel (juce::Graphics& g)
{
    juce::Label* textBox = nullptr;
    for (auto* child : getChildren())
        if ((textBox = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;

    if (textBox == nullptr || textBox->isBeingEdited())
        return;

    // The text for no selection is drawn by the combo box in the look-and-feel's colour.
    const auto text = textBox->getText();
    if (text.isEmpty())
        return;

    auto& lf = getLookAndFeel();
    const auto font = lf.getLabelFont (*textBox);
    const auto area = lf.getLabelBorderSize (*textBox).subtractedFrom (textBox->getBounds());

    g.setColour (colours::text.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawFittedText (text, area, textBox->getJustificationType(),
                      juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight())),
                      textBox->getMinimumHorizontalScale());
}
} // namespace kt
