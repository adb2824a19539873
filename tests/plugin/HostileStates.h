#pragma once

// Damaged and crafted state texts that once hung, crashed or misled JUCE's XML reader and
// value tree, shared by the checker, engine and host tests. Plain std::string, so the
// LV2 host tests can use them without JUCE.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hostile
{
inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// The engine's own shape, with the charge given.
inline std::string plainState (const std::string& seed = "5", const std::string& charge = "42.0")
{
    return declaration + "<STATE noiseSeed=\"" + seed + "\"><PARAM id=\"charge\" value=\"" + charge + "\"/></STATE>";
}

// JUCE's binary envelope around a state's text: magic, little-endian count, the text, a zero.
inline std::string blob (const std::string& text)
{
    std::string b = "\x56\x43\x32\x21";
    const auto count = static_cast<uint32_t> (text.size());
    for (int i = 0; i < 4; ++i)
        b += static_cast<char> ((count >> (8 * i)) & 0xFF);
    return b + text + std::string (1, '\0');
}

inline std::string repeat (const std::string& s, size_t n)
{
    std::string out;
    out.reserve (s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

inline std::string nested (size_t depth)
{
    return "<STATE noiseSeed=\"5\">" + repeat ("<PARAM>", depth) + repeat ("</PARAM>", depth) + "</STATE>";
}

inline std::string manyAttributes (size_t count)
{
    std::string attributes;
    for (size_t i = 0; i < count; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";
    return "<STATE noiseSeed=\"5\"" + attributes + "><PARAM id=\"charge\" value=\"42.0\"/></STATE>";
}

// A test case's input text: written out, or for the huge ones (hundreds of kilobytes)
// made by a generator when the test runs. GoogleTest copies every row of a table several
// times while it registers the tests, in each of the hundreds of processes that test
// discovery starts, so a huge text in a row costs every test's start-up.
class CaseText
{
public:
    CaseText (std::string s) : literal (std::move (s)) {}
    CaseText (const char* s) : literal (s) {}

    static CaseText generated (std::function<std::string()> make)
    {
        CaseText t { std::string() };
        t.generator = std::move (make);
        return t;
    }

    std::string text() const { return generator ? generator() : literal; }

private:
    std::string literal;
    std::function<std::string()> generator;
};

enum class Outcome
{
    ignored,        // the state before the restore stays, bit for bit
    restoredAsFull, // restored, with the charge at its default 100
};

struct Reproducer
{
    const char* name; // also the test name
    CaseText text;
    Outcome outcome;
};

inline void PrintTo (const Reproducer& r, std::ostream* os) { *os << r.name; }

// Each row is an input that did harm before it was checked; the comment says what.
inline const std::vector<Reproducer>& reproducers()
{
    static const std::vector<Reproducer> rows {
        // JUCE's reader skips the instruction, meets the text, rolls back before the
        // instruction and skips it again, for ever.
        { "InstructionThenText", "<STATE noiseSeed=\"5\"><?x?>a<PARAM id=\"charge\" value=\"42.0\"/></STATE>", Outcome::ignored },
        // One recursion per element: a stack overflow.
        { "NestedThirtyThousandDeep", CaseText::generated ([] { return nested (30000); }), Outcome::ignored },
        // Small, but deeper than any state.
        { "NestedDeepWithinTheSize", nested (1000), Outcome::ignored },
        // The value tree decodes the attribute with its size prefix: -1 asks for 2^64 bytes.
        { "Base64SizeMinusOne", "<STATE noiseSeed=\"5\" base64:x=\"-1.A\"><PARAM id=\"charge\" value=\"42.0\"/></STATE>", Outcome::ignored },
        { "Base64SizeHuge", "<STATE noiseSeed=\"5\" base64:x=\"2147483647.A\"><PARAM id=\"charge\" value=\"42.0\"/></STATE>", Outcome::ignored },
        // Reads past the end of the text.
        { "CutOffUtf8AtTheEnd", plainState() + "\xE2\x82", Outcome::ignored },
        { "CutOffUtf8InAValue", declaration + "<STATE noiseSeed=\"\xE2\x82", Outcome::ignored },
        { "CharacterReferenceAtTheEnd", declaration + "<STATE noiseSeed=\"5\"><PARAM id=\"charge\" value=\"&#x41", Outcome::ignored },
        { "CharacterReferenceAfterTheRoot", plainState() + "&#x41", Outcome::ignored },
        // The first value runs, the last one is saved.
        { "SeedGivenTwice", "<STATE noiseSeed=\"1\" noiseSeed=\"2\"><PARAM id=\"charge\" value=\"42.0\"/></STATE>", Outcome::ignored },
        { "ChargeGivenTwice", "<STATE noiseSeed=\"5\"><PARAM id=\"charge\" value=\"10\" value=\"90\"/></STATE>", Outcome::ignored },
        // Quadratic in the attributes: 37 s.
        { "HundredThousandAttributes", CaseText::generated ([] { return manyAttributes (100000); }), Outcome::ignored },
        // NaN was kept, saved again, and set the Standalone's knob spinning.
        { "ChargeNaN", plainState ("5", "nan"), Outcome::restoredAsFull },
        // Read as 0: silence.
        { "ChargeNotANumber", plainState ("5", "abc"), Outcome::restoredAsFull },
        // JUCE's number reader overflows a signed int in the exponent and reads 0: silence.
        { "ChargeExponentOverflows", plainState ("5", "1e2147483648"), Outcome::restoredAsFull },
    };
    return rows;
}
} // namespace hostile
