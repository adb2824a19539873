// The strict check of untrusted XML text: what JUCE's writer produces passes, everything
// that hangs, crashes or misleads JUCE's reader is refused, with the reason.

#include "CaseName.h"
#include "HostileStates.h"
#include "StateText.h"
#include "XmlTextCheck.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
using kestrin::XmlTextFault;

// The limits the engine's own state reading uses; the depth cases show their depth field is 8,
// since nested(7) passes and nested(8) is refused, and the size case pads the engine's text up to
// their byte count.
constexpr kestrin::XmlTextLimits limits = kestrin::stateText::limits;

// Passes a pointer and length rather than a C string, so a NUL inside the text, as in the
// NulInside case, reaches the check instead of ending the text there.
XmlTextFault check (const std::string& text, kestrin::XmlTextLimits l = limits)
{
    return kestrin::checkXmlText (text.data(), text.size(), l);
}

// One parameterised case: the text to judge and the reason the check must give for it, with none
// meaning accepted.
struct TextCase
{
    // Becomes the test's name through caseName, so it must be unique within an instantiation and
    // usable as a test name.
    const char* name;
    // Either a literal string or, through CaseText::generated, a text built only when text() is
    // called, as for the size-limit case.
    hostile::CaseText text;
    XmlTextFault fault;
};

// Lets gtest print only the case's name when it reports the parameter, instead of its possibly
// long text.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

class XmlText : public ::testing::TestWithParam<TextCase>
{
};

// Compares the described reasons rather than the enum values, so a failure shows both reasons in
// words; only the first 200 bytes of the text are printed with it.
TEST_P (XmlText, IsJudgedAsExpected)
{
    const auto& c = GetParam();
    const auto text = c.text.text();
    EXPECT_STREQ (kestrin::describe (check (text)), kestrin::describe (c.fault)) << text.substr (0, 200);
}

// Built once and shared by the cases below and by DepthAndSizeFollowTheLimits.
const std::string decl = hostile::declaration;
const std::string plain = hostile::plainState();

// Texts that must pass: both quote styles on the declaration, a bare declaration, whitespace
// inside tags and between lines, every predefined entity, character references up to U+10FFFF
// (&#65534; included), raw UTF-8, elements and attributes the engine does not use, and a value
// that begins with base64:.
INSTANTIATE_TEST_SUITE_P (
    Accepted, XmlText,
    ::testing::Values (
        TextCase { "EngineShape", plain, XmlTextFault::none },
        TextCase { "NoDeclaration", "<STATE noiseSeed=\"5\"><PARAM id=\"charge\" value=\"42.0\"/></STATE>", XmlTextFault::none },
        TextCase { "DeclarationInSingleQuotes", "<?xml version='1.0'?><STATE/>", XmlTextFault::none },
        TextCase { "BareDeclaration", "<?xml?><STATE/>", XmlTextFault::none },
        // JUCE's writer with its default format: line breaks and indentation.
        TextCase { "PrettyPrinted", decl + "\n\n<STATE noiseSeed=\"5\">\r\n  <PARAM id=\"charge\" value=\"42.0\"/>\n</STATE>\n", XmlTextFault::none },
        TextCase { "SpacesInTags", "<STATE  noiseSeed = '5' ><PARAM id=\"charge\" value=\"42\" /></STATE >", XmlTextFault::none },
        TextCase { "PredefinedReferences", "<STATE noiseSeed=\"&amp;&lt;&gt;&quot;&apos;\"/>", XmlTextFault::none },
        // What JUCE writes for tabs, line breaks, controls and anything beyond ASCII.
        TextCase { "CharacterReferences", "<STATE noiseSeed=\"&#9;&#10;&#1;&#233;&#xE9;&#x10FFFF;&#65534;\"/>", XmlTextFault::none },
        TextCase { "RawUtf8InAValue", "<STATE noiseSeed=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"/>", XmlTextFault::none },
        TextCase { "OtherElementsAndAttributes", "<STATE noiseSeed=\"5\" other=\"x\"><EXTRA a.b-c:d_e=\"1\"/><PARAM id=\"charge\" value=\"1\"/></STATE>", XmlTextFault::none },
        TextCase { "DepthAtTheLimit", hostile::nested (7), XmlTextFault::none },
        TextCase { "Base64InAValueOnly", "<STATE noiseSeed=\"base64:-1.\"/>", XmlTextFault::none }),
    caseName<TextCase>);

// Each case differs from an accepted text by one fault. A declaration is taken only at the very
// first byte, so one space before it turns it into an instruction fault, and a byte order mark
// counts as text outside markup. For AtTheSizeLimit, plain plus (maxBytes - plain.size()) spaces
// is exactly maxBytes bytes, which is refused because only shorter texts pass. ReferenceTooLong
// names U+0041 but uses nine digits, so the digit count alone refuses it.
INSTANTIATE_TEST_SUITE_P (
    Refused, XmlText,
    ::testing::Values (
        TextCase { "Empty", "", XmlTextFault::empty },
        TextCase { "OnlyADeclaration", decl, XmlTextFault::malformed },
        TextCase { "OnlySpace", " \n", XmlTextFault::malformed },
        TextCase { "AtTheSizeLimit", hostile::CaseText::generated ([] { return plain + std::string (limits.maxBytes - plain.size(), ' '); }), XmlTextFault::tooLarge },
        TextCase { "OneLevelTooDeep", hostile::nested (8), XmlTextFault::tooDeep },
        TextCase { "DeclarationAfterSpace", " " + plain, XmlTextFault::instruction },
        TextCase { "InstructionBeforeTheRoot", decl + "<?x?><STATE/>", XmlTextFault::instruction },
        TextCase { "XmlStylesheetInstruction", "<?xml-stylesheet href=\"a\"?><STATE/>", XmlTextFault::instruction },
        TextCase { "CommentBeforeTheRoot", decl + "<!-- x --><STATE/>", XmlTextFault::instruction },
        TextCase { "CommentInside", "<STATE><!-- x --></STATE>", XmlTextFault::instruction },
        TextCase { "InstructionAfterTheRoot", "<STATE/><?x?>", XmlTextFault::instruction },
        TextCase { "Doctype", decl + "<!DOCTYPE STATE SYSTEM \"/etc/passwd\"><STATE>&e;</STATE>", XmlTextFault::instruction },
        TextCase { "Cdata", "<STATE><![CDATA[x]]></STATE>", XmlTextFault::instruction },
        TextCase { "TextInside", "<STATE>x</STATE>", XmlTextFault::textOutsideMarkup },
        TextCase { "ReferenceInside", "<STATE>&#32;</STATE>", XmlTextFault::textOutsideMarkup },
        TextCase { "TextAfterTheRoot", "<STATE/>x", XmlTextFault::textOutsideMarkup },
        TextCase { "TextBeforeTheRoot", "x<STATE/>", XmlTextFault::textOutsideMarkup },
        TextCase { "ByteOrderMark", "\xEF\xBB\xBF<STATE/>", XmlTextFault::textOutsideMarkup },
        TextCase { "TwoRoots", "<STATE/><STATE/>", XmlTextFault::malformed },
        TextCase { "UnknownEntity", "<STATE a=\"&e;\"/>", XmlTextFault::badReference },
        TextCase { "BareAmpersand", "<STATE a=\"a & b\"/>", XmlTextFault::badReference },
        TextCase { "UpperCaseEntity", "<STATE a=\"&AMP;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceToNul", "<STATE a=\"&#0;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceToSurrogate", "<STATE a=\"&#xD800;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceBeyondUnicode", "<STATE a=\"&#x110000;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceWithoutDigits", "<STATE a=\"&#;&#x;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceWithALetter", "<STATE a=\"&#12a;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceTooLong", "<STATE a=\"&#x000000041;\"/>", XmlTextFault::badReference },
        TextCase { "ReferenceUnterminated", "<STATE a=\"&#65\"/>", XmlTextFault::badReference },
        TextCase { "LessThanInAValue", "<STATE a=\"<\"/>", XmlTextFault::malformed },
        TextCase { "UnterminatedValue", "<STATE a=\"1/>", XmlTextFault::malformed },
        TextCase { "UnquotedValue", "<STATE a=1/>", XmlTextFault::malformed },
        TextCase { "MissingEquals", "<STATE a \"1\"/>", XmlTextFault::malformed },
        TextCase { "AttributesWithoutSpace", "<STATE a=\"1\"b=\"2\"/>", XmlTextFault::malformed },
        TextCase { "NonAsciiName", "<STATE \xC3\xA9=\"1\"/>", XmlTextFault::malformed },
        TextCase { "MismatchedEndTag", "<STATE><PARAM></STATE></PARAM>", XmlTextFault::malformed },
        TextCase { "UnclosedRoot", "<STATE><PARAM/>", XmlTextFault::malformed },
        TextCase { "StrayEndTag", "</STATE>", XmlTextFault::malformed },
        TextCase { "NulInside", std::string ("<STATE a=\"1\0\"/>", 15), XmlTextFault::invalidUtf8 },
        TextCase { "ControlCharacter", "<STATE a=\"\x01\"/>", XmlTextFault::invalidUtf8 },
        TextCase { "OverlongUtf8", "<STATE a=\"\xC0\xAF\"/>", XmlTextFault::invalidUtf8 },
        TextCase { "Utf8Surrogate", "<STATE a=\"\xED\xA0\x80\"/>", XmlTextFault::invalidUtf8 },
        TextCase { "Utf8BeyondUnicode", "<STATE a=\"\xF4\x90\x80\x80\"/>", XmlTextFault::invalidUtf8 },
        TextCase { "LoneContinuationByte", "<STATE a=\"\x80\"/>", XmlTextFault::invalidUtf8 },
        TextCase { "Latin1Byte", "<STATE a=\"\xE9\"/>", XmlTextFault::invalidUtf8 }),
    caseName<TextCase>);

// The reproducers, one test each, refused for the reason that made them harmful (or, for
// the charge values, accepted: they are handled when the state is applied).
struct ReproducerFault
{
    // Must equal the name of one entry of hostile::reproducers(); the test looks the text up by
    // it.
    const char* name;
    // The reason expected from the text check alone, before any state is applied.
    XmlTextFault fault;
};

// Prints only the name, as for TextCase.
void PrintTo (const ReproducerFault& c, std::ostream* os) { *os << c.name; }

class Reproducer : public ::testing::TestWithParam<ReproducerFault>
{
};

// Searches the reproducers by name, so each expectation below stays tied to its text even if the
// list's order changes.
TEST_P (Reproducer, IsRefusedForItsFault)
{
    for (const auto& r : hostile::reproducers())
        if (std::string (r.name) == GetParam().name)
        {
            // Returns at the first match, so the failure below is reached only for a name that no
            // reproducer has.
            EXPECT_STREQ (kestrin::describe (check (r.text.text())), kestrin::describe (GetParam().fault));
            return;
        }
    // A misspelt or removed reproducer fails here instead of passing without any check.
    FAIL() << "no reproducer named " << GetParam().name;
}

// NestedThirtyThousandDeep expects tooLarge and NestedDeepWithinTheSize expects tooDeep, so this
// pair keeps the two reasons apart.
INSTANTIATE_TEST_SUITE_P (
    States, Reproducer,
    ::testing::Values (ReproducerFault { "InstructionThenText", XmlTextFault::instruction },
                       ReproducerFault { "NestedThirtyThousandDeep", XmlTextFault::tooLarge },
                       ReproducerFault { "NestedDeepWithinTheSize", XmlTextFault::tooDeep },
                       ReproducerFault { "Base64SizeMinusOne", XmlTextFault::base64Attribute },
                       ReproducerFault { "Base64SizeHuge", XmlTextFault::base64Attribute },
                       ReproducerFault { "CutOffUtf8AtTheEnd", XmlTextFault::invalidUtf8 },
                       ReproducerFault { "CutOffUtf8InAValue", XmlTextFault::invalidUtf8 },
                       ReproducerFault { "CharacterReferenceAtTheEnd", XmlTextFault::badReference },
                       ReproducerFault { "CharacterReferenceAfterTheRoot", XmlTextFault::textOutsideMarkup },
                       ReproducerFault { "SeedGivenTwice", XmlTextFault::repeatedAttribute },
                       ReproducerFault { "ChargeGivenTwice", XmlTextFault::repeatedAttribute },
                       ReproducerFault { "HundredThousandAttributes", XmlTextFault::tooLarge },
                       ReproducerFault { "ChargeNaN", XmlTextFault::none },
                       ReproducerFault { "ChargeNotANumber", XmlTextFault::none },
                       ReproducerFault { "ChargeExponentOverflows", XmlTextFault::none }),
    caseName<ReproducerFault>);

// 15 is the count of ReproducerFault entries above, so a reproducer added without an expected
// fault makes this fail.
TEST (XmlTextCheck, EveryReproducerHasAnExpectedFault)
{
    EXPECT_EQ (hostile::reproducers().size(), 15u);
}

// Whatever JUCE's writer makes of a tree that passed comes back through the check: the
// engine can always read what it saved.
TEST (XmlTextCheck, JucesWriterOutputPasses)
{
    // The root's name and the attribute names match what the engine's states use, so the written
    // text is shaped like a real state.
    juce::XmlElement root ("STATE");
    juce::String awkward;
    // Controls, tab, line feed, carriage return, DEL, U+FFFE and characters beyond U+FFFF, the
    // kinds that the CharacterReferences case shows JUCE writing as references.
    for (juce::juce_wchar c : { 1, 9, 10, 13, 31, 127, 233, 0x20AC, 0xFFFE, 0x1F600, 0x10FFFF })
        awkward += juce::String::charToString (c);
    // Adds the five characters that must be written as predefined entities.
    root.setAttribute ("noiseSeed", awkward + "&<>\"'");
    // A small double in a child element, so the writer's number form is checked as well as its
    // text escapes.
    root.createNewChildElement ("PARAM")->setAttribute ("value", 1.0e-7);
    // Single-line output, then JUCE's default format with line breaks and indentation, which the
    // PrettyPrinted case mirrors.
    for (const auto& format : { juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat() })
    {
        const auto text = root.toString (format).toStdString();
        EXPECT_EQ (check (text), XmlTextFault::none) << text;
    }
}

TEST (XmlTextCheck, DepthAndSizeFollowTheLimits)
{
    // Depth limit 31 lets nested(30) pass and limit 30 refuses it, so nested(n) passes only when
    // the limit exceeds n; the byte limit of 1 << 20 is set high so that only depth decides.
    EXPECT_EQ (check (hostile::nested (30), { 1 << 20, 31 }), XmlTextFault::none);
    EXPECT_EQ (check (hostile::nested (30), { 1 << 20, 30 }), XmlTextFault::tooDeep);
    // With maxBytes one above plain's length the text passes; at exactly its length it is
    // tooLarge, so the size rule is strictly less than maxBytes.
    EXPECT_EQ (check (plain, { plain.size() + 1, 8 }), XmlTextFault::none);
    EXPECT_EQ (check (plain, { plain.size(), 8 }), XmlTextFault::tooLarge);
}
} // namespace
