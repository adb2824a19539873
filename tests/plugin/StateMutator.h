#pragma once

// Seeded mutations of real saved states, as damage and crafting would make them:
// truncations, byte flips, numbers replaced by NaN, infinities, huge, negative and hex
// values, long seeds, odd roots, deep nesting, repeated attributes and elements, stray
// markup, and a damaged envelope. Plain std::string, for the tests and the fuzz target.

#include "HostileStates.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace mutation
{
class Mutator
{
public:
    explicit Mutator (uint32_t seed) : rng (seed) {}

    // A blob of one to three mutations of a state's XML text, in JUCE's envelope; now and
    // then the envelope itself is damaged too.
    std::string blob (std::string text)
    {
        for (int i = 0, n = 1 + pick (3); i < n; ++i)
            text = once (std::move (text));
        auto b = hostile::blob (text);
        return pick (8) == 0 ? envelope (std::move (b)) : b;
    }

private:
    std::mt19937 rng;

    int pick (int n) { return static_cast<int> (rng() % static_cast<uint32_t> (n)); }
    size_t position (const std::string& s) { return s.empty() ? 0 : rng() % (s.size() + 1); }

    static const std::vector<std::string>& numbers()
    {
        static const std::vector<std::string> n {
            "nan", "-nan", "NaN", "inf", "-inf", "Infinity", "1e39", "-1e39", "1e308", "1e309", "-5", "-0",
            "4.9e-324", "0x7fffffff", "0x1p3", "99999999999999999999999", "-18446744073709551616", "",
            " 42 ", "42abc", "1e", ".", "+", "100.00000001", "3.4028235e38",
        };
        return n;
    }

    static const std::vector<std::string>& markup()
    {
        static const std::vector<std::string> m {
            "<?x?>", "<?x?>a", "<!--x-->", "&#x41", "&#x41;", "&#0;", "&#xD800;", "&", "&amp", "&foo;", "<![CDATA[x]]>",
            "<!DOCTYPE a>", "\xE2\x82", "\xC0\xAF", "\xFF", std::string (1, '\0'), "\x01", "<", ">", "\"", "'", "/>",
            "</STATE>", "<PARAM/>", " base64:x=\"-1.A\"", " base64:y=\"2147483647.\"", " noiseSeed=\"9\"",
        };
        return m;
    }

    // The value of the n-th attribute called `name`, as start and length, if any.
    static bool findValue (const std::string& s, const std::string& name, size_t& start, size_t& length)
    {
        const auto at = s.find (" " + name + "=\"");
        if (at == std::string::npos)
            return false;
        start = at + name.size() + 3;
        const auto end = s.find ('"', start);
        if (end == std::string::npos)
            return false;
        length = end - start;
        return true;
    }

    std::string replaceValue (std::string s, const std::string& name, const std::string& with)
    {
        size_t start = 0, length = 0;
        if (findValue (s, name, start, length))
            s.replace (start, length, with);
        return s;
    }

    // The count field set to something else, or the blob cut short.
    std::string envelope (std::string b)
    {
        if (pick (3) == 0)
        {
            b.resize (static_cast<size_t> (pick (static_cast<int> (b.size()) + 1)));
            return b;
        }
        const uint32_t counts[] = { 0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1u, static_cast<uint32_t> (b.size() - 8), static_cast<uint32_t> (b.size()) };
        const auto c = counts[pick (7)];
        for (int i = 0; i < 4; ++i)
            b[static_cast<size_t> (4 + i)] = static_cast<char> ((c >> (8 * i)) & 0xFF);
        return b;
    }

    std::string once (std::string s)
    {
        switch (pick (11))
        {
            case 0: // truncation
                s.resize (position (s));
                return s;
            case 1: // byte flips
                for (int i = 0, n = 1 + pick (4); i < n && ! s.empty(); ++i)
                    s[rng() % s.size()] ^= static_cast<char> (1u << pick (8));
                return s;
            case 2: // a number replaced
                return replaceValue (std::move (s), pick (2) == 0 ? "value" : "noiseSeed", numbers()[static_cast<size_t> (pick (static_cast<int> (numbers().size())))]);
            case 3: // a long seed
                return replaceValue (std::move (s), "noiseSeed", std::string (static_cast<size_t> (1 + pick (20000)), static_cast<char> ('0' + pick (10))));
            case 4: // odd roots
            {
                static const char* const roots[] = { "state", "sTaTe", "STATES", "PARAM", "S", "", "STATE:x", "1" };
                const auto root = std::string (roots[pick (8)]);
                for (const auto& tag : { std::string ("<STATE"), std::string ("</STATE") })
                    if (auto at = s.find (tag); at != std::string::npos)
                        s.replace (at, tag.size(), tag.substr (0, tag.size() - 5) + root);
                return s;
            }
            case 5: // deep nesting inside the root
            {
                const auto at = s.find ("<PARAM");
                if (at == std::string::npos)
                    return s;
                const int depth = 1 + pick (pick (2) == 0 ? 12 : 3000);
                std::string open, close;
                for (int i = 0; i < depth; ++i)
                {
                    open += "<N>";
                    close += "</N>";
                }
                s.insert (at, open + close);
                return s;
            }
            case 6: // an attribute given twice
            {
                static const char* const names[] = { "noiseSeed", "value", "id" };
                const std::string name = names[pick (3)];
                size_t start = 0, length = 0;
                if (findValue (s, name, start, length))
                    s.insert (start + length + 1, " " + name + "=\"" + s.substr (start, length) + "1\"");
                return s;
            }
            case 7: // an element given twice
            {
                const auto at = s.find ("<PARAM");
                const auto end = s.find ("/>", at);
                if (at != std::string::npos && end != std::string::npos)
                    s.insert (end + 2, s.substr (at, end + 2 - at));
                return s;
            }
            case 8: // stray markup anywhere
                s.insert (position (s), markup()[static_cast<size_t> (pick (static_cast<int> (markup().size())))]);
                return s;
            case 9: // a piece repeated
            {
                if (s.empty())
                    return s;
                const auto from = rng() % s.size();
                const auto length = std::min (s.size() - from, static_cast<size_t> (1 + pick (64)));
                const auto piece = s.substr (from, length);
                for (int i = 0, n = 1 + pick (8); i < n; ++i)
                    s.insert (from, piece);
                return s;
            }
            default: // many attributes
            {
                const auto at = s.find ("<STATE");
                if (at == std::string::npos)
                    return s;
                std::string attributes;
                for (int i = 0, n = 1 + pick (pick (4) == 0 ? 2500 : 30); i < n; ++i)
                    attributes += " a" + std::to_string (i) + "=\"" + std::to_string (pick (10)) + "\"";
                s.insert (at + 6, attributes);
                return s;
            }
        }
    }
};
} // namespace mutation
