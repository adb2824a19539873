#pragma once

// A strict check of untrusted XML text (saved states, the Standalone's settings file)
// before JUCE's XML reader sees it. That reader loops forever on some processing
// instructions, recurses once per nested element, reads past the end of cut-off UTF-8
// and character references, and reads DOCTYPE entities from files; the value tree
// decodes "base64:" attributes with an unchecked size and keeps repeated attributes.
// The check accepts only the plain shape that JUCE's writer produces, so anything it
// lets through is read the same way as before.

#include <cstddef>

namespace kestrin
{
struct XmlTextLimits
{
    size_t maxBytes = 0; // the text must be shorter than this
    int maxDepth = 0;    // the root element is depth 1
};

enum class XmlTextFault
{
    none,
    empty,
    tooLarge,
    invalidUtf8,        // not UTF-8 to its last byte, or a NUL or control character
    tooDeep,
    instruction,        // a processing instruction or comment, or a DOCTYPE or CDATA section
    textOutsideMarkup,  // character data other than white space, anywhere
    base64Attribute,    // an attribute the value tree would decode as binary
    repeatedAttribute,
    badReference,       // an entity other than the five predefined or a character reference
    malformed,          // anything else that is not a well-formed element
};

const char* describe (XmlTextFault) noexcept;

// Whether text[0 .. size) is one XML element, optionally after an XML declaration at its
// very start, within the limits, in this plain form:
// - valid UTF-8 to its last byte, with no NUL and no control character but tab, line
//   feed and carriage return;
// - after the declaration no processing instruction, comment, DOCTYPE or CDATA;
// - no character data other than white space inside or around elements;
// - names of ASCII letters, digits and _ : . - only; every start tag closed by its
//   own end tag; attributes separated by white space, each given once, none whose
//   name starts with "base64:";
// - in attribute values only the references &amp; &lt; &gt; &quot; &apos; and
//   character references to a Unicode scalar value other than NUL.
XmlTextFault checkXmlText (const char* text, size_t size, XmlTextLimits limits);
} // namespace kestrin
