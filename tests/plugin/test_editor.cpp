// Kestrin's editor until the face exists: the frame with the Charge knob centred.
#include "EditorRig.h"
#include "PluginEditor.h"
#include "kt_Colours.h"

#include <gtest/gtest.h>

namespace
{
using Rig = support::EditorRig<KestrinProcessor, KestrinEditor>;

// Four sizes are tried. (700, 421) gives an odd leftover, so the integer halving in the centring
// is exercised. (900, 420) is wide, so the square must follow the shorter side.
TEST (KestrinEditorFrame, OpensAtTheDesignSizeWithTheKnobCentredInTheContentArea)
{
    Rig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 560, 420));
    EXPECT_EQ (e.designWidth, 560);
    EXPECT_EQ (e.designHeight, 420);
    EXPECT_TRUE (e.isResizable());
    EXPECT_EQ (e.knob.getParentComponent(), &e);
    EXPECT_TRUE (e.knob.isVisible());
    EXPECT_FALSE (e.knob.artMode());

    for (const auto size : { juce::Point<int> (560, 420), juce::Point<int> (700, 421), juce::Point<int> (1120, 840),
                             juce::Point<int> (900, 420) })
    {
        e.setSize (size.x, size.y);
        const auto a = e.getContentArea();
        // The knob is the largest square in the content area, centred on both axes. For a 300 by
        // 200 area, the side is 200 and the x offset is (300 - 200) / 2 = 50. Integer division
        // drops an odd pixel on the right or bottom.
        const int s = juce::jmin (a.getWidth(), a.getHeight());
        EXPECT_EQ (e.knob.getBounds(),
                   juce::Rectangle<int> (a.getX() + (a.getWidth() - s) / 2, a.getY() + (a.getHeight() - s) / 2, s, s));
        EXPECT_TRUE (e.getDesignArea().contains (e.knob.getBounds()));
    }
}

TEST (KestrinEditorFrame, KnobTextBoxTakesTheKitLook)
{
    Rig rig;
    // The slider's first child is taken as its text box. If that child is not a Label, the cast
    // gives null and ASSERT_NE stops the test before it is dereferenced.
    auto* box = dynamic_cast<juce::Label*> (rig.editor->knob.slider.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), kt::colours::text);
}
} // namespace
