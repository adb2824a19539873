// Building an art store from a resource table, the process-wide store cache, and the skin.
#include "FakeArtTable.h"
#include "TestImages.h"
#include "kt_ArtStore.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using support::FakeArtTable;
using support::solidPng;

// One identifier and the piece it must file into: base is the expected piece name, or null when
// the identifier must give no piece, and scale is the expected slot.
struct SplitCase
{
    const char* identifier;
    const char* base; // null: rejected
    int scale;
};

// Identifiers as the generator makes them, and the piece and resolution each must fill.
const SplitCase splitCases[] = {
    { "bag2x_png", "bag", 2 },
    { "spark01x_png", "spark0", 1 },
    { "spark33x_png", "spark3", 3 },
    { "bag_2x_png", "bag", 2 },
    { "logo3x_PNG", "logo", 3 },
    { "2x_png", "2x", 1 },
    { "bag4x_png", "bag4x", 1 },
    { "bag2X_png", "bag2X", 1 },
    { "x_png", "x", 1 },
    { "a_b_png", "a_b", 1 },
    { "leadBlackStrip3x_png", "leadBlackStrip", 3 },
    { "_2x_png", nullptr, 0 },
    { "_png", nullptr, 0 },
    { "png", nullptr, 0 },
};
} // namespace

// From the cases: the digit before the final x is the scale, so spark01x gives spark0 at 1; an
// underscore before it is dropped, so bag_2x gives bag; only 1 to 3 count, so bag4x and bag2X stay
// whole at scale 1; a png extension in any case is taken; 2x_png keeps 2x as its base, while
// _2x_png, _png and png give no piece.
TEST (ArtStoreSplit, IdentifiersFillTheirPieceAndResolution)
{
    // One table per case, so every piece the store builds comes from that one identifier.
    for (auto& c : splitCases)
    {
        SCOPED_TRACE (c.identifier);
        const std::string base = c.base != nullptr ? c.base : "";
        FakeArtTable table;
        // This points at the table's own bytes; the slot must hold this very address, not a copy.
        auto* bytes = table.add (c.identifier, solidPng (2, 2, juce::Colours::red));
        kt::ArtStore store (table.source());

        if (c.base == nullptr)
        {
            EXPECT_TRUE (store.images.empty());
            continue;
        }

        ASSERT_EQ (1u, store.images.size());
        EXPECT_EQ (base, store.images.begin()->first);
        auto* piece = store.find (base);
        ASSERT_NE (nullptr, piece);
        EXPECT_EQ (c.scale, piece->maxScale);
        // Slots are indexed by the scale number itself, so a 2x picture sits at slots[2].
        EXPECT_EQ (bytes, piece->slots[static_cast<size_t> (c.scale)].data);
    }
}

// Only json identifiers whose base is exactly art or common become layers; the extension's case
// does not matter but the base's does, so Art_json is dropped and so is charset_json, leaving
// art2x_json, art_JSON and common_json as the three layers.
TEST (ArtStoreSplit, JsonGoesToTheManifestOnlyUnderItsExactName)
{
    FakeArtTable table;
    table.add ("common_json", std::string (R"({"frames": {"lamp": 3}})"));
    table.add ("charset_json", std::string (R"({"frames": {"lamp": 8}})"));
    table.add ("Art_json", std::string (R"({"frames": {"lamp": 9}})"));
    table.add ("art2x_json", std::string (R"({"frames": {"lamp": 5}})"));
    table.add ("art_JSON", std::string (R"({"frames": {"toggle": 4}})"));
    table.add ("panel_png", std::string (R"({"frames": {"lamp": 6}})"));
    kt::ArtStore store (table.source());

    // "art2x_json" splits to the base "art" at scale 2: a manifest all the same.
    ASSERT_EQ (3, store.manifest.layers.size());
    // Lamp reads 5 because art2x_json is taken over common's 3, while the 9 and 8 from the ignored
    // files never count.
    EXPECT_EQ (5, store.manifest.frames ("lamp", 0));
    EXPECT_EQ (4, store.manifest.frames ("toggle", 0));
    // The picture slot holds the text bytes; only drawing will find out they do not decode.
    EXPECT_NE (nullptr, store.find ("panel"));
}

// The common layer comes last in the table yet still gives way: startDegrees is 10 from art, while
// endDegrees, which only common sets, still reads 150.
TEST (ArtStore, CommonLayerIsOlderWhereverItStands)
{
    FakeArtTable table;
    table.add ("art_json", std::string (R"({"knob": {"startDegrees": 10}})"));
    table.add ("zzz_png", solidPng (1, 1, juce::Colours::red));
    table.add ("common_json", std::string (R"({"knob": {"startDegrees": -150, "endDegrees": 150}})"));
    kt::ArtStore store (table.source());

    ASSERT_EQ (2, store.manifest.layers.size());
    EXPECT_EQ (10, static_cast<int> (store.manifest.lookup ("knob.startDegrees")));
    EXPECT_EQ (150, static_cast<int> (store.manifest.lookup ("knob.endDegrees")));
}

// Both art layers count and the later one in the list wins, so a.b is 2; a common_json that does
// not parse adds no layer.
TEST (ArtStore, SameNamedManifestsLayerInListOrder)
{
    FakeArtTable table;
    table.add ("art_json", std::string (R"({"a": {"b": 1}})"));
    table.add ("art_2x_json", std::string (R"({"a": {"b": 2}})"));
    table.add ("common_json", std::string ("not json"));
    kt::ArtStore store (table.source());

    ASSERT_EQ (2, store.manifest.layers.size());
    EXPECT_EQ (2, static_cast<int> (store.manifest.lookup ("a.b")));
}

// bag1x and bag_1x both split to bag at scale 1, and the later entry replaces the earlier one.
// Entries with no bytes, whether an empty block or an empty string, make no piece, and neither
// does notes_txt, so only bag and drip remain; lookup keeps case.
TEST (ArtStore, PicturesFileByBaseNameAndScale)
{
    FakeArtTable table;
    auto* first1x = table.add ("bag1x_png", solidPng (1, 1, juce::Colours::red));
    auto* only2x = table.add ("drip2x_png", solidPng (2, 2, juce::Colours::red));
    table.add ("empty1x_png", juce::MemoryBlock());
    auto* later1x = table.add ("bag_1x_png", solidPng (1, 1, juce::Colours::blue));
    auto* bag3x = table.add ("bag3x_png", solidPng (3, 3, juce::Colours::blue));
    table.add ("notes_txt", std::string ("hello"));
    table.add ("missing2x_png", std::string ()); // size 0 as well
    kt::ArtStore store (table.source());

    auto* bag = store.find ("bag");
    ASSERT_NE (nullptr, bag);
    EXPECT_EQ (3, bag->maxScale);
    EXPECT_NE (first1x, bag->slots[1].data);
    EXPECT_EQ (later1x, bag->slots[1].data);
    EXPECT_EQ (nullptr, bag->slots[2].data);
    EXPECT_EQ (bag3x, bag->slots[3].data);

    auto* drip = store.find ("drip");
    ASSERT_NE (nullptr, drip);
    EXPECT_EQ (2, drip->maxScale);
    EXPECT_EQ (only2x, drip->slots[2].data);

    EXPECT_EQ (nullptr, store.find ("empty"));
    EXPECT_EQ (nullptr, store.find ("missing"));
    EXPECT_EQ (nullptr, store.find ("notes"));
    EXPECT_EQ (nullptr, store.find ("Bag"));
    EXPECT_EQ (2u, store.images.size());
}

// Every slot's decoded image is still invalid after building, so decoding waits until drawing.
TEST (ArtStore, BuildingDecodesNothing)
{
    FakeArtTable table;
    table.add ("a1x_png", solidPng (1, 1, juce::Colours::red));
    table.add ("a2x_png", solidPng (2, 2, juce::Colours::red));
    table.add ("b3x_png", solidPng (3, 3, juce::Colours::red));
    kt::ArtStore store (table.source());

    for (auto& [name, piece] : store.images)
        for (auto& slot : piece.slots)
            EXPECT_FALSE (slot.decoded.isValid()) << name;
}

// A null names list, a count of zero or below, or a null getter each leave the store empty, though
// the skin still points at that store.
TEST (ArtStore, SourcesWithoutArtGiveAnEmptyStore)
{
    FakeArtTable table;
    table.add ("common_json", std::string (R"({"frames": {"lamp": 3}})"));
    table.add ("panel1x_png", solidPng (1, 1, juce::Colours::red));
    const auto full = table.source();

    const kt::ArtSource sources[] = {
        { nullptr, 0, nullptr },
        { nullptr, full.count, full.getNamedResource },
        { full.names, 0, full.getNamedResource },
        { full.names, -1, full.getNamedResource },
        { full.names, full.count, nullptr },
    };

    for (auto& source : sources)
    {
        kt::ArtStore store (source);
        EXPECT_TRUE (store.images.empty());
        EXPECT_TRUE (store.manifest.layers.isEmpty());
        EXPECT_EQ (nullptr, store.find ("panel"));

        const auto skin = store.makeSkin();
        EXPECT_EQ (nullptr, skin.panel);
        EXPECT_EQ (&store, skin.store);
        EXPECT_EQ (nullptr, skin.art ("panel"));
    }
}

// Only the first count names are read, so knob, which is second in the list, never becomes a
// piece.
TEST (ArtStore, CountLimitsTheIdentifiersRead)
{
    FakeArtTable table;
    table.add ("panel1x_png", solidPng (1, 1, juce::Colours::red));
    table.add ("knob1x_png", solidPng (1, 1, juce::Colours::red));
    auto source = table.source();
    source.count = 1;
    kt::ArtStore store (source);

    EXPECT_NE (nullptr, store.find ("panel"));
    EXPECT_EQ (nullptr, store.find ("knob"));
}

// Each standard field of the skin is the store's piece of that name; any other name goes through
// art(), which matches case exactly.
TEST (Skin, StandardPiecesManifestAndScale)
{
    FakeArtTable table;
    const char* standard[] = { "knob", "toggle", "button", "lamp", "bezel", "glyphs", "panel", "lettering", "selector" };

    for (auto* name : standard)
        table.add (std::string (name) + "1x_png", solidPng (1, 1, juce::Colours::red));

    table.add ("logo2x_png", solidPng (2, 2, juce::Colours::red));
    table.add ("common_json", std::string (R"({"frames": {"lamp": 3}})"));
    kt::ArtStore store (table.source());
    const auto skin = store.makeSkin();

    const kt::ArtImage* fields[] = { skin.knob, skin.toggle, skin.button, skin.lamp, skin.bezel,
                                     skin.glyphs, skin.panel, skin.lettering, skin.selector };

    for (size_t i = 0; i < std::size (standard); ++i)
    {
        EXPECT_NE (nullptr, fields[i]) << standard[i];
        EXPECT_EQ (store.find (standard[i]), fields[i]) << standard[i];
    }

    EXPECT_EQ (store.find ("logo"), skin.art ("logo"));
    EXPECT_EQ (nullptr, skin.art ("Logo"));
    EXPECT_EQ (1.0f, skin.scale);

    // The copy shares the parsed layers rather than parsing again.
    ASSERT_EQ (1, skin.manifest.layers.size());
    EXPECT_EQ (store.manifest.layers[0].getDynamicObject(), skin.manifest.layers[0].getDynamicObject());
}

TEST (Skin, WithoutStoreHasNoArt)
{
    // A default skin has no store, so art() gives null for any name, and its scale stays 1.
    const kt::Skin skin {};
    EXPECT_EQ (nullptr, skin.store);
    EXPECT_EQ (nullptr, skin.art ("panel"));
    EXPECT_EQ (1.0f, skin.scale);
}

TEST (Skin, PixelScaleIsContextScaleTimesUiScale)
{
    struct Case
    {
        float contextScale, uiScale, expected;
    };

    // Each case gives the graphics context's scale, the skin's ui scale and their product; for
    // example, 2 times 1.25 gives 2.5.
    const Case cases[] = { { 1.0f, 1.5f, 1.5f }, { 2.0f, 1.0f, 2.0f }, { 2.0f, 1.25f, 2.5f } };

    for (auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.contextScale));

        kt::Skin skin {};
        skin.scale = c.uiScale;
        EXPECT_FLOAT_EQ (c.expected, skin.pixelScale (g));
    }
}

// Stores are keyed by the address of the names list, so two tables give two stores.
TEST (ArtStoreCache, OneStorePerTableAddress)
{
    FakeArtTable a, b;
    a.add ("panel1x_png", solidPng (1, 1, juce::Colours::red));
    b.add ("panel1x_png", solidPng (1, 1, juce::Colours::blue));

    kt::ArtStoreCache cache;
    auto& storeA = cache.forSource (a.source());
    auto& storeB = cache.forSource (b.source());
    EXPECT_NE (&storeA, &storeB);
    EXPECT_EQ (a.data ("panel1x_png"), storeA.find ("panel")->slots[1].data);
    EXPECT_EQ (b.data ("panel1x_png"), storeB.find ("panel")->slots[1].data);

    // The first source for an address decides the store, whatever later ones say.
    auto sameNamesNoArt = a.source();
    sameNamesNoArt.count = 0;
    EXPECT_EQ (&storeA, &cache.forSource (sameNamesNoArt));

    // Every source with a null names list maps to one shared empty store, whatever its count or
    // getter, so the cache ends with three stores: a, b and the empty one.
    auto& empty = cache.forSource ({ nullptr, 0, nullptr });
    EXPECT_TRUE (empty.images.empty());
    EXPECT_EQ (&empty, &cache.forSource ({ nullptr, 5, a.source().getNamedResource }));
    EXPECT_EQ (3u, cache.stores.size());
}

// Held through SharedResourcePointer, the cache lives only while some pointer to it does; the
// table's lookup count shows whether a store was built or reused.
TEST (ArtStoreCache, SharedWhileHeldRebuiltAfterTheLastGoes)
{
    FakeArtTable table;
    table.add ("common_json", std::string (R"({"frames": {"lamp": 3}})"));
    table.add ("panel1x_png", solidPng (1, 1, juce::Colours::red));
    const auto source = table.source();

    int lookupsPerBuild = 0;

    {
        juce::SharedResourcePointer<kt::ArtStoreCache> first;
        juce::SharedResourcePointer<kt::ArtStoreCache> second;
        EXPECT_EQ (&first.get(), &second.get());

        auto& store = first->forSource (source);
        lookupsPerBuild = table.lookups();
        EXPECT_GT (lookupsPerBuild, 0);

        // A second forSource call through the other pointer reads nothing from the table, because
        // the store is reused.
        EXPECT_EQ (&store, &second->forSource (source));
        EXPECT_EQ (lookupsPerBuild, table.lookups());
    }

    // Both pointers are gone, so this makes a fresh cache, and building again doubles the lookups.
    juce::SharedResourcePointer<kt::ArtStoreCache> next;
    EXPECT_TRUE (next->stores.empty());
    auto& rebuilt = next->forSource (source);
    EXPECT_EQ (2 * lookupsPerBuild, table.lookups());
    EXPECT_NE (nullptr, rebuilt.find ("panel"));
    EXPECT_EQ (1, rebuilt.manifest.layers.size());
}

// Four threads call forSource at once on a fresh cache; all must get the same store, the cache
// must hold one entry, and that store must have all 50 pieces. Twenty rounds give the race more
// chances to show.
TEST (ArtStoreCache, ConcurrentFirstUseBuildsOneStore)
{
    FakeArtTable table;
    for (int i = 0; i < 50; ++i)
        table.add ("piece" + std::to_string (i) + "_png", solidPng (1, 1, juce::Colours::red));
    const auto source = table.source();

    for (int round = 0; round < 20; ++round)
    {
        kt::ArtStoreCache cache;
        const kt::ArtStore* seen[4] {};
        std::vector<std::thread> threads;

        for (auto& s : seen)
            threads.emplace_back ([&cache, &source, &s] { s = &cache.forSource (source); });

        for (auto& t : threads)
            t.join();

        for (auto* s : seen)
            EXPECT_EQ (seen[0], s);

        EXPECT_EQ (1u, cache.stores.size());
        EXPECT_EQ (50u, seen[0]->images.size());
    }
}
