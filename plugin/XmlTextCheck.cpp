/*
 * Decides whether XML text is strict enough to hand to a parser. checkXmlText first rejects empty,
 * oversized or non-plain UTF-8 input, then runs a Reader that walks the bytes once with a single
 * cursor: an optional declaration, exactly one root element with quoted attributes and nested
 * child elements, and whitespace between tags. No character content is accepted anywhere, and
 * comments, instructions, DOCTYPE and CDATA are refused. Every Reader member that fails records
 * its fault through fail and returns false, and each caller passes that false straight up to
 * document, which returns the recorded fault.
 */
#include "XmlTextCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrin
{
const char* describe (XmlTextFault fault) noexcept
{
    switch (fault)
    {
        case XmlTextFault::none: return "no fault";
        case XmlTextFault::empty: return "empty";
        case XmlTextFault::tooLarge: return "too large";
        case XmlTextFault::invalidUtf8: return "not valid UTF-8 text";
        case XmlTextFault::tooDeep: return "nested too deeply";
        case XmlTextFault::instruction: return "a processing instruction, comment, DOCTYPE or CDATA section";
        case XmlTextFault::textOutsideMarkup: return "text outside the markup";
        case XmlTextFault::base64Attribute: return "a base64: attribute";
        case XmlTextFault::repeatedAttribute: return "an attribute given twice";
        case XmlTextFault::badReference: return "an unknown or malformed reference";
        case XmlTextFault::malformed: return "malformed XML";
    }
    // Reached only for a value outside the enumerators.
    return "malformed XML";
}

namespace
{
// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF, and no
// control characters (NUL included) other than tab, line feed and carriage return.
bool isPlainUtf8 (const unsigned char* s, size_t n) noexcept
{
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            // C0 controls other than tab, LF and CR are refused; 0x7F passes.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++i;
            continue;
        }

        size_t extra;
        uint32_t cp;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fall to the else: 0xC0 and 0xC1 can only begin
        // overlong forms, and 0xF5 and up would exceed U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1Fu; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0Fu; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07u; }
        else return false;

        // The lead byte needs extra continuation bytes after it: with i = n - 2 and extra = 2 only
        // one remains, and 2 <= 2 fails.
        if (n - i <= extra)
            return false; // cut off at the end
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }

        // Overlong forms decode below the smallest value of their length: E0 80 80 gives 0, under
        // 0x800, and is rejected.
        const uint32_t smallest = extra == 1 ? 0x80u : (extra == 2 ? 0x800u : 0x10000u);
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == ':' || c == '.' || c == '-';
}

int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader
{
public:
    Reader (const char* t, size_t n, XmlTextLimits l) : text (t), size (n), limits (l) {}

    XmlTextFault document()
    {
        // Only "<?xml" followed by whitespace or '?' counts as a declaration, so
        // "<?xml-stylesheet" falls through to element and is refused as an instruction.
        if (startsWith ("<?xml") && pos + 5 < size && (isSpace (text[pos + 5]) || text[pos + 5] == '?'))
        {
            if (! declaration())
                return fault;
        }

        skipSpace();
        if (! element())
            return fault;
        skipSpace();
        // Leftover input is classified: markup, a stray '<', or plain text.
        if (pos != size)
            return markupAt (pos) ? XmlTextFault::instruction
                                  : (text[pos] == '<' ? XmlTextFault::malformed : XmlTextFault::textOutsideMarkup);
        return XmlTextFault::none;
    }

private:
    const char* text;
    size_t size;
    XmlTextLimits limits;
    size_t pos = 0;
    // Holds the fault recorded by fail; document returns it once any member has returned false.
    XmlTextFault fault = XmlTextFault::malformed;

    bool fail (XmlTextFault f) noexcept
    {
        fault = f;
        return false;
    }

    bool atEnd() const noexcept { return pos >= size; }
    // Past the end this yields '\0', which cannot match real input because isPlainUtf8 has already
    // refused NUL bytes.
    char peek (size_t ahead = 0) const noexcept { return pos + ahead < size ? text[pos + ahead] : '\0'; }

    bool startsWith (const char* s) const noexcept
    {
        const size_t n = std::strlen (s);
        // size - pos cannot wrap, because every advance of pos is preceded by a check that the
        // bytes exist.
        return size - pos >= n && std::memcmp (text + pos, s, n) == 0;
    }

    // "<?", "<!" start something other than an element: an instruction, comment,
    // DOCTYPE or CDATA section.
    bool markupAt (size_t p) const noexcept
    {
        return p + 1 < size && text[p] == '<' && (text[p + 1] == '?' || text[p + 1] == '!');
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (text[pos]))
            ++pos;
    }

    bool name (std::string_view& out) noexcept
    {
        const size_t start = pos;
        while (! atEnd() && isNameChar (text[pos]))
            ++pos;
        if (pos == start)
            return fail (XmlTextFault::malformed);
        out = std::string_view (text + start, pos - start);
        return true;
    }

    // <?xml version="1.0" encoding="UTF-8"?>: pseudo-attributes with plain values.
    bool declaration() noexcept
    {
        // document has already confirmed that the five bytes of "<?xml" are present.
        pos += 5;
        for (;;)
        {
            const size_t before = pos;
            skipSpace();
            if (startsWith ("?>"))
            {
                pos += 2;
                return true;
            }
            // Whitespace must precede each pseudo-attribute, so version="1.0"encoding="UTF-8"
            // fails here.
            if (pos == before)
                return fail (XmlTextFault::malformed);

            std::string_view ignored;
            if (! name (ignored) || peek() != '=')
                return fail (XmlTextFault::malformed);
            ++pos;
            const char quote = peek();
            if (quote != '"' && quote != '\'')
                return fail (XmlTextFault::malformed);
            ++pos;
            while (! atEnd() && text[pos] != quote)
            {
                const char c = text[pos];
                // Declaration values may hold only letters, digits, '_', '.' and '-': no spaces,
                // colons or references.
                if (! (isNameChar (c) && c != ':'))
                    return fail (XmlTextFault::malformed);
                ++pos;
            }
            if (atEnd())
                return fail (XmlTextFault::malformed);
            ++pos;
        }
    }

    // One reference after '&' in an attribute value.
    bool reference() noexcept
    {
        ++pos;
        // Only the five predefined entities are accepted by name.
        for (const char* known : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (startsWith (known))
            {
                pos += std::strlen (known);
                return true;
            }

        if (peek() != '#')
            return fail (XmlTextFault::badReference);
        ++pos;

        const bool hex = peek() == 'x';
        if (hex)
            ++pos;

        uint32_t value = 0;
        int digits = 0;
        for (; ! atEnd() && text[pos] != ';'; ++pos)
        {
            const int d = hex ? hexValue (text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
            // JUCE's reader takes at most 8 hex or 12 decimal digits.
            if (d < 0 || ++digits > (hex ? 8 : 12))
                return fail (XmlTextFault::badReference);
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t> (d);
            // Capping value at 0x10FFFF after each digit keeps the next value * 16 + 15 well
            // inside uint32_t.
            if (value > 0x10FFFF)
                return fail (XmlTextFault::badReference);
        }
        // This rejects "&#;", "&#0;", surrogates and a reference that runs to the end without ';'.
        // A hex marker must be a lowercase 'x'.
        if (atEnd() || digits == 0 || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
            return fail (XmlTextFault::badReference);
        ++pos;
        return true;
    }

    bool attributeValue() noexcept
    {
        const char quote = peek();
        if (quote != '"' && quote != '\'')
            return fail (XmlTextFault::malformed);
        ++pos;
        while (! atEnd() && text[pos] != quote)
        {
            // A raw '<' is not allowed inside a value.
            if (text[pos] == '<')
                return fail (XmlTextFault::malformed);
            if (text[pos] == '&')
            {
                if (! reference())
                    return false;
                continue;
            }
            ++pos;
        }
        if (atEnd())
            return fail (XmlTextFault::malformed);
        ++pos;
        return true;
    }

    // A start tag after its '<' and name: attributes, then '>' or "/>".
    bool attributes (bool& empty) noexcept
    {
        // Names are collected and sorted after the tag ends, so any duplicate shows up as an
        // adjacent equal pair.
        std::vector<std::string_view> names;
        for (;;)
        {
            const size_t before = pos;
            skipSpace();
            if (startsWith ("/>"))
            {
                pos += 2;
                empty = true;
                break;
            }
            if (peek() == '>')
            {
                ++pos;
                empty = false;
                break;
            }
            // Attributes need whitespace before them, so <a b="1"c="2"> fails here; atEnd catches
            // a tag cut off by the end of the text.
            if (pos == before || atEnd())
                return fail (XmlTextFault::malformed);

            std::string_view attributeName;
            if (! name (attributeName))
                return false;
            // Any name beginning with "base64:" is refused.
            if (attributeName.substr (0, 7) == "base64:")
                return fail (XmlTextFault::base64Attribute);
            skipSpace();
            if (peek() != '=')
                return fail (XmlTextFault::malformed);
            ++pos;
            skipSpace();
            if (! attributeValue())
                return false;
            names.push_back (attributeName);
        }

        std::sort (names.begin(), names.end());
        if (std::adjacent_find (names.begin(), names.end()) != names.end())
            return fail (XmlTextFault::repeatedAttribute);
        return true;
    }

    // The root element with everything inside it; nesting is tracked on a list of open
    // names rather than by recursion.
    bool element() noexcept
    {
        // Each entry is the name of an element whose start tag has been read but not its end tag;
        // end tags must match the last entry.
        std::vector<std::string_view> open;
        for (;;)
        {
            // Only whitespace may separate tags, so any character content inside an element is
            // refused.
            if (peek() != '<')
                return fail (atEnd() ? XmlTextFault::malformed : XmlTextFault::textOutsideMarkup);
            if (markupAt (pos))
                return fail (XmlTextFault::instruction);

            if (peek (1) == '/')
            {
                // An end tag with nothing open, such as a document starting with "</a>", is
                // malformed.
                if (open.empty())
                    return fail (XmlTextFault::malformed);
                pos += 2;
                std::string_view closing;
                if (! name (closing))
                    return false;
                if (closing != open.back())
                    return fail (XmlTextFault::malformed);
                skipSpace();
                if (peek() != '>')
                    return fail (XmlTextFault::malformed);
                ++pos;
                open.pop_back();
            }
            else
            {
                ++pos;
                std::string_view tag;
                if (! name (tag))
                    return false;
                // Depth is checked before the attributes, and self-closing tags count too: the
                // root is depth 1, so a maxDepth of 8 allows seven levels below it.
                if (static_cast<int> (open.size()) + 1 > limits.maxDepth)
                    return fail (XmlTextFault::tooDeep);
                bool empty = false;
                if (! attributes (empty))
                    return false;
                if (! empty)
                    open.push_back (tag);
            }

            // The loop ends as soon as the root closes, or at once when the root is self-closing,
            // and leaves pos just after it for document's trailing check.
            if (open.empty())
                return true;
            skipSpace();
        }
    }
};
} // namespace

XmlTextFault checkXmlText (const char* text, size_t size, XmlTextLimits limits)
{
    if (text == nullptr || size == 0)
        return XmlTextFault::empty;
    // A size equal to maxBytes is already too large: a limit of 16384 accepts at most 16383 bytes.
    if (size >= limits.maxBytes)
        return XmlTextFault::tooLarge;
    if (! isPlainUtf8 (reinterpret_cast<const unsigned char*> (text), size))
        return XmlTextFault::invalidUtf8;

    return Reader (text, size, limits).document();
}
} // namespace kestrin
