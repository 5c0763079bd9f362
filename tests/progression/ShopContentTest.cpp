/*
 * Checks the shipped shop content against itself, loading real assets and scene areas instead of
 * test data. It first matches each shop entry to a stat or an unlockable and adds up the stat
 * tiers. From that sum and the level multiplier it works out the highest level a player can reach,
 * then requires a portrait and a skin for each level up to it.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "framework/services/GameStartup.h"
#include "progression/CharacterLevelManager.h"
#include "progression/StatDataBase.h"
#include "progression/UpgradeItemDataBase.h"
#include "progression/VampireSkinLoader.h"
#include "unlockables/UnlockableBase.h"

namespace {

// The shipped shop: what it sells exists, four purchases make a level, and every level its tiers can
// reach has a portrait and a skin of its own.
class ShopContentTest : public ::testing::Test {
protected:
    void SetUp() override { Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes(); }
    // A failed load is recorded as a test failure, and an empty node is returned because callers
    // need a reference.
    engine::Node& Place(const std::string& area) {
        const auto placed = engine::Instantiate(area, _world.GetScene());
        if (!placed.Ok()) {
            ADD_FAILURE() << placed.Error().ToString();
            return _world.CreateNode("missing");
        }
        return *placed.Value();
    }
    engine::testing::TestWorld _world;
};

TEST_F(ShopContentTest, EveryEntrySellsAStatOrAnUnlockableAndEveryReachableLevelHasAPortraitAndASkin) {
    const auto stats = engine::LoadAsset<StatDataBase>("Stats/StatDataBase");
    const auto items = engine::LoadAsset<UpgradeItemDataBase>("Shop/ShopItems");
    ASSERT_TRUE(stats.Ok()) << stats.Error().ToString();
    ASSERT_TRUE(items.Ok()) << items.Error().ToString();
    std::set<std::string> unlockables;
    std::vector<UnlockableBase*> found;
    Place("Scenes/Game/Sinks").GetComponentsInChildren(found);
    for (const UnlockableBase* unlockable : found) {
        unlockables.insert(unlockable->UnlockableId);
    }

    int tiers = 0;
    for (const UIItemData& entry : items.Value()->Items) {
        SCOPED_TRACE(entry.ID);
        const Stat* stat = stats.Value()->GetStat(entry.ID);
        EXPECT_TRUE(stat || unlockables.contains(entry.ID)) << "sells nothing the game has";
        // Unlockables add nothing here, so the top level below rests on stat tiers alone.
        tiers += stat ? stat->TierCount() : 0;
        EXPECT_FALSE(entry.Icon.empty());
    }

    const auto& level = *Place("Scenes/Game/ShopScreen").GetComponent<CharacterLevelManager>();
    // The exact float comparison holds for a multiplier of 0.25, which binary floats store without
    // rounding.
    EXPECT_EQ(level.Multiplier() * 4.f, 1.f) << "four purchases a level, exactly";
    // Levels start at 1 and the cast drops any fraction: 10 tiers would give 1 + int(2.5) = 3.
    const int topLevel = 1 + static_cast<int>(static_cast<float>(tiers) * level.Multiplier());
    std::set<int> portraits;
    for (const CharacterLevelShopData& portrait : level.Portraits()) {
        portraits.insert(portrait.Index);
        auto file = engine::ResourceFile(portrait.CharacterImage);
        ASSERT_TRUE(file.Ok());
        // The content path has no image extension of its own, so the file is looked for as a .png.
        EXPECT_TRUE(std::filesystem::exists(file.Value().replace_extension(".png")))
            << portrait.CharacterImage;
    }
    engine::Node& vampire = Place("Scenes/Game/Vampire");
    const auto& skins = *vampire.Find("Body")->GetComponent<VampireSkinLoader>();
    // Level 0 is included, so there must be topLevel + 1 portraits and skins at least.
    for (int each = 0; each <= topLevel; ++each) {
        SCOPED_TRACE(each);
        EXPECT_TRUE(portraits.contains(each));
        const CharacterSkinData* skin = skins.SkinFor(each);
        ASSERT_NE(skin, nullptr);
        // A non-null result is not enough: the index shows that the skin belongs to this level and
        // is not another level's returned in its place.
        EXPECT_EQ(skin->Index, each);
        for (const engine::Ref<engine::Node>& object : skin->Skins) {
            ASSERT_TRUE(object);
            EXPECT_TRUE(object->IsDescendantOf(*vampire.Find("Body")))
                << "a skin turns with the vampire's body";
        }
    }
}

}  // namespace
