/*
 * Unwraps a saved state's binary envelope and checks its text before JUCE's XML parser sees it,
 * and separately vets a blob's MemoryBlock text form. envelope locates the text; checkBlob and
 * readXml both pass it to checkXmlText with the shared limits, and readXml parses only when that
 * check returns none. checkBlockText checks the size prefix, the alphabet and the length before
 * JUCE would allocate a block.
 */
#include "StateText.h"

#include <algorithm>
#include <cstring>

namespace kestrin::stateText
{
namespace
{
constexpr uint32_t magic = 0x21324356;

struct Text
{
    const char* bytes = nullptr;
    size_t size = 0;
};

// The envelope as JUCE's getXmlFromBinary reads it.
bool envelope (const void* data, int sizeInBytes, Text& text)
{
    // Four bytes of magic and four of count come first, so at least one byte of text must follow.
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    // Bytes are assembled little-endian by hand, so the result does not depend on the host's byte
    // order.
    auto le32 = [bytes] (int at) {
        return static_cast<uint32_t> (bytes[at]) | (static_cast<uint32_t> (bytes[at + 1]) << 8)
               | (static_cast<uint32_t> (bytes[at + 2]) << 16) | (static_cast<uint32_t> (bytes[at + 3]) << 24);
    };
    if (le32 (0) != magic)
        return false;

    // Reading the count as signed turns any value of 2^31 or more into a negative one, which the
    // next test rejects.
    const auto count = static_cast<int32_t> (le32 (4));
    if (count <= 0)
        return false;

    text.bytes = static_cast<const char*> (data) + 8;
    // A count larger than the bytes present is clamped: a count of 100 in a 50-byte blob yields 42
    // bytes of text.
    text.size = static_cast<size_t> (std::min (count, sizeInBytes - 8));
    return true;
}
} // namespace

const char* describe (BlockTextFault fault) noexcept
{
    switch (fault)
    {
        case BlockTextFault::none:         return "nothing";
        case BlockTextFault::sizeNotPlain: return "its size is not a plain number";
        case BlockTextFault::tooLarge:     return "it is too large";
        case BlockTextFault::badCharacter: return "it holds characters outside its alphabet";
        case BlockTextFault::wrongLength:  return "its length does not match its size";
    }
    // Reached only for a value outside the enumerators.
    return "nothing";
}

BlockTextFault checkBlockText (const char* text, size_t size) noexcept
{
    if (text == nullptr)
        return BlockTextFault::sizeNotPlain;
    // Everything from the first NUL on is dropped, matching how JUCE reads the text.
    size = static_cast<size_t> (std::find (text, text + size, '\0') - text);

    // Nine digits at most: the size is read as a 32-bit int.
    size_t digits = 0;
    uint64_t blockSize = 0;
    // The loop can take a tenth digit, so the test below sees digits > 9 and rejects it; ten
    // digits stay far below uint64_t overflow.
    for (; digits < size && digits <= 9 && text[digits] >= '0' && text[digits] <= '9'; ++digits)
        blockSize = blockSize * 10 + static_cast<uint64_t> (text[digits] - '0');
    // digits == size means the digits ran to the end with no '.' after them.
    if (digits == 0 || digits > 9 || digits == size || text[digits] != '.')
        return BlockTextFault::sizeNotPlain;

    // A state blob holds its text, 8 bytes of header and a zero.
    if (blockSize >= limits.maxBytes + 9)
        return BlockTextFault::tooLarge;

    static constexpr char table[64] = { '.', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
                                        'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e',
                                        'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u',
                                        'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+' };
    const char* payload = text + digits + 1;
    const size_t length = size - digits - 1;
    for (size_t i = 0; i < length; ++i)
        if (std::memchr (table, payload[i], sizeof (table)) == nullptr)
            return BlockTextFault::badCharacter;
    // Each character carries six bits, so the length is the byte count times 8 over 6, rounded up:
    // 10 bytes are 80 bits, (80 + 5) / 6 = 14 characters.
    if (length != (blockSize * 8 + 5) / 6)
        return BlockTextFault::wrongLength;
    return BlockTextFault::none;
}

XmlTextFault checkBlob (const void* data, int sizeInBytes)
{
    Text text;
    if (! envelope (data, sizeInBytes, text))
        return XmlTextFault::malformed;
    return checkXmlText (text.bytes, text.size, limits);
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    Text text;
    if (! envelope (data, sizeInBytes, text) || checkXmlText (text.bytes, text.size, limits) != XmlTextFault::none)
        return nullptr;

    // text.size fits an int, since it never exceeds sizeInBytes - 8.
    return juce::parseXML (juce::String::fromUTF8 (text.bytes, static_cast<int> (text.size)));
}
} // namespace kestrin::stateText
