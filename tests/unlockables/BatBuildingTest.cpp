/*
 * Takes the bat building through payment, spawning, saving and restart. A test starts the scene,
 * in most cases hands items to the building's storage, and compares the price text, the owned and
 * living bats, the saved keys and the recorded spawn events and poofs. A second start over the
 * same save plays a restart, and WipeSave separates the cases of a table. The recorders belong to
 * the fixture and run on across starts, so they are cleared before the part that is measured.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/CharactersTypes.h"
#include "characters/Cow.h"
#include "characters/IBatBase.h"
#include "core/GameplayEvents.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/render/RenderTypes.h"
#include "items/Transportable.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "unlockables/BaseBuildingsFixture.h"
#include "unlockables/BatBuilding.h"
#include "unlockables/BatBuildingTutorial.h"
#include "unlockables/UnlockableSinkObject.h"

namespace base_buildings_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;

// Local position of the spawn child. The building node is given no position, so the tests use this
// as a world position too; moving the building would mean adding its offset.
constexpr glm::vec3 kSpawnPoint{4.f, 0.f, -6.f};

// A bat building of capacity 3 and editor price 5 beside the orb, on a floor bats can fly over. The
// "worker_upgrade" tiers cost 8, 12 and 20. Items are handed to the building's storage as a finished
// sink flight hands them over.
class BatBuildingTest : public BaseBuildingsFixture {
protected:
    void SetUp() override {
        BaseBuildingsFixture::SetUp();
        RegisterCharactersTypes();
        RegisterPresentationTypes();
        RegisterPlayerTypes();
        engine::RegisterRenderTypes();
        engine::RegisterNavigationTypes();
        WriteAsset("Characters/TestBatSettings", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MovementSpeed": 5, "AttackRange": 3, "MaxHp": 10, "ChaseRange": 20,
                       "BaseDamage": 1, "AttackRate": 60}})");
        WriteAsset("Characters/TestBat", R"({"kind": "template", "root": {"name": "Bat", "tag": "unit",
            "components": [
            {"type": "HealthSystem"},
            {"type": "NavMeshAgent", "_radius": 0.3, "_height": 0.5, "_baseOffset": 1},
            {"type": "Bat", "_settings": {"asset": "Characters/TestBatSettings"}, "_teamType": "PlayerTeam"}]}})");
        // Loads as a template but has no Bat component, for the case of a prefab that gives no
        // bat.
        WriteAsset("Characters/NotABat", R"({"kind": "template", "root": {"name": "Rock"}})");
        stats = nlohmann::json::parse(R"([{"StatId": "worker_upgrade", "BaseValue": 0,
            "UpgradeTiers": [{"cost": 8, "value": 0}, {"cost": 12, "value": 0}, {"cost": 20, "value": 0}]}])");
        // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height of the
        // spawn point.
        extraNodes.push_back(
            nlohmann::json::parse(R"({"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "_size": [60, 1, 60]}, {"type": "NavMeshSource"},
            {"type": "NavMeshSurface", "_buildOnStart": true, "_agentRadius": 0.3}]})"));
        buildingNode = BuildingNode("Characters/TestBat");
        _spawned = GameplayEvents::BatSpawnEvent.Subscribe([this] { ++spawnEvents; });
        _effects = GameplayEvents::VFXAction.Subscribe([this](VFXType kind, glm::vec3 at) {
            if (kind == VFXType::poof) {
                poofs.push_back(at);
            }
        });
    }
    void TearDown() override {
        // The handlers capture this fixture and the events outlive it, so both are released before
        // anything else is torn down.
        GameplayEvents::BatSpawnEvent.Unsubscribe(_spawned);
        GameplayEvents::VFXAction.Unsubscribe(_effects);
        BaseBuildingsFixture::TearDown();
    }

    // An empty `prefab` gives a null field rather than a reference. The storage gets no
    // `_maxCapacity` here: the building sets its room itself from what the next bat still lacks.
    static nlohmann::json BuildingNode(const std::string& prefab) {
        const nlohmann::json own = {{"ref", "building"}, {"component", "TransportableStorage"}};
        return {
            {"id", "building"},
            {"name", "BatBuilding"},
            {"components",
             {{{"type", "BatBuilding"},
               {"_capacity", 3},
               {"_batPrice", 5},
               {"_spawnPoint", {{"ref", "building-spawn"}}},
               {"_dropZone", {{"ref", "pile"}}},
               {"_prefab", prefab.empty() ? nlohmann::json(nullptr) : nlohmann::json{{"template", prefab}}},
               {"_transportableStorage", own},
               {"_priceText", {{"ref", "building-price"}}},
               {"TriggerArea", {{"ref", "building-trigger"}}}},
              {{"type", "TransportableStorage"}}}},
            {"children",
             {{{"id", "building-spawn"},
               {"name", "SpawnPoint"},
               {"position", {kSpawnPoint.x, kSpawnPoint.y, kSpawnPoint.z}}},
              {{"id", "building-trigger"}, {"name", "Trigger"}},
              {{"id", "building-price"}, {"name", "Price"}, {"components", {{{"type", "Text"}}}}}}}};
    }
    // The building is in the list only during the start, so starting again does not add a second
    // one and a changed `buildingNode` takes effect at the next start.
    void StartWithBuilding() {
        extraNodes.push_back(buildingNode);
        Start();
        extraNodes.pop_back();
    }
    // A start from a save that holds `count` owned bats.
    void StartOwning(int count) {
        // The first start gives a store to write the count into, and Force puts it in the file
        // that the second start reads. What the first start recorded is cleared in between, so
        // StartOwning(3) leaves 3 spawn events and 3 poofs, those of the restored bats.
        StartWithBuilding();
        Store().SetValue(BatBuilding::BAT_COUNT, count, SaveMode::Force);
        spawnEvents = 0;
        poofs.clear();
        log.Clear();
        StartWithBuilding();
    }

    BatBuilding& Building() { return Find<BatBuilding>("BatBuilding"); }
    TransportableStorage& Input() { return Find<TransportableStorage>("BatBuilding"); }
    std::string PriceShown() {
        return Scene().Find("BatBuilding/Price")->GetComponent<engine::Text>()->GetText();
    }
    bool TriggerShown() { return Scene().Find("BatBuilding/Trigger")->IsActiveSelf(); }
    int BatsInScene() {
        std::vector<Bat*> bats;
        Scene().FindComponents(bats);  // active ones only
        return static_cast<int>(bats.size());
    }
    // Items arriving one by one, as sink flights end.
    void Deliver(int items) {
        // Calls SinkItem without asking for the storage's room, so items can still land in a
        // building that is full.
        for (int i = 0; i < items; ++i) {
            engine::Node& node = Scene().CreateNode("Delivered" + std::to_string(_delivered++));
            Input().SinkItem(node.AddComponent<Transportable>());
        }
    }

    nlohmann::json buildingNode;
    int spawnEvents = 0;
    std::vector<glm::vec3> poofs;

private:
    int _delivered = 0;
    engine::EventHandle _spawned;
    engine::EventHandle _effects;
};

TEST_F(BatBuildingTest, FiveItemsMakeABatAndTheTierAfterItIsBoughtWhenTheBalanceCoversIt) {
    struct Case {
        std::string name;
        int balance;
        int priceAfter, balanceAfter, tierAfter;
    };
    // Both rows pay the editor price of 5. Then the first tier's cost of 8 is due: with 0 money it
    // becomes the next price and the tier stays 0; with 10 it is taken, 2 remain, the tier is 1
    // and the second tier's cost of 12 is the next price.
    const std::vector<Case> cases = {
        {"a balance below the tier: nothing taken, the first tier's cost", 0, 8, 0, 0},
        {"a balance that covers it: its cost taken, the second tier's cost", 10, 12, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WipeSave();
        StartWithBuilding();
        Manager().SetMoney(c.balance);
        EXPECT_EQ(PriceShown(), "0/5");
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            Deliver(1);
            shown.push_back(PriceShown());
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"1/5", "2/5", "3/5", "4/5",
                                                   "0/" + std::to_string(c.priceAfter)}));
        EXPECT_EQ(Building().BatCount(), 1);
        EXPECT_EQ(BatsInScene(), 1);
        EXPECT_EQ(Building().Units().size(), 1u);
        EXPECT_EQ(Building().CurrentCapacity(), 1);
        EXPECT_EQ(Manager().Money(), c.balanceAfter);
        EXPECT_EQ(Stats().GetStatTier(BatBuilding::ID), c.tierAfter);
        EXPECT_EQ(Saved(BatBuilding::BAT_COUNT), "1");
        EXPECT_EQ(Saved(BatBuilding::BAT_COST), std::to_string(c.priceAfter));
        EXPECT_EQ(Saved(BatBuilding::BAT_PROGRESS), "0");
        EXPECT_EQ(spawnEvents, 1);
        ASSERT_EQ(poofs.size(), 1u);
        spawnEvents = 0;
        poofs.clear();
    }
}

// The circle used to stand upright in x and y: with y up, a bat appeared up to 5 m under or over the
// ground. It lies on the ground now, in x and z, at the spawn point's height.
TEST_F(BatBuildingTest, BatsAppearOnTheGroundCircleAroundTheSpawnPointEachWithAPoof) {
    StartOwning(3);
    ASSERT_EQ(poofs.size(), 3u);
    EXPECT_EQ(spawnEvents, 3);
    EXPECT_TRUE(log.Contains("BAT UNLOCKED COUNT is3"));
    for (std::size_t i = 0; i < poofs.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 offset = poofs[i] - kSpawnPoint;
        EXPECT_FLOAT_EQ(offset.y, 0.f);
        EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), BatBuilding::kDefaultRadius, 1e-4f);
        // Poofs and units are paired by index, so both must come in spawn order. Height is left
        // out for the bat, whose agent has a base offset of 1.
        const engine::Node& bat = *Building().Units()[i].Get();
        EXPECT_NEAR(bat.Position().x, poofs[i].x, 1e-4f);
        EXPECT_NEAR(bat.Position().z, poofs[i].z, 1e-4f);
    }
}

// Blood paid towards the next bat used to be kept in memory only, so a restart or a level's reload
// lost it.
TEST_F(BatBuildingTest, BloodPaidTowardsTheNextBatSurvivesARestart) {
    StartWithBuilding();
    Deliver(8);  // one bat and 3 towards the next
    EXPECT_EQ(PriceShown(), "3/8");
    EXPECT_EQ(Saved(BatBuilding::BAT_PROGRESS), "3");
    StartWithBuilding();
    EXPECT_EQ(PriceShown(), "3/8");
    EXPECT_EQ(BatsInScene(), 1);
    // The restored 3 and these 5 make the price of 8, which completes the second bat.
    Deliver(5);
    EXPECT_EQ(Building().BatCount(), 2);
    EXPECT_EQ(PriceShown(), "0/8");
}

TEST_F(BatBuildingTest, AFullBuildingClosesItsTriggerAndTakesNoMoreItems) {
    StartOwning(2);
    // The trigger is looked at after a frame has run, while the storage's room is already right
    // straight after a delivery.
    Step();
    EXPECT_TRUE(TriggerShown());
    EXPECT_EQ(Input().MaxCapacity(), 5) << "room for exactly what the next bat lacks";
    Deliver(2);
    // 5 - 2 = 3 items are still lacking; the third bat then fills the building and leaves room for
    // 0.
    EXPECT_EQ(Input().MaxCapacity(), 3);
    Deliver(3);
    EXPECT_EQ(Building().BatCount(), 3);
    EXPECT_TRUE(Building().BatCapacityIsFull());
    EXPECT_EQ(Input().MaxCapacity(), 0);
    Step();
    EXPECT_FALSE(TriggerShown());
    Deliver(8);  // items still landing: counted to the price and spent without a bat
    EXPECT_EQ(Building().BatCount(), 3);
    EXPECT_EQ(BatsInScene(), 3);
    EXPECT_EQ(Building().DeliveredTowardsNextBat(), 0);
    EXPECT_EQ(PriceShown(), "8/8") << "the counter shows the full price until the next write";
}

TEST_F(BatBuildingTest, EveryBatJoinsTheGameManagersBase) {
    // Names the base by the id of the node added below; both have to be in place before the start.
    baseCamp = "base";
    extraNodes.push_back({{"id", "base"},
                          {"name", "Base"},
                          {"components", {{{"type", "Base"}, {"_bloodOrb", {{"ref", "pile"}}}}}}});
    StartOwning(2);
    const ::Base& base = Find<::Base>("Base");
    ASSERT_EQ(base.Bats().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The base lists Bat components and the building lists nodes, so the nodes' addresses are
        // compared; the order has to agree too.
        EXPECT_EQ(&base.Bats()[i].Get()->GetNode(), Building().Units()[i].Get());
    }
}

TEST_F(BatBuildingTest, ADeadBatIsStillOwnedAndTheReturnReplacesOnlyIt) {
    StartOwning(3);
    // The kill takes effect without a frame: the dead bat leaves the units at once, while the
    // owned count, which is what gets saved, stays 3.
    Building().Units()[1].Get()->GetComponent<Bat>()->Kill();
    EXPECT_EQ(Building().Units().size(), 2u);
    EXPECT_EQ(Building().CurrentCapacity(), 2);
    EXPECT_EQ(Building().BatCount(), 3);
    EXPECT_EQ(Saved(BatBuilding::BAT_COUNT), "3");
    spawnEvents = 0;
    // Makes up the difference between owned and living bats: 3 - 2 = 1, and on the second call 3 -
    // 3 = 0.
    Building().SpawnBattleBats();
    EXPECT_EQ(spawnEvents, 1);
    EXPECT_EQ(Building().Units().size(), 3u);
    EXPECT_EQ(BatsInScene(), 3);
    Building().SpawnBattleBats();
    EXPECT_EQ(spawnEvents, 1) << "nobody missing, nobody made";
}

TEST_F(BatBuildingTest, ABrokenSaveIsNamedByKeyCorrectedAndWrittenBack) {
    struct Case {
        std::string key, stored;
        int count, price, progress;
        std::string written;
    };
    // The expected values follow the stored text: a count below 0 or not a whole number gives 0,
    // one above the capacity gives 3, a price of 0 or less falls back to the editor's 5, and an
    // unusable progress starts at 0.
    const std::vector<Case> cases = {
        {BatBuilding::BAT_COUNT, "-1", 0, 5, 0, "0"},
        {BatBuilding::BAT_COUNT, "2000000000", 3, 5, 0, "3"},  // clamped to the room: no endless start
        {BatBuilding::BAT_COUNT, "1.5", 0, 5, 0, "0"},
        {BatBuilding::BAT_COUNT, "\"two\"", 0, 5, 0, "0"},
        {BatBuilding::BAT_COST, "0", 0, 5, 0, "5"},
        {BatBuilding::BAT_COST, "-8", 0, 5, 0, "5"},
        {BatBuilding::BAT_PROGRESS, "-2", 0, 5, 0, "0"},
        {BatBuilding::BAT_PROGRESS, "true", 0, 5, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.stored);
        WipeSave();
        StartWithBuilding();
        // Stores raw JSON text, so a value of the wrong type such as 1.5 or true gets in. The
        // start before it is needed to have the store; the log and poofs are cleared so that they
        // tell of the second start alone.
        Store().SetValueText(c.key, c.stored, SaveMode::Force);
        log.Clear();
        poofs.clear();
        StartWithBuilding();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"" + c.key + "\""));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 'BatBuilding'"));
        EXPECT_EQ(Building().BatCount(), c.count);
        EXPECT_EQ(static_cast<int>(poofs.size()), c.count);
        EXPECT_EQ(Building().BatPrice(), c.price);
        EXPECT_EQ(Building().DeliveredTowardsNextBat(), c.progress);
        EXPECT_EQ(Saved(c.key), c.written);
    }
}

// A progress saved at the full price (its bat never came) makes the bat at once, as a sink paid in
// full opens at its start.
TEST_F(BatBuildingTest, AProgressAboveThePriceIsClampedToItAndMakesTheBat) {
    StartWithBuilding();
    // 99 is cut to the price of 5, which is a full payment: the bat is made during the start, the
    // progress returns to 0 and the price becomes the first tier's 8.
    Store().SetValue(BatBuilding::BAT_PROGRESS, 99, SaveMode::Force);
    StartWithBuilding();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"bat_progress\""));
    EXPECT_EQ(Building().BatCount(), 1);
    EXPECT_EQ(PriceShown(), "0/8");
    EXPECT_EQ(Saved(BatBuilding::BAT_PROGRESS), "0");
}

TEST_F(BatBuildingTest, ATemplateThatGivesNoBatIsNamedMakesNoneAndKeepsTheOwnedCount) {
    // A template without a Bat, one that has no asset, and none at all (null) must end alike.
    for (const std::string& prefab :
         {std::string("Characters/NotABat"), std::string("Characters/Missing"), std::string()}) {
        SCOPED_TRACE(prefab.empty() ? "no template" : prefab);
        WipeSave();
        buildingNode = BuildingNode(prefab);
        StartOwning(2);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BatBuilding on node 'BatBuilding'"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_prefab"));
        EXPECT_EQ(BatsInScene(), 0);
        EXPECT_TRUE(poofs.empty());
        EXPECT_EQ(Building().BatCount(), 2);
        // Five items reach the price of 5. With no bat made the counter is not reset, so the
        // building lacks 0 items and its storage has no room.
        Deliver(5);
        EXPECT_EQ(Building().BatCount(), 2) << "a price paid without a bat adds none";
        EXPECT_EQ(Saved(BatBuilding::BAT_COUNT), "2");
        EXPECT_EQ(PriceShown(), "5/5") << "the blood paid stays counted";
        Step();
        EXPECT_FALSE(TriggerShown()) << "it takes no more blood it cannot use";
        EXPECT_EQ(Input().MaxCapacity(), 0);
    }
}

TEST_F(BatBuildingTest, TheOperationsNothingCallsMakeBatsWithoutAPrice) {
    StartWithBuilding();
    Building().ProduceBat();
    EXPECT_EQ(Building().BatCount(), 1);
    EXPECT_EQ(Saved(BatBuilding::BAT_COUNT), "1");
    EXPECT_EQ(PriceShown(), "0/5") << "no price involved";
    Building().ProduceBat();
    Building().ProduceBat();
    // Capacity is 3, so this fourth call adds nothing.
    Building().ProduceBat();  // full
    EXPECT_EQ(Building().BatCount(), 3);
    EXPECT_EQ(BatsInScene(), 3);
}

}  // namespace
}  // namespace base_buildings_test
