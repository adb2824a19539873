#include "SettingsFileCheck.h"

#include "StateText.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace kestrin::settingsFile
{
namespace
{
// The saved state in JUCE's text form of a memory block, which is decoded to a block of
// the size its text gives.
juce::String blockTextProblem (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    const auto utf8 = text.toRawUTF8();
    const auto fault = stateText::checkBlockText (utf8, std::strlen (utf8));
    return fault == stateText::BlockTextFault::none ? juce::String() : juce::String (stateText::describe (fault));
}

juce::String textProblem (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    const auto fault = checkXmlText (utf8, std::strlen (utf8), limits);
    return fault == XmlTextFault::none ? juce::String() : juce::String (describe (fault));
}
} // namespace

juce::String problem (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? juce::String() : juce::String ("it cannot be examined");
    // A FIFO or a device would block or never end.
    if (! S_ISREG (info.st_mode))
        return "it is not a regular file";
    if (static_cast<uint64_t> (info.st_size) >= limits.maxBytes)
        return "it is too large";

    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return "it cannot be opened";
        in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (limits.maxBytes));
    }

    // JUCE's file reader skips a UTF-8 byte-order mark at the very start, so the check does.
    const auto* start = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (size >= 3 && std::memcmp (start, "\xEF\xBB\xBF", 3) == 0)
    {
        start += 3;
        size -= 3;
    }

    const auto fault = checkXmlText (start, size, limits);
    if (fault != XmlTextFault::none)
        return describe (fault);

    const auto text = juce::String::fromUTF8 (start, static_cast<int> (size));
    const auto root = juce::parseXML (text);
    // JUCE first reads only the root's start tag, from the first 8 kB of the file: one
    // elsewhere could be cut in the middle of a reference.
    if (root == nullptr || root->getTagName() != "PROPERTIES" || root->getNumAttributes() != 0
        || text.indexOf ("<PROPERTIES") > 1024)
        return "it is not a settings file";

    for (const auto* value : root->getChildIterator())
    {
        const auto name = value->getStringAttribute ("name");
        // The value as JUCE will hold it: an element inside, as text, or the "val".
        const auto* inner = value->getFirstChildElement();
        const auto val = inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                          : value->getStringAttribute ("val");
        // JUCE parses any value that starts like XML, at every save and when it reads the
        // audio set-up back.
        if (val.trimStart().startsWithChar ('<'))
            if (const auto why = textProblem (val); why.isNotEmpty())
                return "the value \"" + name + "\" holds " + why;
        // The saved state is decoded to a block of the size its text gives.
        if (name == "filterState")
            if (const auto why = blockTextProblem (val); why.isNotEmpty())
                return "the saved state cannot be decoded: " + why;
    }
    return {};
}

juce::File setAside (const juce::File& file)
{
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling();
    return file.moveFileTo (aside) ? aside : juce::File();
}
} // namespace kestrin::settingsFile
