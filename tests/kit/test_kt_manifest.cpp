// The layered art manifest and its typed readers.
#include "kt_ArtManifest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace
{
// The base layer for most tests. Its frame counts, glyph order and ±150 degree knob are the values
// a newer layer either overrides or falls through to.
const char* commonJson = R"({
  "_comment": ["kit defaults"],
  "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
  "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
  "knob": { "startDegrees": -150, "endDegrees": 150 }
})";

// Adds each text as a layer in the order given, so the last text is the newest layer.
kt::ArtManifest layered (std::initializer_list<std::string> texts)
{
    kt::ArtManifest m;
    for (auto& t : texts)
        m.addLayer (t.data(), static_cast<int> (t.size()));
    return m;
}

// Each value differs from the others, so any mix-up between fields shows in the four separate
// checks.
const juce::Rectangle<float> fallbackRect { 7.0f, 8.0f, 9.0f, 10.0f };
} // namespace

// Only a JSON object becomes a layer. Arrays, scalars, malformed text, empty text, a zero or
// negative size and a null pointer all leave the manifest with no layers.
TEST (ArtManifest, OnlyObjectsBecomeLayers)
{
    struct Case
    {
        const char* text;
        int size; // wholeText: the whole text
        int layers;
    };

    // A sentinel that no case uses as a real size. It means "measure the text with strlen".
    constexpr int wholeText = std::numeric_limits<int>::min();

    const Case cases[] = {
        { R"({"a": 1})", wholeText, 1 },
        { "{}", wholeText, 1 },
        { "[1, 2]", wholeText, 0 },
        { R"([{"a": 1}])", wholeText, 0 },
        { "42", wholeText, 0 },
        { R"("text")", wholeText, 0 },
        { "{ not json", wholeText, 0 },
        { "", wholeText, 0 },
        { R"({"a": 1})", 0, 0 },
        { R"({"a": 1})", -5, 0 },
        { R"({"a": 1}xxxx)", 8, 1 }, // only `size` bytes are read
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        kt::ArtManifest m;
        const auto size = c.size == wholeText ? static_cast<int> (std::strlen (c.text)) : c.size;
        m.addLayer (c.text, size);
        EXPECT_EQ (c.layers, m.layers.size());
    }

    kt::ArtManifest m;
    m.addLayer (nullptr, 10);
    EXPECT_TRUE (m.layers.isEmpty());
}

// A lookup walks a dotted path, and the newest layer that holds the whole path wins. A null value,
// or a non-object in place of knob, falls through to the older layer's -150. Empty segments, wrong
// letter case and unknown keys all give void.
TEST (ArtManifest, NewestLayerWinsKeyByKey)
{
    struct Case
    {
        const char* art;
        const char* path;
        juce::var expected; // void: absent
    };

    const Case cases[] = {
        { R"({"knob": {"startDegrees": 10}})", "knob.startDegrees", 10 },
        { R"({"knob": {"startDegrees": 10}})", "knob.endDegrees", 150 },
        { R"({"knob": {"startDegrees": null}})", "knob.startDegrees", -150 },
        { R"({"knob": 5})", "knob.startDegrees", -150 },
        { R"({"knob": [1, 2]})", "knob.startDegrees", -150 },
        { R"({"knob": "x"})", "knob.startDegrees", -150 },
        { R"({"knob": {"startDegrees": "wide"}})", "knob.startDegrees", "wide" },
        { R"({"knob": {"startDegrees": {"deep": 1}}})", "knob.startDegrees.deep", 1 },
        { R"({"knob": 5})", "knob", 5 },
        { "{}", "frames.lamp", 3 },
        { "{}", "frames..lamp", {} },
        { "{}", "frames.lamp.", {} },
        { "{}", "Frames.lamp", {} },
        { "{}", "frames.nothing", {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.art) + " " + c.path);
        const auto m = layered ({ commonJson, c.art });
        const auto value = m.lookup (c.path);

        if (c.expected.isVoid())
            EXPECT_TRUE (value.isVoid());
        else
            EXPECT_EQ (c.expected, value);
    }
}

// layout.<name> must be an array whose first four items are numbers. Any items after the fourth
// are ignored, and zero, negative and fractional values pass through unchanged. Fewer items, an
// object or null make hasRect false and return the fallback.
TEST (ArtManifest, RectReadsFourNumbers)
{
    struct Case
    {
        const char* entry;
        bool has;
        juce::Rectangle<float> expected;
    };

    const Case cases[] = {
        { "[510, 370, 44, 44]", true, { 510.0f, 370.0f, 44.0f, 44.0f } },
        { "[1, 2, 3, 4, 5]", true, { 1.0f, 2.0f, 3.0f, 4.0f } },
        { "[1.5, -2.25, 0, 0]", true, { 1.5f, -2.25f, 0.0f, 0.0f } },
        { "[0, 0, -10, -20]", true, { 0.0f, 0.0f, -10.0f, -20.0f } },
        { "[1, 2, 3]", false, fallbackRect },
        { "[]", false, fallbackRect },
        { "5", false, fallbackRect },
        { R"({"x": 1, "y": 2, "w": 3, "h": 4})", false, fallbackRect },
        { "null", false, fallbackRect },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        const auto m = layered ({ std::string (R"({"layout": {"box": )") + c.entry + "}}" });
        EXPECT_EQ (c.has, m.hasRect ("box"));
        const auto r = m.rect ("box", fallbackRect);
        EXPECT_FLOAT_EQ (c.expected.getX(), r.getX());
        EXPECT_FLOAT_EQ (c.expected.getY(), r.getY());
        EXPECT_FLOAT_EQ (c.expected.getWidth(), r.getWidth());
        EXPECT_FLOAT_EQ (c.expected.getHeight(), r.getHeight());
    }

    const auto m = layered ({ R"({"layout": {"box": [1, 2, 3, 4]}})" });
    EXPECT_FALSE (m.hasRect ("other"));
    EXPECT_EQ (fallbackRect, m.rect ("other", fallbackRect));
}

TEST (ArtManifest, NewerPartialRectDoesNotFallThrough)
{
    // The newer layer holds the path, so its unusable entry is what counts.
    const auto m = layered ({ R"({"layout": {"box": [1, 2, 3, 4]}})", R"({"layout": {"box": [9, 9]}})" });
    EXPECT_FALSE (m.hasRect ("box"));
    EXPECT_EQ (fallbackRect, m.rect ("box", fallbackRect));
}

// A count is truncated toward zero and raised to at least 1, so 2.9 gives 2 and -4 gives 1. An
// absent or null key returns the fallback as it is, even when that is 0 or negative.
TEST (ArtManifest, FramesAreAtLeastOne)
{
    struct Case
    {
        const char* value; // null: key absent
        int fallback, expected;
    };

    const Case cases[] = {
        { "3", 9, 3 }, { "0", 9, 1 }, { "-4", 9, 1 }, { "2.9", 9, 2 },
        { nullptr, 7, 7 }, { nullptr, 0, 0 }, { nullptr, -2, -2 }, { "null", 7, 7 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value == nullptr ? "(absent)" : c.value);
        const auto text = c.value == nullptr ? std::string ("{}") : std::string (R"({"frames": {"lamp": )") + c.value + "}}";
        EXPECT_EQ (c.expected, layered ({ text }).frames ("lamp", c.fallback));
    }
}

// A number is read as its text, so 42 gives "42". An empty string is a real value and does not
// fall back. With no layers, the fallback is returned.
TEST (ArtManifest, GlyphOrderAsText)
{
    EXPECT_EQ (juce::String ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"), layered ({ commonJson }).glyphOrder ("x"));
    EXPECT_EQ (juce::String ("0123456789.-+ "), layered ({}).glyphOrder ("0123456789.-+ "));
    EXPECT_EQ (juce::String ("42"), layered ({ R"({"glyphs": {"order": 42}})" }).glyphOrder ("x"));
    EXPECT_EQ (juce::String (""), layered ({ R"({"glyphs": {"order": ""}})" }).glyphOrder ("x"));
}

// Both startDegrees and endDegrees must resolve to a value, or the fallback range is returned.
// -150 degrees × pi/180 = -2.6179938. An end below the start comes back equal to the start, so 30
// and 10 give 30 degrees at both ends.
TEST (ArtManifest, KnobAnglesBothOrNeither)
{
    const juce::Range<float> fallback { -1.0f, 1.0f };
    constexpr float radiansPerDegree = 0.017453292f;

    struct Case
    {
        const char* knob;
        float start, end;
    };

    const Case cases[] = {
        { R"({"startDegrees": -127.28, "endDegrees": 102.57})", -2.2214551f, 1.7901841f },
        { R"({"startDegrees": -150, "endDegrees": 150})", -2.6179938f, 2.6179938f },
        { R"({"startDegrees": 30, "endDegrees": 10})", 30.0f * radiansPerDegree, 30.0f * radiansPerDegree },
        { R"({"startDegrees": 30})", -1.0f, 1.0f },
        { R"({"endDegrees": 30})", -1.0f, 1.0f },
        { R"({"startDegrees": 30, "endDegrees": null})", -1.0f, 1.0f },
        { R"({})", -1.0f, 1.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        const auto r = layered ({ std::string (R"({"knob": )") + c.knob + "}" }).knobAngles (fallback);
        EXPECT_FLOAT_EQ (c.start, r.getStart());
        EXPECT_FLOAT_EQ (c.end, r.getEnd());
    }

    // One key from each layer makes a pair.
    const auto mixed = layered ({ commonJson, R"({"knob": {"startDegrees": 0}})" }).knobAngles (fallback);
    EXPECT_FLOAT_EQ (0.0f, mixed.getStart());
    EXPECT_FLOAT_EQ (2.6179938f, mixed.getEnd());
}

// Width and height are both required and are truncated to integers, so 560.7 gives 560. A missing
// height returns the fallback.
TEST (ArtManifest, DesignSizeBothOrNeither)
{
    const juce::Point<int> fallback { 1, 2 };
    EXPECT_EQ (juce::Point<int> (560, 420), layered ({ R"({"design": {"width": 560, "height": 420}})" }).designSize (fallback));
    EXPECT_EQ (juce::Point<int> (560, 420), layered ({ R"({"design": {"width": 560.7, "height": 420.2}})" }).designSize (fallback));
    EXPECT_EQ (fallback, layered ({ R"({"design": {"width": 560}})" }).designSize (fallback));
    EXPECT_EQ (fallback, layered ({}).designSize (fallback));
}

TEST (ArtManifest, CopiesShareParsedLayers)
{
    const auto m = layered ({ commonJson });
    const auto copy = m;
    ASSERT_EQ (1, copy.layers.size());
    // The copy holds the same parsed object, not one parsed again, yet it still answers lookups.
    EXPECT_EQ (m.layers[0].getDynamicObject(), copy.layers[0].getDynamicObject());
    EXPECT_EQ (3, copy.frames ("lamp", 0));
}

// A manifest with no layers returns void from lookup and the given fallback from every typed
// reader.
TEST (ArtManifest, NoLayersAnswersEveryFallback)
{
    const kt::ArtManifest m;
    EXPECT_TRUE (m.lookup ("frames.lamp").isVoid());
    EXPECT_EQ (fallbackRect, m.rect ("logo", fallbackRect));
    EXPECT_FALSE (m.hasRect ("logo"));
    EXPECT_EQ (5, m.frames ("lamp", 5));
    EXPECT_EQ (juce::Range<float> (0.5f, 0.75f), m.knobAngles ({ 0.5f, 0.75f }));
}
