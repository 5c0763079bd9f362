/*
 * Checks how JSON assets are loaded, shared, written back and refused. The fixture registers the
 * types and writes Data/Settings before each test body; the tests then add files under the same
 * root and load them by resource path, without the .json ending. Chain lets one asset refer to
 * another, so errors and cycles can travel through several files. ChainUser brings such a
 * reference into a scene, where a failing asset is logged and the component still loads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/SceneLoader.h"

using engine::testing::TestWorld;
using namespace content_test;
using ::testing::HasSubstr;

namespace {

// An asset that names another of its kind.
struct Chain {
    int value = 0;
    engine::AssetRef<Chain> next;
    static void Describe(engine::TypeInfo<Chain>& t) {
        t.Field("value", &Chain::value).Field("next", &Chain::next);
    }
};

// A component that names a chain, and a number read after it.
struct ChainUser : engine::Component {
    engine::AssetRef<Chain> chain;
    int after = 0;
    static void Describe(engine::TypeInfo<ChainUser>& t) {
        t.Field("chain", &ChainUser::chain).Field("after", &ChainUser::after);
    }
};

// An empty next leaves the key out, so ChainFile(3, "") has only "value": 3 in its fields, while
// ChainFile(4, "Chain/C") adds "next": {"asset": "Chain/C"}. The text is pasted in unescaped, so
// next must need no JSON escaping.
std::string ChainFile(int value, const std::string& next) {
    return R"({"kind": "asset", "type": "Chain", "fields": {"value": )" + std::to_string(value) +
           (next.empty() ? "" : R"(, "next": {"asset": ")" + next + "\"}") + "}}";
}

class Assets : public ::testing::Test {
protected:
    // The assets member is built before this body runs, so a file can be written here already.
    // GoogleTest makes a new fixture for each test, so the registrations are repeated every time.
    Assets() {
        RegisterTypes();
        engine::RegisterAssetType<Chain>("Chain");
        engine::RegisterComponentType<ChainUser>("AssetTest.ChainUser");
        assets.Write("Data/Settings",
                     R"({"kind": "asset", "type": "Settings", "fields": {"speed": 4, "levels": [3]}})");
    }
    TempAssets assets;
};

}  // namespace

TEST_F(Assets, AnAssetIsLoadedOnceAndSharedByEveryReference) {
    auto first = engine::LoadAsset<Settings>("Data/Settings");
    ASSERT_TRUE(first) << first.Error().ToString();
    EXPECT_EQ(first.Value()->speed, 4.f);
    EXPECT_EQ(first.Value()->levels, std::vector<int>{3});

    assets.Write("Scene", R"({"kind": "scene", "nodes": [{"components": [
        {"type": "Holder", "_settings": {"asset": "Data/Settings"}}]}]})");
    TestWorld world;
    ASSERT_TRUE(engine::LoadScene("Scene", world.GetScene()));
    // Addresses are compared, not contents: the scene's reference must hold the very object the
    // direct load returned.
    EXPECT_EQ(world.GetScene().RootAt(0).GetComponent<Holder>()->settings.Get(), first.Value().get());
}

TEST_F(Assets, AWrittenAssetLoadsBackAfterTheCacheIsCleared) {
    Settings settings;
    // 0.75 has an exact binary form, so the comparison after the trip through text can be exact.
    settings.speed = 0.75f;
    settings.levels = {1, 5, 8};
    auto written = engine::WriteAsset(settings);
    ASSERT_TRUE(written);
    ASSERT_TRUE(engine::WriteJsonFile(assets.Root() / "Data/Settings.json", written.Value()));

    // Makes the next load read the file just written over the fixture's one, not an object kept in
    // memory.
    engine::ClearAssetCache();
    auto loaded = engine::LoadAsset<Settings>("Data/Settings");
    ASSERT_TRUE(loaded) << loaded.Error().ToString();
    EXPECT_EQ(loaded.Value()->speed, 0.75f);
    EXPECT_EQ(loaded.Value()->levels, settings.levels);
}

TEST_F(Assets, AssetsNamingEachOtherInACycleAreRefused) {
    assets.Write("Chain/A", ChainFile(1, "Chain/B"));
    assets.Write("Chain/B", ChainFile(2, "Chain/A"));
    assets.Write("Chain/C", ChainFile(3, ""));
    assets.Write("Chain/D", ChainFile(4, "Chain/C"));

    // Loading A needs B, and B needs A again before A is finished. Both files hold the reference
    // at the same place, so the pointer expected below fits either of them.
    auto cycle = engine::LoadAsset<Chain>("Chain/A");
    ASSERT_FALSE(cycle);
    EXPECT_EQ(cycle.Error().pointer, "/fields/next/asset");
    EXPECT_THAT(cycle.Error().message, HasSubstr("refers back to itself"));

    // D names C and C names nothing, so a chain that ends is accepted even though both assets have
    // the same type.
    auto chain = engine::LoadAsset<Chain>("Chain/D");
    ASSERT_TRUE(chain) << chain.Error().ToString();
    EXPECT_EQ(chain.Value()->next->value, 3);
}

// An asset is shared whole or not at all; the scene that names it loses only the field naming it.
TEST_F(Assets, AnAssetNamingABrokenOneIsRefusedAndTheSceneNamingItKeepsTheRest) {
    assets.Write("Chain/Top", ChainFile(1, "Chain/Middle"));
    assets.Write("Chain/Middle", ChainFile(2, "Chain/Bottom"));
    const std::string bottom = assets.Write("Chain/Bottom", R"({"kind": "asset", "type": "Chain",
        "fields": {"value": "three"}})");
    const std::string scene = assets.Write("Scene", R"({"kind": "scene", "nodes": [{"name": "User",
        "components": [{"type": "AssetTest.ChainUser", "chain": {"asset": "Chain/Top"}, "after": 5}]}]})");

    // The pointer marks the reference in Middle, while the message carries the file and pointer of
    // the fault itself in Bottom.
    auto middle = engine::LoadAsset<Chain>("Chain/Middle");
    ASSERT_FALSE(middle);
    EXPECT_EQ(middle.Error().pointer, "/fields/next/asset");
    EXPECT_THAT(middle.Error().message, HasSubstr(bottom + ": /fields/value: expected an integer"));

    TestWorld world;
    QuietLog log;
    auto loaded = engine::LoadScene("Scene", world.GetScene());
    ASSERT_TRUE(loaded) << loaded.Error().ToString();
    const ChainUser& user = *world.GetScene().RootAt(0).GetComponent<ChainUser>();
    EXPECT_FALSE(user.chain);
    EXPECT_EQ(user.after, 5);
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, scene +
                                                                  ": /nodes/0/components/0/chain/asset: "
                                                                  "AssetTest.ChainUser on node 'User', "
                                                                  "field chain: expected a loadable asset"));
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, bottom + ": /fields/value"))
        << "the reason is the innermost file's";
}

TEST_F(Assets, AnUnregisteredTypeOrAFileOfAnotherTypeIsRefused) {
    // Stray has a description but is never registered, and the load is refused for that before the
    // file's own type matters.
    struct Stray {
        int x = 0;
        static void Describe(engine::TypeInfo<Stray>& t) { t.Field("x", &Stray::x); }
    };
    auto stray = engine::LoadAsset<Stray>("Data/Settings");
    ASSERT_FALSE(stray);
    EXPECT_THAT(stray.Error().message, HasSubstr("expected a registered asset type"));

    // Puts the object in the cache under this path first, so that the load as Chain meets an entry
    // of another type.
    ASSERT_TRUE(engine::LoadAsset<Settings>("Data/Settings"));
    auto asChain = engine::LoadAsset<Chain>("Data/Settings");  // already cached as Settings
    ASSERT_FALSE(asChain);
    EXPECT_EQ(asChain.Error().pointer, "/type");
}

// Content the build makes sits in a second root; a file of the same name in the assets root wins.
TEST_F(Assets, TheGeneratedRootServesWhatTheAssetsRootLacks) {
    TempAssets generatedDir;  // made second: the assets root while it lives, until it is moved below
    engine::SetAssetsRoot(assets.Root());
    const auto previous = engine::GeneratedAssetsRoot();
    engine::SetGeneratedAssetsRoot(generatedDir.Root());
    generatedDir.Write("Data/Built", R"({"kind": "asset", "type": "Settings", "fields": {"speed": 7}})");
    // The same name with another speed tells the roots apart: 4 comes from the assets root, 9
    // would come from this one.
    generatedDir.Write("Data/Settings", R"({"kind": "asset", "type": "Settings", "fields": {"speed": 9}})");

    auto built = engine::LoadAsset<Settings>("Data/Built");
    auto settings = engine::LoadAsset<Settings>("Data/Settings");
    auto missing = engine::ResourceFile("Data/Nowhere");
    // The root is a setting shared by the whole program, so it is put back before the first
    // ASSERT, which would leave the test at once on failure.
    engine::SetGeneratedAssetsRoot(previous);

    ASSERT_TRUE(built) << built.Error().ToString();
    EXPECT_EQ(built.Value()->speed, 7.f);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings.Value()->speed, 4.f);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.Value(), assets.Root() / "Data/Nowhere.json");  // named where it belongs
}
