#include "StateText.h"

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
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    auto le32 = [bytes] (int at) {
        return static_cast<uint32_t> (bytes[at]) | (static_cast<uint32_t> (bytes[at + 1]) << 8)
               | (static_cast<uint32_t> (bytes[at + 2]) << 16) | (static_cast<uint32_t> (bytes[at + 3]) << 24);
    };
    if (le32 (0) != magic)
        return false;

    const auto count = static_cast<int32_t> (le32 (4));
    if (count <= 0)
        return false;

    text.bytes = static_cast<const char*> (data) + 8;
    text.size = static_cast<size_t> (std::min (count, sizeInBytes - 8));
    return true;
}
} // namespace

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

    return juce::parseXML (juce::String::fromUTF8 (text.bytes, static_cast<int> (text.size)));
}
} // namespace kestrin::stateText
