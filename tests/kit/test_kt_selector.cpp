// The kit selector: cycling on clicks or the combo box's own menu, the selected item as a
// frame of its art strip, and plain combo-box painting whenever the art does not draw.
#include "FakeArtTable.h"
#include "TestImages.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_Selector.h"

#include <gtest/gtest.h>

using support::FakeArtTable;
using Mode = kt::Selector::Mode;

namespace
{
// Names each instance of a parameterised suite after its case's name field; gtest wants these
// names unique and made only of letters, digits and underscores, which is why the case names below
// are written that way.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A single mouse-down at the target's top-left corner from the desktop's main mouse source, with
// no pressure, tilt or drag, one click, and equal press and event times; only the modifier keys
// differ between callers.
juce::MouseEvent press (juce::Component& target, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, {}, now, 1, false };
}

// Each set holds just one button flag, so a press reads as a plain left or right click with no
// keys held.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Item IDs start at 1 because a combo box refuses ID 0, so item i has ID i + 1 and index i.
void addItems (juce::ComboBox& box, int count)
{
    for (int i = 0; i < count; ++i)
        box.addItem ("Item " + juce::String (i), i + 1);
}

// Paints the component with its children into a fresh image of its own size, ignoring its alpha
// level, so that two components can be compared pixel by pixel.
juce::Image paintEntire (juce::Component& c)
{
    auto image = support::blank (c.getWidth(), c.getHeight());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

TEST (KitSelector, ConstructionNamesItForScreenReadersOnly)
{
    kt::Selector selector ("Voicing", Mode::cycle);
    EXPECT_TRUE (selector.getName().isEmpty());
    EXPECT_EQ (selector.getTitle(), "Voicing");
    EXPECT_EQ (selector.getDescription(), "Voicing");
    EXPECT_EQ (selector.skin, nullptr);
    EXPECT_EQ (selector.artName, "selector");
    EXPECT_EQ (selector.mode, Mode::cycle);
    EXPECT_FALSE (selector.hasArt());
}

TEST (KitSelector, CycleModeStepsAndWrapsOnLeftClicks)
{
    kt::Selector selector ("Voicing", Mode::cycle);
    addItems (selector, 3);
    // The count is read right after each press, so four changes means the selector notified its
    // listeners within the press itself.
    int changes = 0;
    selector.onChange = [&] { ++changes; };

    std::vector<int> seen;
    // With three items and nothing selected, the index goes from -1 to 0, 1 and 2, then wraps back
    // to 0.
    for (int click = 0; click < 4; ++click)
    {
        selector.mouseDown (press (selector, leftButton));
        seen.push_back (selector.getSelectedItemIndex());
    }
    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2, 0 })) << "nothing selected first: the first item";
    EXPECT_EQ (changes, 4) << "listeners ran before each press returned";
    EXPECT_FALSE (selector.isPopupActive());
}

// A press the selector should hand on to the combo box: the mode and button, how many items there
// are, and whether the combo box's popup should then be showing.
struct PressCase
{
    const char* name;
    Mode mode;
    int items;
    bool right;
    bool popupExpected;
};
void PrintTo (const PressCase& c, std::ostream* os) { *os << c.name; }

class KitSelectorPress : public ::testing::TestWithParam<PressCase>
{
};

// Presses the selector does not cycle on go to the combo box: a left press asks for the
// popup, a right press does nothing; the selection stays.
TEST_P (KitSelectorPress, GoesToTheComboBox)
{
    const auto& c = GetParam();
    kt::Selector selector ("Voicing", c.mode);
    addItems (selector, c.items);
    // With items present, start from index 1 so that any step or wrap would show; with none, the
    // index stays at -1.
    if (c.items > 0)
        selector.setSelectedItemIndex (1, juce::dontSendNotification);
    const int before = selector.getSelectedItemIndex();

    selector.mouseDown (press (selector, c.right ? rightButton : leftButton));
    EXPECT_EQ (selector.getSelectedItemIndex(), before);
    EXPECT_EQ (selector.isPopupActive(), c.popupExpected);
}

// Menu mode never cycles, so its left press opens the popup; right presses open nothing in either
// mode; a cycle-mode selector with no items has nothing to step to, so a left press acts as it
// does in menu mode.
INSTANTIATE_TEST_SUITE_P (Presses, KitSelectorPress,
                          ::testing::Values (PressCase { "MenuModeLeft", Mode::menu, 3, false, true },
                                             PressCase { "MenuModeRight", Mode::menu, 3, true, false },
                                             PressCase { "CycleModeRight", Mode::cycle, 3, true, false },
                                             PressCase { "CycleModeWithoutItems", Mode::cycle, 0, false, true }),
                          caseName<PressCase>);

struct FrameCase
{
    const char* name;
    const char* manifest; // "" when the manifest gives no count
    int cells;            // frames in the strip
    int items;
    int selected; // -1: none
    int expectedFrame;
};
void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.name; }

class KitSelectorArt : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (KitSelectorArt, SelectedItemPicksTheFrame)
{
    const auto& c = GetParam();
    std::vector<juce::Colour> cells;
    for (int i = 0; i < c.cells; ++i)
        cells.push_back (support::cellColour (i));
    FakeArtTable art;
    art.png ("selector1x_png", support::strip (12, 8, cells));
    // An empty manifest string leaves the table without art_json, so the store has no frame count
    // for the selector.
    if (*c.manifest != 0)
        art.json ("art_json", c.manifest);
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    kt::Selector selector ("Voicing", Mode::cycle);
    addItems (selector, c.items);
    if (c.selected >= 0)
        selector.setSelectedItemIndex (c.selected, juce::dontSendNotification);
    selector.setSize (60, 24);
    // The skin is set after the size and the selection; with art present, the text colour turns
    // transparent so the label never paints over the frame.
    selector.setSkin (&skin, "selector");
    ASSERT_TRUE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    const auto image = paintEntire (selector);
    // Two corners and the centre all show the frame's colour, so the frame is stretched over the
    // whole 60 by 24 bounds.
    EXPECT_EQ (image.getPixelAt (1, 1), support::cellColour (c.expectedFrame));
    EXPECT_EQ (image.getPixelAt (30, 12), support::cellColour (c.expectedFrame)) << "no text over the art";
    EXPECT_EQ (image.getPixelAt (58, 22), support::cellColour (c.expectedFrame));
}

// With a count of 3 and five items, indexes past the strip show its last frame: items 3 and 4 both
// give frame 2, and item 1 gives frame 1. Without a count there is one frame per item, so item 4
// of five shows frame 4, and no items means a single frame.
INSTANTIATE_TEST_SUITE_P (
    Frames, KitSelectorArt,
    ::testing::Values (FrameCase { "ThreeFramesFiveItemsItem3", R"({"frames": {"selector": 3}})", 3, 5, 3, 2 },
                       FrameCase { "ThreeFramesFiveItemsItem4", R"({"frames": {"selector": 3}})", 3, 5, 4, 2 },
                       FrameCase { "ThreeFramesItem1", R"({"frames": {"selector": 3}})", 3, 5, 1, 1 },
                       FrameCase { "NoSelectionShowsFrame0", R"({"frames": {"selector": 3}})", 3, 5, -1, 0 },
                       FrameCase { "NoCountMeansOneFramePerItem", "", 5, 5, 4, 4 },
                       FrameCase { "NoCountAndNoItemsIsOneFrame", "", 1, 0, -1, 0 }),
    caseName<FrameCase>);

TEST (KitSelector, OwnArtNameAndMissingArt)
{
    FakeArtTable art;
    art.png ("modes1x_png", support::strip (12, 8, { juce::Colours::red, juce::Colours::green }));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    // The art name given to setSkin picks the piece, here modes; a name the store lacks, or a null
    // skin, leaves no art and gives the text back the kit colour.
    kt::Selector selector ("Voicing", Mode::menu);
    selector.setSkin (&skin, "modes");
    EXPECT_TRUE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    selector.setSkin (&skin, "selector"); // this store has none
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), kt::colours::text);

    selector.setSkin (nullptr, "modes");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), kt::colours::text);
}

struct PlainCase
{
    const char* name;
    const char* artBytes; // null: no selector art; else the undecodable bytes of it
    int selected;         // -1: none, with a text for that case
};
void PrintTo (const PlainCase& c, std::ostream* os) { *os << c.name; }

class KitSelectorPlain : public ::testing::TestWithParam<PlainCase>
{
};

// Without art, and when the art is there but does not decode, the selector looks exactly
// like a plain combo box with the kit's text colour: the choice stays readable.
TEST_P (KitSelectorPlain, PaintsLikeAPlainComboBox)
{
    const auto& c = GetParam();
    FakeArtTable art;
    art.png ("panel1x_png", support::solid (4, 4, juce::Colours::grey));
    // Bytes that are not a PNG still make a piece, because building decodes nothing, so hasArt is
    // true and only painting finds the art unusable.
    if (c.artBytes != nullptr)
        art.add ("selector1x_png", juce::MemoryBlock (c.artBytes, strlen (c.artBytes)));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    kt::Selector selector ("Voicing", Mode::cycle);
    juce::ComboBox plain;
    // Both boxes get the same items, placeholder text, selection and size, so any pixel difference
    // can only come from the selector's own painting.
    for (juce::ComboBox* box : { static_cast<juce::ComboBox*> (&selector), &plain })
    {
        box->addItem ("LOW", 1);
        box->addItem ("HIGH", 2);
        box->setTextWhenNothingSelected ("PICK");
        if (c.selected >= 0)
            box->setSelectedItemIndex (c.selected, juce::dontSendNotification);
        box->setSize (90, 24);
    }
    selector.setSkin (&skin, "selector");
    EXPECT_EQ (selector.hasArt(), c.artBytes != nullptr);
    // The plain box is given by hand the kit text colour that the selector must fall back to.
    plain.setColour (juce::ComboBox::textColourId, kt::colours::text);

    const auto expected = paintEntire (plain);
    // Guards against two blank images passing as equal.
    ASSERT_TRUE (support::anyPixel (expected));
    EXPECT_EQ (support::countDifferences (paintEntire (selector), expected), 0);

    // And the selection is really there: without its text the picture differs.
    if (c.selected >= 0)
    {
        // Hiding the plain box's text must change the picture, which shows that the compared image
        // really contains the selected item's label or the placeholder.
        plain.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        EXPECT_GT (support::countDifferences (paintEntire (plain), expected), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, KitSelectorPlain,
                          ::testing::Values (PlainCase { "NoArt", nullptr, 1 },
                                             PlainCase { "UndecodableArtShowsTheSelection", "not a png", 1 },
                                             PlainCase { "UndecodableArtShowsTheNothingSelectedText", "not a png", -1 }),
                          caseName<PlainCase>);
} // namespace
