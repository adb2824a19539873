// The editor frame: design-area arithmetic, placement, the plain and the art-painted frame,
// the logo badge and the about panel.
#include "FakeArtTable.h"
#include "KitTestEditor.h"
#include "RealArt.h"
#include "TestImages.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"

#include <gtest/gtest.h>

using kittest::EditorRig;
using kittest::FrameEditor;
using support::FakeArtTable;

namespace
{
// The design size, the editor size set, and the design area and UI scale expected for it.
struct DesignCase
{
    int designW, designH, editorW, editorH;
    juce::Rectangle<int> area;
    float uiScale;
};

// The area is the design size scaled by the smaller of the two size ratios, centred. For example,
// 560x420 in 280x420 gives 0.5 and a 280x210 area at y 105. The UI scale is the area's width over
// the design width. A design side of zero or less makes the area the whole editor, and a
// non-positive design width makes the scale 1.
const DesignCase designCases[] = {
    { 560, 420, 560, 420, { 0, 0, 560, 420 }, 1.0f },
    { 560, 420, 1120, 840, { 0, 0, 1120, 840 }, 2.0f },
    { 560, 420, 600, 420, { 20, 0, 560, 420 }, 1.0f },
    // Centred on the integer centre: x = 350 - 561/2 = 70, not (700 - 561)/2 = 69.
    { 560, 420, 700, 421, { 70, 0, 561, 421 }, 561.0f / 560.0f },
    { 560, 420, 1121, 842, { 0, 1, 1121, 841 }, 1121.0f / 560.0f },
    { 560, 420, 280, 420, { 0, 105, 280, 210 }, 0.5f },
    { 560, 420, 561, 420, { 0, 0, 560, 420 }, 1.0f },
    { 0, 420, 300, 200, { 0, 0, 300, 200 }, 1.0f },
    { 560, 0, 300, 200, { 0, 0, 300, 200 }, 300.0f / 560.0f },
    { -5, -5, 300, 200, { 0, 0, 300, 200 }, 1.0f },
};

TEST (EditorFrame, DesignAreaAndUiScaleFollowTheEditorSize)
{
    for (const auto& c : designCases)
    {
        // A fresh rig for each case, so no layout state carries over between cases.
        EditorRig<FrameEditor> rig (c.designW, c.designH);
        rig.editor->setSize (c.editorW, c.editorH);
        SCOPED_TRACE (juce::String (c.designW) + "x" + juce::String (c.designH) + " in " + juce::String (c.editorW) + "x"
                      + juce::String (c.editorH));

        EXPECT_EQ (rig.editor->getDesignArea(), c.area);
        EXPECT_FLOAT_EQ (rig.editor->getUiScale(), c.uiScale);
        // The UI scale is also checked on the skin, not only on the editor.
        EXPECT_FLOAT_EQ (rig.editor->skin.scale, c.uiScale) << "resized copies the UI scale into the skin";
    }
}

// Construction leaves the editor at zero size with no layout run. setDefaultSize opens it at the
// design size, makes it resizable from that size up to 6000 on each side, and lays it out at least
// once.
TEST (EditorFrame, ConstructsWithoutSizeAndSetDefaultSizeOpensAtTheDesignSize)
{
    EditorRig<FrameEditor> rig (support::realArt(), 560, 420);
    auto& e = *rig.editor;
    EXPECT_EQ (e.getWidth(), 0);
    EXPECT_FLOAT_EQ (e.skin.scale, 1.0f);
    EXPECT_EQ (e.layouts, 0);
    EXPECT_TRUE (e.isOpaque());
    // The editor uses its own look-and-feel, and both it and the logo badge point at the editor's
    // skin.
    EXPECT_EQ (&e.getLookAndFeel(), &e.lookAndFeel);
    EXPECT_EQ (e.lookAndFeel.skin, &e.skin);
    EXPECT_EQ (e.logo.skin, &e.skin);

    e.setDefaultSize();
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 560, 420));
    EXPECT_TRUE (e.isResizable());
    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_EQ (e.getConstrainer()->getMinimumWidth(), 560);
    EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 420);
    EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 6000);
    EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 6000);
    EXPECT_GE (e.layouts, 1);
    EXPECT_EQ (e.lastContent, e.getContentArea());
}

// Manifest rectangles are in design units. Each number is scaled by the UI scale, offset by the
// design area's origin and rounded with halves to even: 0.5 to 0, 1.5 to 2, 2.5 to 2 and 3.5 to 4.
// A missing entry, or one with fewer than four numbers, yields the fallback instead.
TEST (EditorFrame, PlaceMapsManifestRectanglesWithRoundingHalvesToEven)
{
    FakeArtTable art;
    art.json ("art_json", R"({"layout": {"dial": [10, 20, 30, 40], "halves": [0.5, 1.5, 2.5, 3.5], "short": [1, 2, 3]}})");
    EditorRig<FrameEditor> rig (art.source(), 560, 420);
    auto& e = *rig.editor;

    e.setSize (560, 420);
    EXPECT_EQ (e.place ("halves", {}), juce::Rectangle<int> (0, 2, 2, 4));
    EXPECT_EQ (e.place ("missing", { 1, 2, 3, 4 }), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (e.place ("short", { 5, 6, 7, 8 }), juce::Rectangle<int> (5, 6, 7, 8));

    e.setSize (1120, 840);
    EXPECT_EQ (e.place ("dial", {}), juce::Rectangle<int> (20, 40, 60, 80));

    // dial × 561/560 gives roughly 10.02, 20.04, 30.05 and 40.07, which round to 10, 20, 30 and
    // 40; x then moves by 70.
    e.setSize (700, 421); // design area at x 70, u = 561/560
    EXPECT_EQ (e.place ("dial", {}), juce::Rectangle<int> (80, 20, 30, 40));

    // At scale 2 with the area starting at x 40, dial becomes (20 + 40, 40, 60, 80). An empty
    // fallback comes out as the bare area origin.
    e.setSize (1200, 840); // design area (40, 0, 1120, 840)
    EXPECT_EQ (e.place ("dial", {}), juce::Rectangle<int> (60, 40, 60, 80));
    EXPECT_EQ (e.place ("missing", {}), juce::Rectangle<int> (40, 0, 0, 0));
}

// One manifest layout, with or without panel art, at one editor size, and the content and logo
// areas expected.
struct AreaCase
{
    const char* label;
    bool panel;
    const char* layout; // the manifest's "layout" object
    int editorW, editorH;
    juce::Rectangle<int> content, logo;
};

// Without layout entries the content sits 12 in from the sides and bottom, and 42 from the top
// without panel art or 30 with it. The logo is a 24-pixel square 3 from the top and 12 from the
// right. All of these follow the design area's origin and scale, so the insets double at 2x.
const AreaCase areaCases[] = {
    { "plain", false, "{}", 560, 420, { 12, 42, 536, 366 }, { 524, 3, 24, 24 } },
    { "plain, wider", false, "{}", 600, 420, { 32, 42, 536, 366 }, { 544, 3, 24, 24 } },
    { "plain at 2x", false, "{}", 1120, 840, { 24, 84, 1072, 732 }, { 1048, 6, 48, 48 } },
    { "panel, no entries", true, "{}", 560, 420, { 12, 30, 536, 378 }, { 524, 3, 24, 24 } },
    { "panel, no entries, 2x", true, "{}", 1120, 840, { 24, 60, 1072, 756 }, { 1048, 6, 48, 48 } },
    { "panel with entries", true, R"({"content": [0, 0, 560, 420], "logo": [510, 370, 44, 44]})", 560, 420,
      { 0, 0, 560, 420 }, { 510, 370, 44, 44 } },
    { "panel with entries, 2x", true, R"({"content": [0, 0, 560, 420], "logo": [510, 370, 44, 44]})", 1120, 840,
      { 0, 0, 1120, 840 }, { 1020, 740, 88, 88 } },
    // The content entry counts without panel art; the logo entry only with it.
    { "entries, no panel", false, R"({"content": [5, 6, 100, 50], "logo": [510, 370, 44, 44]})", 560, 420,
      { 5, 6, 100, 50 }, { 524, 3, 24, 24 } },
    { "entry of three numbers", true, R"({"content": [5, 6, 100]})", 560, 420, { 12, 30, 536, 378 }, { 524, 3, 24, 24 } },
};

TEST (EditorFrame, ContentAndLogoAreasWithAndWithoutPanelArt)
{
    for (const auto& c : areaCases)
    {
        SCOPED_TRACE (c.label);
        FakeArtTable art;
        // Wraps the case's layout object in a manifest.
        art.json ("art_json", juce::String (R"({"layout": )") + c.layout + "}");
        if (c.panel)
            art.png ("panel1x_png", support::solid (56, 42, juce::Colours::red, juce::Image::RGB));
        EditorRig<FrameEditor> rig (art.source(), 560, 420);
        rig.editor->setSize (c.editorW, c.editorH);

        EXPECT_EQ (rig.editor->getContentArea(), c.content);
        EXPECT_EQ (rig.editor->lastContent, c.content);
        EXPECT_EQ (rig.editor->logoBounds(), c.logo);
    }
}

TEST (EditorFrame, BadgeShowsOnlyWithLogoArt)
{
    {
        EditorRig<FrameEditor> rig (560, 420);
        rig.editor->setSize (560, 420);
        EXPECT_FALSE (rig.editor->logo.isVisible());
        // The badge is a child of the editor from construction, hidden or not.
        EXPECT_EQ (rig.editor->logo.getParentComponent(), rig.editor.get());
        EXPECT_EQ (rig.editor->logo.getTitle(), "Corvane Audio");
        EXPECT_EQ (rig.editor->logo.getName(), "Corvane Audio");
    }
    {
        FakeArtTable art;
        // 2x logo art on its own is enough to show the badge.
        art.png ("logo2x_png", support::solid (48, 48, juce::Colours::red));
        EditorRig<FrameEditor> rig (art.source(), 560, 420);
        EXPECT_FALSE (rig.editor->logo.isVisible()) << "hidden until the first layout";
        rig.editor->setSize (560, 420);
        EXPECT_TRUE (rig.editor->logo.isVisible());
        EXPECT_EQ (rig.editor->logo.getBounds(), juce::Rectangle<int> (524, 3, 24, 24));
    }
}

// The plain frame: name in the title row, version in its box, the line under both.
TEST (EditorFrame, PlainFrameTitleRowVersionBoxAndLine)
{
    const auto background = kt::colours::background.getARGB();
    const auto outline = kt::colours::outline.getARGB();

    for (const bool withLogo : { false, true })
    {
        SCOPED_TRACE (withLogo ? "badge visible" : "badge hidden");
        FakeArtTable art;
        if (withLogo)
            art.png ("logo1x_png", support::blank (24, 24)); // transparent: the badge paints nothing visible
        EditorRig<FrameEditor> rig (art.source(), 560, 420);
        auto& e = *rig.editor;
        e.setSize (560, 420);

        // With the badge shown, the line stops at 518, which is 6 short of the badge at 524.
        // Without it, the line runs to the row's right edge at 548.
        const int lineEnd = withLogo ? 518 : 548;
        EXPECT_EQ (e.titleRow(), juce::Rectangle<int> (12, 0, 536, 30));
        EXPECT_EQ (e.versionBox(), juce::Rectangle<int> (12, 0, lineEnd - 12, 30));

        const auto image = rig.snapshot();
        // The line is one pixel tall at y 30 and spans x 12 up to lineEnd - 1; the pixels on every
        // side of it are background.
        EXPECT_EQ (image.getPixelAt (11, 30).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (12, 30).getARGB(), outline);
        EXPECT_EQ (image.getPixelAt (lineEnd - 1, 30).getARGB(), outline);
        EXPECT_EQ (image.getPixelAt (lineEnd, 30).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (300, 29).getARGB(), background);
        EXPECT_EQ (image.getPixelAt (300, 31).getARGB(), background);

        // The name starts at the row's left margin; the version ends at its box's right.
        int nameInk = 0, leftOfRow = 0, rightOfVersion = 0;
        // Counts non-background pixels in the 30-pixel title row: left of the margin, over the
        // first 88 pixels of the row, and right of the line's end.
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 12; ++x)
                leftOfRow += image.getPixelAt (x, y).getARGB() != background;
            for (int x = 12; x < 100; ++x)
                nameInk += image.getPixelAt (x, y).getARGB() != background;
            for (int x = lineEnd; x < 560; ++x)
                rightOfVersion += image.getPixelAt (x, y).getARGB() != background;
        }
        EXPECT_GT (nameInk, 20);
        EXPECT_EQ (leftOfRow, 0);
        EXPECT_EQ (rightOfVersion, 0);

        int versionInk = 0;
        // Version ink must lie in the 60 pixels ending at lineEnd, so the version is right-aligned
        // in its box.
        for (int y = 0; y < 30; ++y)
            for (int x = lineEnd - 60; x < lineEnd; ++x)
                versionInk += image.getPixelAt (x, y).getARGB() != background;
        EXPECT_GT (versionInk, 10);
    }
}

TEST (EditorFrame, PanelArtFillsTheDesignAreaAtTheResolutionOfThePixelScale)
{
    FakeArtTable art;
    art.png ("panel1x_png", support::solid (100, 80, juce::Colours::red, juce::Image::RGB))
        .png ("panel2x_png", support::solid (200, 160, juce::Colours::blue, juce::Image::RGB));
    EditorRig<FrameEditor> rig (art.source(), 100, 80);
    auto& e = *rig.editor;

    e.setSize (100, 80);
    auto image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (50, 40), juce::Colours::red);
    // A snapshot at scale 2 takes the 2x art even while the editor is at design size.
    EXPECT_EQ (rig.snapshot (2.0f).getPixelAt (100, 80), juce::Colours::blue) << "a density-2 screen takes 2x";

    // With a UI scale of 2 the blue 2x panel fills the area. The strips at x 49 and x 250, just
    // outside it, keep the background colour.
    e.setSize (300, 160); // design area (50, 0, 200, 160), u = 2
    image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (50, 0), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (249, 159), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (49, 80).getARGB(), kt::colours::background.getARGB());
    EXPECT_EQ (image.getPixelAt (250, 80).getARGB(), kt::colours::background.getARGB());
}

TEST (EditorFrame, LetteringGoesOverThePanel)
{
    auto lettering = support::blank (100, 80);
    // A yellow square on otherwise blank lettering, so lettering and panel can be told apart at
    // each pixel.
    lettering.clear ({ 10, 10, 20, 20 }, juce::Colours::yellow);
    FakeArtTable art;
    art.png ("panel1x_png", support::solid (100, 80, juce::Colours::red, juce::Image::RGB)).png ("lettering1x_png", lettering);
    EditorRig<FrameEditor> rig (art.source(), 100, 80);
    rig.editor->setSize (100, 80);

    const auto image = rig.snapshot();
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colours::red);
}

TEST (EditorFrame, BackdropTilesTheEditorAndDarkensOnlyBeyondTheDesignArea)
{
    const auto backdropColour = juce::Colour (0xff406080);
    FakeArtTable art;
    art.png ("panel1x_png", support::blank (100, 80)) // transparent, so the backdrop shows through
        .png ("backdrop1x_png", support::solid (16, 16, backdropColour, juce::Image::RGB));
    EditorRig<FrameEditor> rig (art.source(), 100, 80);
    auto& e = *rig.editor;

    e.setSize (100, 80);
    // While the design area fills the editor there is nothing outside it to darken.
    EXPECT_EQ (rig.snapshot().getPixelAt (0, 0), backdropColour) << "no vignette while the design area fills the editor";

    e.setSize (400, 80); // design area (150, 0, 100, 80): localR 204, areaR 64
    const auto image = rig.snapshot();
    // Inside the area, including its left edge, the backdrop is unchanged. The far corner is
    // darkened to between 60 % and 80 % of the backdrop's brightness.
    EXPECT_EQ (image.getPixelAt (200, 40), backdropColour);
    EXPECT_EQ (image.getPixelAt (150, 40), backdropColour);
    const auto corner = image.getPixelAt (0, 0);
    EXPECT_LT (corner.getBrightness(), backdropColour.getBrightness() * 0.8f);
    EXPECT_GT (corner.getBrightness(), backdropColour.getBrightness() * 0.6f);

    // Without backdrop art nothing is tiled and nothing darkened.
    FakeArtTable plain;
    plain.png ("panel1x_png", support::blank (100, 80));
    EditorRig<FrameEditor> other (plain.source(), 100, 80);
    other.editor->setSize (400, 80);
    const auto plainImage = other.snapshot();
    EXPECT_EQ (plainImage.getPixelAt (0, 0).getARGB(), kt::colours::background.getARGB());
    EXPECT_EQ (plainImage.getPixelAt (200, 40).getARGB(), kt::colours::background.getARGB());
}

// The same with a noisy test panel, so every pixel's value is checked.
TEST (EditorFrame, DoublePanelIsCopiedPixelForPixel)
{
    // The fixed seed makes the noise the same on every run. The alpha byte is forced opaque so
    // each pixel compares exactly against an RGB image.
    juce::Random random (7);
    auto noisy = [&random] (int w, int h) {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (random.nextInt()) | 0xff000000u));
        return image;
    };
    const auto panel2x = noisy (200, 160);
    FakeArtTable art;
    art.png ("panel1x_png", noisy (100, 80)).png ("panel2x_png", panel2x).png ("logo2x_png", support::solid (20, 20, juce::Colours::red))
        .json ("art_json", R"({"layout": {"logo": [80, 60, 10, 10]}})");
    EditorRig<FrameEditor> rig (art.source(), 100, 80);
    auto& e = *rig.editor;

    // At 200x160 the UI scale is 2, so the 2x panel is drawn unscaled. The logo entry (80, 60, 10,
    // 10) maps to (160, 120, 20, 20).
    e.setSize (200, 160);
    ASSERT_EQ (e.logo.getBounds(), juce::Rectangle<int> (160, 120, 20, 20));
    // Every pixel outside the badge must equal the 2x panel.
    EXPECT_EQ (support::countDifferences (rig.snapshot(), panel2x, e.logo.getBounds()), 0);
    EXPECT_GT (support::countDifferences (rig.snapshot(), panel2x), 0) << "the badge is drawn over the panel";

    e.setSize (100, 80);
    // Back at 1x, a snapshot at scale 2 yields the same 2x pixels; the badge bounds are doubled to
    // match that image.
    EXPECT_EQ (support::countDifferences (rig.snapshot (2.0f), panel2x, e.logo.getBounds() * 2), 0);
}

// With this plug-in's own art, which holds a panel and the logo: at twice the design
// size the frame is the 2x panel, pixel for pixel, everywhere but under the logo badge.
TEST (EditorFrame, RealArtFrameIsTheDoublePanelPixelForPixel)
{
    EditorRig<FrameEditor> rig (support::realArt(), 560, 420);
    auto& e = *rig.editor;
    ASSERT_NE (e.skin.panel, nullptr) << "the plug-in's art has lost its panel";

    const auto& panel2x = e.skin.panel->decode (2);
    ASSERT_TRUE (panel2x.isValid());
    // The 2x panel is exactly twice the 560x420 design size.
    ASSERT_EQ (panel2x.getBounds(), juce::Rectangle<int> (0, 0, 1120, 840));

    e.setSize (1120, 840);
    ASSERT_TRUE (e.logo.isVisible()) << "the plug-in's art has lost its logo";
    EXPECT_EQ (support::countDifferences (rig.snapshot(), panel2x, e.logo.getBounds()), 0);
    EXPECT_GT (support::countDifferences (rig.snapshot(), panel2x), 0) << "the badge is drawn over the panel";

    e.setSize (560, 420);
    EXPECT_EQ (support::countDifferences (rig.snapshot (2.0f), panel2x, e.logo.getBounds() * 2), 0) << "snapshot scale 2";
}

TEST (EditorFrame, AboutPanelOpensOnTheBadgeOnceAndComesBackAfterClose)
{
    FakeArtTable art;
    art.png ("logo1x_png", support::solid (24, 24, juce::Colours::red));
    EditorRig<FrameEditor> rig (art.source(), 560, 420);
    auto& e = *rig.editor;
    e.setSize (560, 420);
    // The about panel is created only when the badge is first clicked.
    ASSERT_EQ (e.about, nullptr);

    ASSERT_TRUE (e.logo.onClick != nullptr);
    e.logo.onClick();
    ASSERT_NE (e.about, nullptr);
    auto* panel = e.about.get();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), &e);
    // The last child is the front-most, so the panel covers the rest of the editor.
    EXPECT_EQ (e.getIndexOfChildComponent (panel), e.getNumChildComponents() - 1) << "on top";
    EXPECT_EQ (panel->getBounds(), e.getLocalBounds());

    panel->closeButton.onClick();
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), &e) << "Close only hides it";

    e.setSize (700, 500);
    // The hidden panel still follows the editor's size.
    EXPECT_EQ (panel->getBounds(), e.getLocalBounds()) << "kept at the editor's size while hidden";

    e.logo.onClick();
    // A second click reuses the existing panel rather than building a new one.
    EXPECT_EQ (e.about.get(), panel) << "the same panel";
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 700, 500));
}

TEST (AboutPanel, ShowsNameVersionMakerAndTheWebDomain)
{
    kt::EditorBase::AboutPanel panel;
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_EQ (panel.titleLabel.getText(), "Kestrin");
    EXPECT_EQ (panel.versionLabel.getText(), "Version 0.1.0");
    EXPECT_EQ (panel.taglineLabel.getText(), "Free, from Corvane Audio.");
    EXPECT_EQ (panel.webButton.getButtonText(), KT_WEB_DOMAIN);
    EXPECT_EQ (panel.webButton.getTitle(), juce::String ("Open ") + KT_WEB_DOMAIN);
    EXPECT_EQ (panel.closeButton.getButtonText(), "Close");
    // The title font is 26 high and bold; the version uses the dim text colour.
    EXPECT_FLOAT_EQ (panel.titleLabel.getFont().getHeight(), 26.0f);
    EXPECT_TRUE (panel.titleLabel.getFont().isBold());
    EXPECT_EQ (panel.versionLabel.findColour (juce::Label::textColourId), kt::colours::textDim);
    EXPECT_EQ (panel.taglineLabel.getJustificationType(), juce::Justification::centred);
}

struct AboutLayoutCase
{
    int w, h;
    juce::Rectangle<int> title, version, tagline, web, close;
};

// The column is 300 wide and centred. Its rows are 38, 28 and 28 high, then a gap of 12, a row of
// 28, a gap of 4 and a final row of 28: 166 in all. At 560x420 it starts at x (560 - 300) / 2 =
// 130 and y (420 - 166) / 2 = 127. At 20 wide the width clamps to 0 at x 12.
const AboutLayoutCase aboutLayouts[] = {
    { 560, 420, { 130, 127, 300, 38 }, { 130, 165, 300, 28 }, { 130, 193, 300, 28 }, { 130, 233, 300, 28 }, { 130, 265, 300, 28 } },
    // Narrower than 324: 12-pixel margins. Lower than 166: the column sticks out, top truncated toward zero.
    { 200, 165, { 12, 0, 176, 38 }, { 12, 38, 176, 28 }, { 12, 66, 176, 28 }, { 12, 106, 176, 28 }, { 12, 138, 176, 28 } },
    { 20, 300, { 12, 67, 0, 38 }, { 12, 105, 0, 28 }, { 12, 133, 0, 28 }, { 12, 173, 0, 28 }, { 12, 205, 0, 28 } },
};

TEST (AboutPanel, RowsSitInACentredColumn)
{
    for (const auto& c : aboutLayouts)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        kt::EditorBase::AboutPanel panel;
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.titleLabel.getBounds(), c.title);
        EXPECT_EQ (panel.versionLabel.getBounds(), c.version);
        EXPECT_EQ (panel.taglineLabel.getBounds(), c.tagline);
        EXPECT_EQ (panel.webButton.getBounds(), c.web);
        EXPECT_EQ (panel.closeButton.getBounds(), c.close);
    }
}

TEST (AboutPanel, PaintsBackgroundWithAnAccentStripOnTop)
{
    kt::EditorBase::AboutPanel panel;
    panel.setSize (400, 300);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    // The accent strip covers rows 0 to 2, and row 3 down to the bottom is background.
    EXPECT_EQ (image.getPixelAt (5, 0).getARGB(), kt::colours::accentSoft.getARGB());
    EXPECT_EQ (image.getPixelAt (5, 2).getARGB(), kt::colours::accentSoft.getARGB());
    EXPECT_EQ (image.getPixelAt (5, 3).getARGB(), kt::colours::background.getARGB());
    EXPECT_EQ (image.getPixelAt (5, 299).getARGB(), kt::colours::background.getARGB());
}

// The store is made in the constructor once the art table is filled. Members are destroyed in
// reverse order, so badge goes first, before the skin and store it relies on.
class LogoBadgeTest : public ::testing::Test
{
protected:
    LogoBadgeTest()
    {
        art.png ("logo1x_png", support::solid (44, 44, juce::Colours::red));
        store = std::make_unique<kt::ArtStore> (art.source());
        skin = store->makeSkin();
        badge.skin = &skin;
        badge.setSize (44, 44);
    }

    juce::Image paint (bool highlighted, bool down)
    {
        auto image = support::blank (44, 44);
        juce::Graphics g (image);
        badge.paintButton (g, highlighted, down);
        return image;
    }

    FakeArtTable art;
    std::unique_ptr<kt::ArtStore> store;
    kt::Skin skin;
    kt::EditorBase::LogoBadge badge { "Corvane Audio" };
};

TEST_F (LogoBadgeTest, PressedBadgeShrinksByFourPercentOfItsWidth)
{
    // 4 % of 44 is 1.76, so pixel 1 is covered only from 1.76 to 2, which is 0.24 of it. Pixel 42
    // is covered from 42 to 42.24.
    const auto image = paint (false, true);
    // Drawn into (1.76, 1.76, 40.48, 40.48): pixels 1 and 42 are a quarter covered.
    EXPECT_EQ (image.getPixelAt (0, 20).getAlpha(), 0);
    EXPECT_NEAR (image.getPixelAt (1, 20).getAlpha(), 0.24 * 255, 12);
    EXPECT_EQ (image.getPixelAt (2, 20).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (41, 20).getAlpha(), 255);
    EXPECT_NEAR (image.getPixelAt (42, 20).getAlpha(), 0.24 * 255, 12);
    EXPECT_EQ (image.getPixelAt (43, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 43).getAlpha(), 0);

    const auto up = paint (false, false);
    // Unpressed, the red art fills the badge to its corners.
    EXPECT_EQ (up.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (up.getPixelAt (43, 43), juce::Colours::red);
}

TEST_F (LogoBadgeTest, HoverTintsOnlyWhenNotPressed)
{
    const auto plain = paint (false, false);
    const auto hover = paint (true, false);
    // The logo is pure red, so a white tint raises its green channel at the centre.
    EXPECT_GT (hover.getPixelAt (22, 22).getGreen(), plain.getPixelAt (22, 22).getGreen()) << "white tint";
    EXPECT_EQ (hover.getPixelAt (0, 0), plain.getPixelAt (0, 0)) << "outside the ellipse";
    // When pressed, hovering adds no tint.
    EXPECT_EQ (support::countDifferences (paint (true, true), paint (false, true)), 0);
}

TEST (LogoBadge, DrawsNothingWithoutLogoArt)
{
    kt::EditorBase::LogoBadge badge ("Corvane Audio");
    badge.setSize (44, 44);
    // Only a null skin here; a skin with no logo art is checked below.
    for (const kt::Skin* skin : { static_cast<const kt::Skin*> (nullptr) })
    {
        badge.skin = skin;
        auto image = support::blank (44, 44);
        juce::Graphics g (image);
        badge.paintButton (g, true, false);
        EXPECT_FALSE (support::anyPixel (image));
    }

    FakeArtTable art;
    // The skin holds panel art but no logo art.
    art.png ("panel1x_png", support::solid (10, 10, juce::Colours::red));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();
    badge.skin = &skin;
    auto image = support::blank (44, 44);
    juce::Graphics g (image);
    badge.paintButton (g, true, false);
    EXPECT_FALSE (support::anyPixel (image)) << "no fallback drawing, no tint";
}
} // namespace
