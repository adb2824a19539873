// The kit's lamp, lane, readout, selector, art button and button group placed by a small
// kit editor over a made-up art table: placement from the manifest, and art at the
// resolution the editor's scale and the display's density call for.
#include "FakeArtTable.h"
#include "KitTestEditor.h"
#include "TestImages.h"
#include "kt_ArtButton.h"
#include "kt_ArtStore.h"
#include "kt_ButtonGroup.h"
#include "kt_Colours.h"
#include "kt_DevReadout.h"
#include "kt_EditorBase.h"
#include "kt_Lamp.h"
#include "kt_Lane.h"
#include "kt_Selector.h"

#include <gtest/gtest.h>

using support::FakeArtTable;

namespace
{
// Builds on a 200 x 100 design size; the button group is tied to the "mode" parameter of the
// processor's value tree.
class WidgetsEditor : public kt::EditorBase
{
public:
    WidgetsEditor (kittest::StandInProcessor& p, const kt::ArtSource& art)
        : kt::EditorBase (p, art, 200, 100), group (p.apvts, "mode", "Mode")
    {
        // Every child has its skin and its parent before setDefaultSize sizes the editor, so a
        // layout run at that point can place all six.
        lamp.skin = &skin;
        lane.skin = &skin;
        selector.setSkin (&skin, "selector");
        selector.addItemList ({ "A", "B", "C" }, 1);
        // Item 1 ("B") is selected without a notification; the scale test expects the selector's
        // frame 1.
        selector.setSelectedItemIndex (1, juce::dontSendNotification);
        group.setSkin (&skin);
        bypass.skin = &skin;

        for (juce::Component* c : std::initializer_list<juce::Component*> { &lamp, &lane, &selector, &group, &bypass })
            addAndMakeVisible (c);
        // The readout is added hidden, and the placement test checks that it stays so.
        addChildComponent (readout);
        setDefaultSize();
    }

    void layoutContent (juce::Rectangle<int>) override
    {
        // place looks the name up in the manifest's layout; the placement test shows that the
        // result scales with the editor's size.
        lamp.setBounds (place ("lamp", {}));
        lane.setBounds (place ("lane", {}));
        selector.setBounds (place ("selector", {}));
        group.setBounds (place ("group", {}));
        bypass.setBounds (place ("bypass", {}));
        readout.setBounds (place ("readout", {}));
    }

    kt::Lamp lamp { "Power" };
    kt::Lane lane { "Level" };
    kt::DevReadout readout;
    kt::Selector selector { "Voicing", kt::Selector::Mode::cycle };
    kt::ButtonGroup group;
    kt::ArtButton bypass { "Bypass" };
};

using Rig = kittest::EditorRig<WidgetsEditor>;

// Every picture at 1x in one set of cell colours and at 2x in another, so a probe tells
// which resolution was drawn and which frame.
constexpr int at2x = 20;

// At 2x each cell is twice the size and its colour index is shifted by at2x, so the 2x lamp has 40
// x 40 cells in colours 20 to 22.
juce::Image cellsAt (int scale, int cellW, int cellH, int count)
{
    std::vector<juce::Colour> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back (support::cellColour (i + (scale == 2 ? at2x : 0)));
    return support::strip (cellW * scale, cellH * scale, colours);
}

void addWidgetArt (FakeArtTable& art)
{
    // Each rectangle is x, y, width and height in the 200 x 100 design space.
    art.json ("art_json", R"({"layout": {"lamp": [10, 10, 20, 20], "lane": [40, 10, 100, 20], "selector": [150, 10, 40, 20],
                              "group": [10, 50, 120, 30], "bypass": [150, 50, 40, 30], "readout": [0, 90, 50, 10]}})");
    for (int scale : { 1, 2 })
    {
        // Names become, for example, "lamp1x_png" and "lamp2x_png".
        const auto suffix = std::to_string (scale) + "x_png";
        art.png ("lamp" + suffix, cellsAt (scale, 20, 20, 3))
            .png ("bezel" + suffix, cellsAt (scale, 100, 20, 1))
            .png ("selector" + suffix, cellsAt (scale, 40, 20, 3))
            .png ("button" + suffix, cellsAt (scale, 40, 30, 2));
    }
}

TEST (KitWidgetsEditor, WidgetsSitWhereTheManifestPutsThemAtEveryEditorScale)
{
    FakeArtTable art;
    addWidgetArt (art);
    Rig rig (art.source());
    auto& e = *rig.editor;

    for (const int factor : { 1, 2 })
    {
        SCOPED_TRACE (factor);
        // At factor 2 the editor is 400 x 200 and every placed rectangle doubles.
        e.setSize (200 * factor, 100 * factor);
        const auto scaled = [factor] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) * factor; };
        EXPECT_EQ (e.lamp.getBounds(), scaled (10, 10, 20, 20));
        EXPECT_EQ (e.lane.getBounds(), scaled (40, 10, 100, 20));
        EXPECT_EQ (e.selector.getBounds(), scaled (150, 10, 40, 20));
        EXPECT_EQ (e.group.getBounds(), scaled (10, 50, 120, 30));
        EXPECT_EQ (e.bypass.getBounds(), scaled (150, 50, 40, 30));
        // The group's 120 px splits into three 40 px buttons, so the third starts at x 80 within
        // the group.
        EXPECT_EQ (e.group.buttons[2]->getBounds(), scaled (80, 0, 40, 30)) << "a third of the group";
    }
    EXPECT_FALSE (e.readout.isVisible());
}

struct ScaleCase
{
    const char* name;
    // Multiplies the editor's design size.
    int editorFactor;
    // The display density handed to the snapshot.
    float snapshotScale;
    // Whether the 2x colour set is expected.
    bool expect2x;
};
// Prints only the name, so a failing case is shown by its name.
void PrintTo (const ScaleCase& c, std::ostream* os) { *os << c.name; }
std::string scaleCaseName (const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; }

class KitWidgetsEditorScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P (KitWidgetsEditorScale, ArtResolutionFollowsUiScaleTimesDensity)
{
    const auto& c = GetParam();
    FakeArtTable art;
    addWidgetArt (art);
    Rig rig (art.source());
    auto& e = *rig.editor;
    e.setSize (200 * c.editorFactor, 100 * c.editorFactor);
    e.lamp.setState (kt::Lamp::State::good, "on");

    const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, c.snapshotScale);
    // k maps design coordinates to snapshot pixels: for HalfAgainDisplay k = 1.5, so probe (12,
    // 12) reads pixel (18, 18).
    const float k = static_cast<float> (c.editorFactor) * c.snapshotScale;
    const auto probe = [&] (float x, float y) { return image.getPixelAt (juce::roundToInt (x * k), juce::roundToInt (y * k)); };
    const auto cell = [&] (int i) { return support::cellColour (i + (c.expect2x ? at2x : 0)); };

    // The lamp strip has three frames, and the good state is frame 2.
    EXPECT_EQ (probe (12, 12), cell (2)) << "lamp: frame of the good state";
    EXPECT_EQ (probe (42, 12), cell (0)) << "lane: bezel";
    EXPECT_EQ (probe (152, 12), cell (1)) << "selector: frame of item 1";
    EXPECT_EQ (probe (12, 52), cell (0)) << "group: unlit button";
    // The group starts at x 10 with 40 px buttons, so x 52 falls inside the second button.
    EXPECT_EQ (probe (52, 52), cell (1)) << "group: lit button (the default choice)";
    EXPECT_EQ (probe (152, 52), cell (0)) << "art button";
}

INSTANTIATE_TEST_SUITE_P (Scales, KitWidgetsEditorScale,
                          ::testing::Values (ScaleCase { "DesignSize", 1, 1.0f, false },
                                             ScaleCase { "DoubleEditor", 2, 1.0f, true },
                                             ScaleCase { "DenseDisplay", 1, 2.0f, true },
                                             ScaleCase { "HalfAgainDisplay", 1, 1.5f, true }),
                          scaleCaseName);

TEST (KitWidgetsEditor, WithoutArtEveryWidgetDrawsItsPlainForm)
{
    FakeArtTable art;
    // The table holds the layout only, with no PNGs and no readout entry, so each widget falls
    // back to its drawn form.
    art.json ("art_json", R"({"layout": {"lamp": [10, 10, 20, 20], "lane": [40, 10, 100, 20], "selector": [150, 10, 40, 20],
                                         "group": [10, 50, 120, 30], "bypass": [150, 50, 40, 30]}})");
    Rig rig (art.source());
    auto& e = *rig.editor;
    EXPECT_FALSE (e.selector.hasArt());
    EXPECT_EQ (e.selector.findColour (juce::ComboBox::textColourId), kt::colours::text);

    const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (20, 20), kt::colours::outline) << "vector lamp, off";
    EXPECT_EQ (image.getPixelAt (45, 20), kt::colours::background.darker (0.4f)) << "lane box";
    // Pixel (20, 55) lies in the group's first button, which is unlit.
    EXPECT_EQ (image.getPixelAt (20, 55), kt::colours::panel) << "kit look-and-feel button face";
    EXPECT_EQ (image.getPixelAt (52, 55), kt::colours::accent) << "lit choice";
}
} // namespace
