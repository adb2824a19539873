// The generated resource index of this plug-in (KTArt) and the store built over it. What
// the index must hold is read from the art folders; the art check holds the files to
// the generator's table.
#include "kt_ArtStore.h"

#include <KTArt.h>
#include <KTArtHashes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Entry
{
    std::string identifier, fileName, folder;
    bool text;
    int width = 0, height = 0; // a picture's, from its PNG header
    bool alpha = false;
};

// The index's identifier for a file name: full stops become underscores, and anything
// but letters, digits and underscores goes.
std::string identifierOf (const std::string& fileName)
{
    std::string identifier;
    for (const char c : fileName)
        if (c == '.')
            identifier += '_';
        else if (std::isalnum (static_cast<unsigned char> (c)) || c == '_')
            identifier += c;
    return identifier;
}

// A PNG's size and whether it has an alpha channel, read from its IHDR chunk.
bool readPngHeader (const juce::File& file, Entry& e)
{
    juce::MemoryBlock head;
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.readIntoMemoryBlock (head, 26) != 26)
        return false;
    const auto* b = static_cast<const uint8_t*> (head.getData());
    if (std::memcmp (b, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp (b + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [b] (int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    e.width = bigEndian (16);
    e.height = bigEndian (20);
    e.alpha = (b[25] & 4) != 0; // colour types 4 and 6 carry alpha
    return true;
}

// Every art file in the order the index must hold them: the plug-in's folder, then the
// kit's, each in byte order of file name; the pictures' sizes from the files themselves.
std::vector<Entry> expectedEntries()
{
    std::vector<Entry> entries;
    for (const std::string folder : { "plugin", "common" })
    {
        const auto dir = juce::File (KESTRIN_SOURCE_DIR).getChildFile (folder).getChildFile ("art");
        std::vector<std::string> names;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, "*.png;*.json"))
            names.push_back (f.getFileName().toStdString());
        std::sort (names.begin(), names.end());

        for (const auto& name : names)
        {
            Entry e { identifierOf (name), name, folder, juce::File (name).hasFileExtension ("json") };
            if (! e.text && ! readPngHeader (dir.getChildFile (name), e))
                ADD_FAILURE() << name << " is not a PNG";
            entries.push_back (e);
        }
    }
    return entries;
}

// The pictures' base names, each with the largest scale it comes in.
std::map<std::string, int> pictureScales()
{
    std::map<std::string, int> scales;
    for (const auto& e : expectedEntries())
    {
        const auto at = e.fileName.find ('@');
        if (e.text || at == std::string::npos)
            continue;
        auto& largest = scales[e.fileName.substr (0, at)];
        largest = std::max (largest, e.fileName[at + 1] - '0');
    }
    return scales;
}

juce::File artFile (const Entry& e)
{
    return juce::File (KESTRIN_SOURCE_DIR).getChildFile (e.folder).getChildFile ("art").getChildFile (e.fileName);
}

// The lookup's hash: 31 h + c over the bytes taken as signed chars, modulo 2^32.
uint32_t resourceHash (const char* s)
{
    uint32_t h = 0;

    for (; *s != 0; ++s)
        h = 31u * h + static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*s)));

    return h;
}

kt::ArtSource realTable()
{
    return { KTArt::namedResourceList, KTArt::namedResourceListSize, KTArt::getNamedResource };
}
} // namespace

TEST (ResourceIndex, ListsEveryFileInFolderOrder)
{
    const auto expected = expectedEntries();
    ASSERT_FALSE (expected.empty());
    ASSERT_EQ (static_cast<int> (expected.size()), KTArt::namedResourceListSize);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].fileName);
        EXPECT_STREQ (expected[i].identifier.c_str(), KTArt::namedResourceList[i]);
        EXPECT_STREQ (expected[i].fileName.c_str(), KTArt::originalFilenames[i]);
    }
}

TEST (ResourceIndex, HoldsEachFileExactlyWithTrailingZeros)
{
    for (auto& e : expectedEntries())
    {
        SCOPED_TRACE (e.fileName);
        juce::MemoryBlock file;
        ASSERT_TRUE (artFile (e).loadFileAsData (file));

        int size = -1;
        auto* data = KTArt::getNamedResource (e.identifier.c_str(), size);
        ASSERT_NE (nullptr, data);
        ASSERT_EQ (static_cast<int> (file.getSize()), size);
        EXPECT_EQ (0, std::memcmp (file.getData(), data, file.getSize()));

        // Text gets one terminating zero, binary data two; neither is counted.
        EXPECT_EQ (0, data[size]);
        if (! e.text)
        {
            EXPECT_EQ (0, data[size + 1]);
        }
    }
}

// Another text with the same hash: one byte raised by 1 and the next lowered by 31.
std::string hashTwin (const std::string& identifier)
{
    auto twin = identifier;
    for (size_t i = twin.size() - 1; i-- > 0;)
        if (twin[i] < 126 && twin[i + 1] - 31 >= 33)
        {
            ++twin[i];
            twin[i + 1] = static_cast<char> (twin[i + 1] - 31);
            break;
        }
    return twin;
}

// The configure step refuses two art files whose identifiers share a lookup hash; it
// computes the hash itself, so its hash, the rule above and the generated lookup must
// be one. The lookup goes by the hash alone: a twin under the rule finds the same entry.
TEST (ResourceIndex, ConfigureStepHashesAreTheLookups)
{
    EXPECT_EQ (96354u, resourceHash ("abc"));
    ASSERT_EQ (static_cast<int> (std::size (ktArtHashes)), KTArt::namedResourceListSize);

    std::set<uint32_t> hashes;
    for (int i = 0; i < KTArt::namedResourceListSize; ++i)
    {
        const std::string identifier = KTArt::namedResourceList[i];
        SCOPED_TRACE (identifier);
        EXPECT_EQ (identifier, ktArtHashes[i].identifier);
        EXPECT_EQ (resourceHash (identifier.c_str()), ktArtHashes[i].hash);
        hashes.insert (ktArtHashes[i].hash);

        const auto twin = hashTwin (identifier);
        ASSERT_NE (twin, identifier);
        ASSERT_EQ (resourceHash (twin.c_str()), resourceHash (identifier.c_str()));
        int size = 0, twinSize = -1;
        const auto* data = KTArt::getNamedResource (identifier.c_str(), size);
        ASSERT_NE (nullptr, data);
        EXPECT_EQ (data, KTArt::getNamedResource (twin.c_str(), twinSize)) << twin;
        EXPECT_EQ (size, twinSize);
    }
    EXPECT_EQ (hashes.size(), static_cast<size_t> (KTArt::namedResourceListSize));
}

TEST (ResourceIndex, LookupTakesBytesAsSignedChars)
{
    // "a" raised by 5 and "r" lowered by 155, to -41: the same hash only with signed bytes.
    const char twin[] = { 'f', static_cast<char> (-41), 't', '_', 'j', 's', 'o', 'n', 0 };
    ASSERT_EQ (resourceHash (twin), resourceHash ("art_json"));

    int size = 0, twinSize = 0;
    auto* data = KTArt::getNamedResource ("art_json", size);
    ASSERT_NE (nullptr, data);
    EXPECT_EQ (data, KTArt::getNamedResource (twin, twinSize));
    EXPECT_EQ (size, twinSize);
}

TEST (ResourceIndex, NullEmptyAndUnknownIdentifiersGiveNothing)
{
    for (const char* id : { static_cast<const char*> (nullptr), "", "nothing_png", "bag@2x.png", "Art_json" })
    {
        SCOPED_TRACE (id == nullptr ? "(null)" : id);
        int size = 123;
        EXPECT_EQ (nullptr, KTArt::getNamedResource (id, size));
        EXPECT_EQ (0, size);
    }
}

TEST (ResourceIndex, OriginalFilenameByExactIdentifier)
{
    EXPECT_STREQ ("bag@2x.png", KTArt::getNamedResourceOriginalFilename ("bag2x_png"));
    EXPECT_STREQ ("common.json", KTArt::getNamedResourceOriginalFilename ("common_json"));
    EXPECT_EQ (nullptr, KTArt::getNamedResourceOriginalFilename ("bSt_json"));
    EXPECT_EQ (nullptr, KTArt::getNamedResourceOriginalFilename ("Bag2x_png"));
}

TEST (ResourceIndex, EveryPictureDecodesAtItsSizeAndFormat)
{
    for (auto& e : expectedEntries())
    {
        if (e.text)
            continue;

        SCOPED_TRACE (e.fileName);
        int size = 0;
        auto* data = KTArt::getNamedResource (e.identifier.c_str(), size);
        ASSERT_NE (nullptr, data);
        EXPECT_EQ (0, std::memcmp (data, "\x89PNG\r\n\x1a\n", 8));

        auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (e.width, image.getWidth());
        EXPECT_EQ (e.height, image.getHeight());
        EXPECT_EQ (e.alpha ? juce::Image::ARGB : juce::Image::RGB, image.getFormat());
    }
}

TEST (ResourceIndex, ManifestsAreAsciiObjects)
{
    for (auto* id : { "art_json", "charset_json", "common_json" })
    {
        SCOPED_TRACE (id);
        int size = 0;
        auto* data = KTArt::getNamedResource (id, size);
        ASSERT_NE (nullptr, data);

        for (int i = 0; i < size; ++i)
            ASSERT_EQ (0, static_cast<unsigned char> (data[i]) & 0x80) << "byte " << i;

        // The template is never read; the two manifests must be usable layers.
        if (std::strcmp (id, "charset_json") != 0)
        {
            EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (data, size)).isObject());
        }
    }
}

TEST (RealArtStore, HoldsThisPluginsPiecesAndStandardPanelOnly)
{
    kt::ArtStore store (realTable());
    const auto scales = pictureScales();
    ASSERT_FALSE (scales.empty());
    EXPECT_EQ (scales.size(), store.images.size());

    for (const auto& [base, largest] : scales)
    {
        SCOPED_TRACE (base);
        auto* piece = store.find (base);
        ASSERT_NE (nullptr, piece);
        EXPECT_EQ (largest, piece->maxScale);
    }

    for (auto* absent : { "Panel", "knob", "backdrop", "charset", "common", "art", "bag2x", "" })
        EXPECT_EQ (nullptr, store.find (absent)) << absent;

    const auto skin = store.makeSkin();
    EXPECT_EQ (store.find ("panel"), skin.panel);
    EXPECT_NE (nullptr, skin.panel);

    for (auto* standard : { skin.knob, skin.toggle, skin.button, skin.lamp, skin.bezel,
                            skin.glyphs, skin.lettering, skin.selector })
        EXPECT_EQ (nullptr, standard);

    EXPECT_EQ (&store, skin.store);
    EXPECT_EQ (1.0f, skin.scale);
    EXPECT_EQ (store.find ("logo"), skin.art ("logo"));
}

TEST (RealArtStore, PluginManifestWinsOverKitDefaults)
{
    kt::ArtStore store (realTable());
    const auto& m = store.manifest;
    ASSERT_EQ (2, m.layers.size());

    const auto angles = m.knobAngles ({ 0.0f, 1.0f });
    EXPECT_FLOAT_EQ (-2.2214551f, angles.getStart());
    EXPECT_FLOAT_EQ (1.7901841f, angles.getEnd());

    EXPECT_EQ (juce::String ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"), m.glyphOrder ({}));
    EXPECT_EQ (3, m.frames ("lamp", 9));
    EXPECT_EQ (7, m.frames ("knob", 7));
    EXPECT_EQ (juce::Rectangle<float> (510.0f, 370.0f, 44.0f, 44.0f), m.rect ("logo", {}));
    EXPECT_TRUE (m.hasRect ("content"));
    EXPECT_EQ (juce::Point<int> (560, 420), m.designSize ({}));
}
