// The generated resource index of this plug-in (KTArt) and the store built over it.
#include "kt_ArtStore.h"

#include <KTArt.h>
#include <KTArtHashes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace
{
struct Picture
{
    const char* base;
    const char* folder;
    int width, height; // at 1x; 2x and 3x listed below
    int width2, height2, width3, height3;
    bool alpha;
};

// Every picture of the index, in index order: plug-in folder, then kit folder.
const Picture pictures[] = {
    { "bag",            "plugin", 68, 135,   136, 270,   204, 405,   true },
    { "bagEmpty",       "plugin", 68, 135,   136, 270,   204, 405,   true },
    { "bagInk",         "plugin", 65, 133,   130, 266,   195, 399,   true },
    { "batteryFlat",    "plugin", 121, 83,   242, 166,   363, 249,   true },
    { "batteryFull",    "plugin", 121, 83,   242, 166,   363, 249,   true },
    { "batteryHalf",    "plugin", 121, 83,   242, 166,   363, 249,   true },
    { "boss",           "plugin", 18, 19,    36, 38,     54, 57,     true },
    { "lampLit",        "plugin", 55, 55,    110, 110,   165, 165,   true },
    { "leadBlackStrip", "plugin", 103, 19,   205, 37,    308, 56,    true },
    { "leadRedStrip",   "plugin", 101, 19,   202, 37,    303, 56,    true },
    { "leadsStill",     "plugin", 131, 158,  262, 316,   393, 474,   true },
    { "liquid",         "plugin", 55, 65,    110, 130,   165, 195,   true },
    { "liquidBody",     "plugin", 55, 66,    110, 132,   165, 198,   true },
    { "panel",          "plugin", 560, 420,  1120, 840,  1680, 1260, false },
    { "spark0",         "plugin", 44, 47,    87, 93,     131, 140,   true },
    { "spark1",         "plugin", 32, 57,    64, 115,    96, 172,    true },
    { "spark2",         "plugin", 47, 43,    94, 85,     140, 128,   true },
    { "spark3",         "plugin", 45, 43,    90, 86,     134, 129,   true },
    { "tube",           "plugin", 151, 150,  302, 300,   453, 450,   true },
    { "logo",           "common", 44, 44,    88, 88,     132, 132,   true },
};

struct Entry
{
    std::string identifier, fileName, folder;
    bool text;
    int width = 0, height = 0;
    bool alpha = false;
};

// The 63 entries in their expected order, derived from the lists above.
std::vector<Entry> expectedEntries()
{
    std::vector<Entry> entries;
    entries.push_back ({ "art_json", "art.json", "plugin", true });

    auto addPicture = [&entries] (const Picture& p)
    {
        const int sizes[3][2] = { { p.width, p.height }, { p.width2, p.height2 }, { p.width3, p.height3 } };

        for (int scale = 1; scale <= 3; ++scale)
        {
            const auto suffix = std::to_string (scale) + "x";
            entries.push_back ({ std::string (p.base) + suffix + "_png",
                                 std::string (p.base) + "@" + suffix + ".png", p.folder, false,
                                 sizes[scale - 1][0], sizes[scale - 1][1], p.alpha });
        }
    };

    for (auto& p : pictures)
        if (std::string (p.folder) == "plugin")
            addPicture (p);

    entries.push_back ({ "charset_json", "charset.json", "common", true });
    entries.push_back ({ "common_json", "common.json", "common", true });

    for (auto& p : pictures)
        if (std::string (p.folder) == "common")
            addPicture (p);

    return entries;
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
    ASSERT_EQ (63u, expected.size());
    ASSERT_EQ (63, KTArt::namedResourceListSize);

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
    EXPECT_EQ (20u, store.images.size());

    for (auto& p : pictures)
    {
        SCOPED_TRACE (p.base);
        auto* piece = store.find (p.base);
        ASSERT_NE (nullptr, piece);
        EXPECT_EQ (3, piece->maxScale);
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
