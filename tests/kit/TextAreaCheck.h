#pragma once

// Pins where a widget lays out one line of text: the glyphs it drew must stand where JUCE
// lays the same text out in the expected area. The text is long enough to be cut at that
// width, so the area's width shows in how many glyphs fit, its edges in their positions.

#include "RecordingContext.h"

#include <gtest/gtest.h>

namespace kittest
{
inline void expectTextLaidOutIn (RecordingContext& context, const juce::Font& font, const juce::String& text,
                                 juce::Rectangle<float> area)
{
    const auto centred = juce::Justification::centred;
    const auto expected = textGlyphOrigins (font, text, area, centred);
    ASSERT_GT (expected.size(), 10u);
    ASSERT_LT (expected.size(), 200u) << "the text is cut";
    ASSERT_NE (expected.size(), textGlyphOrigins (font, text, area.reduced (20.0f, 0.0f), centred).size());
    ASSERT_NE (expected.size(), textGlyphOrigins (font, text, area.expanded (20.0f, 0.0f), centred).size());

    const auto origins = context.glyphOrigins();
    ASSERT_EQ (origins.size(), expected.size());
    for (size_t i = 0; i < origins.size(); ++i)
    {
        EXPECT_NEAR (origins[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR (origins[i].y, expected[i].y, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ (context.getFont().getHeight(), font.getHeight());
}
} // namespace kittest
