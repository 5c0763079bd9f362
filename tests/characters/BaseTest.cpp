/*
 * Drives a bat base in a loaded scene and checks how it shares cows among its bats, moves everyone
 * through the gates, reacts to deaths and the tutorial, and opens up by level. The fixture writes
 * small assets, describes the scene as JSON in extraNodes, and loads it when a test calls
 * StartWithBats(). What a test changes in the assets, the nodes or the save therefore has to be
 * changed before that call. Afterwards a test places the hero or sends a gameplay event, steps
 * frames, and reads the result from the objects, the captured log and the counters that the event
 * subscriptions fill.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "../core/EconomyFixture.h"
#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/CharactersTypes.h"
#include "characters/Cow.h"
#include "core/GameplayEvents.h"
#include "engine/content/ResourcePath.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/RenderTypes.h"
#include "level/LevelEndTrigger.h"
#include "level/LevelTypes.h"
#include "level/TeleportGate.h"
#include "player/MovementController.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "presentation/UIManager.h"

namespace base_test {
namespace {

using NPCState = Bat::NPCState;

// The bat base on a 60 m floor: three cows in a row to the north, five bats between, the base's gate
// south of the player's start and an arena gate in the north-east corner, each with its arrival point
// outside its trigger. The player is a capsule with a movement controller, as the gates want it.
class BaseTest : public economy_test::EconomyFixture {
protected:
    // The expected Assignment() strings name one cow per bat, so a change here means rewriting
    // those strings as well.
    static constexpr int kBats = 5;
    static constexpr int kCows = 3;
    // Each arrival is its gate plus the offset SetUp() passes to Gate(): z -10 + 4 = -6 for the
    // base, 20 - 4 = 16 for the arena. The two must be changed together.
    inline static const glm::vec3 kBaseGate{0.f, 0.f, -10.f};
    inline static const glm::vec3 kBaseArrival{0.f, 0.f, -6.f};
    inline static const glm::vec3 kArenaGate{20.f, 0.f, 20.f};
    inline static const glm::vec3 kArenaArrival{20.f, 0.f, 16.f};

    // The component types are registered and the assets written here, ahead of the scene's load,
    // which looks both up by name.
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterItemsTypes();
        RegisterCharactersTypes();
        RegisterLevelTypes();
        RegisterPresentationTypes();
        RegisterPlayerTypes();
        engine::RegisterRenderTypes();
        engine::RegisterNavigationTypes();
        // A respawn time of 100 s lies beyond what these tests step through, so a drained cow does
        // not grow back in the middle of a case. The sweep test overwrites this asset with 1 s.
        WriteAsset("Cows/Test", R"({"kind": "asset", "type": "CowSettings",
            "fields": {"MaxHp": 10, "DamageWaitTime": 0.5, "RespawnTIme": 100}})");
        WriteAsset("Characters/TestBat", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MovementSpeed": 5, "AttackRange": 3, "MaxHp": 10, "ChaseRange": 20,
                       "BaseDamage": 1, "AttackRate": 60}})");
        baseCamp = "base";
        // Tests reach into this list by index: 3 is the base gate, 4 the arena gate, 5 the base.
        // New nodes belong after these, or the indices in the tests must move too.
        extraNodes = {Ground(),
                      Drop(),
                      Hero(),
                      Gate("basegate", "BaseGate", "BASE", kBaseGate, {0, 0, 4}),
                      Gate("arenagate", "ArenaGate", "ARENA", kArenaGate, {0, 0, -4}),
                      BaseNode(),
                      Exit()};
        for (int i = 0; i < kCows; ++i) {
            extraNodes.push_back(CowNode(i));
        }
        for (int i = 0; i < kBats; ++i) {
            extraNodes.push_back(BatNode(i));
        }
        // TearDown() unsubscribes by index, so the handles must stay in this order: effect, hide,
        // exit.
        _heard = {
            GameplayEvents::VFXAction.Subscribe([this](VFXType type, glm::vec3) { effects.push_back(type); }),
            GameplayEvents::FtueHideEvent.Subscribe([this] { ++hides; }),
            GameplayEvents::PortalExitAction.Subscribe([this] { ++exits; }),
        };
    }
    // The shop flag and the events are static and outlive the test. A flag left set would freeze
    // the next test's bats, and a handler left subscribed would write through a dangling this.
    void TearDown() override {
        UIManager::ShopOpen = false;
        GameplayEvents::VFXAction.Unsubscribe(_heard[0]);
        GameplayEvents::FtueHideEvent.Unsubscribe(_heard[1]);
        GameplayEvents::PortalExitAction.Unsubscribe(_heard[2]);
        EconomyFixture::TearDown();
    }

    // The path is given without its extension, as assets are referenced in the JSON. Writing the
    // same path again replaces the text, and the temporary stream closes at the end of its
    // statement, so the file is complete on return.
    static void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = engine::AssetsRoot() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The box is 1 m high and centred at y -0.5, which puts the walkable top at y 0. The heights
    // in all other nodes count from there.
    static nlohmann::json Ground() {
        return nlohmann::json::parse(R"({"id": "ground", "name": "Ground", "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "_size": [60, 1, 60]}, {"type": "NavMeshSource"},
            {"type": "NavMeshSurface", "_buildOnStart": true, "_agentRadius": 0.3}]})");
    }
    // A bare node, since the bats need no more than a place to refer to.
    static nlohmann::json Drop() {
        return nlohmann::json::parse(R"({"id": "drop", "name": "DropZone", "position": [-10, 0, 0]})");
    }
    // A capsule 2 m high with its centre 1 m up has its feet at the node's origin, so PutHero()
    // can use floor positions with y 0. No position is given: the hero starts at the origin, which
    // the way home relies on.
    static nlohmann::json Hero() {
        return nlohmann::json::parse(R"({"id": "hero", "name": "Hero", "tag": "Player", "components": [
            {"type": "CharacterController", "_center": [0, 1, 0], "_radius": 0.5, "_height": 2},
            {"type": "VirtualJoystick"},
            {"type": "MovementController", "_virtualJoystick": {"ref": "hero"}}]})");
    }
    // One id serves the whole gate: the trigger is referred to by it and the arrival child by id +
    // "-arrival". The arrival is a child's position and so relative to the gate. The trigger
    // reaches 1 m from the gate's centre and the arrivals lie 4 m off, so arriving at a gate does
    // not set it off.
    static nlohmann::json Gate(const std::string& id, const std::string& name, const std::string& kind,
                               const glm::vec3& at, const glm::vec3& arrival) {
        // The collider comes first and the TeleportGate second; the single-use test changes the
        // gate through components[1].
        return {
            {"id", id},
            {"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_center", {0, 1, 0}}, {"_size", {2, 2, 2}}},
              {{"type", "TeleportGate"},
               {"_portalType", kind},
               {"_collider", {{"ref", id}}},
               {"_spawnPoint", {{"ref", id + "-arrival"}}}}}},
            {"children",
             {{{"id", id + "-arrival"},
               {"name", "Arrival"},
               {"position", {arrival.x, arrival.y, arrival.z}}}}}};
    }
    // The trigger and the component that refers to it sit on one node, so the reference names the
    // node's own id.
    static nlohmann::json Exit() {
        return nlohmann::json::parse(
            R"({"id": "exit", "name": "Exit", "position": [-20, 0, 20], "components": [
            {"type": "BoxCollider", "_isTrigger": true}, {"type": "LevelEndTrigger", "_collider": {"ref": "exit"}}]})");
    }
    // Not static, because it reads baseOverrides. SetUp() has already called it once, so a test
    // that changes the overrides must call it again and put the result in extraNodes[5].
    nlohmann::json BaseNode() const {
        nlohmann::json cows = nlohmann::json::array();
        for (int i = 0; i < kCows; ++i) {
            cows.push_back({{"ref", "cow" + std::to_string(i)}});
        }
        // No _batBuilding is given, and the bad content test counts on the message this causes.
        nlohmann::json base = {{"type", "Base"},
                               {"_movementController", {{"ref", "hero"}}},
                               {"_bloodOrb", {{"ref", "pile"}}},
                               {"_basePortal", {{"ref", "basegate"}}},
                               {"_levelEndTrigger", {{"ref", "exit"}}},
                               {"_delay", 1},
                               {"_spawnPoint", {{"ref", "base-spawn"}}},
                               {"_fence", {{"ref", "base-fence"}}},
                               {"_requiredLevel", 3},
                               {"_cows", cows}};
        // Applied after the defaults, so a test's value wins. A null override keeps the field
        // present but empty, which is how a missing reference is made.
        for (const auto& [field, value] : baseOverrides.items()) {
            base[field] = value;
        }
        return {{"id", "base"},
                {"name", "Base"},
                {"components", {base}},
                {"children",
                 {{{"id", "base-spawn"}, {"name", "SpawnPoint"}, {"position", {2, 0, 2}}},
                  {{"id", "base-fence"}, {"name", "Fence"}}}}};
    }
    // The cows stand at x -8, 0 and 8 for i 0, 1 and 2, all at z 8. The prefix "cow_" and the
    // node's name together form the save key, such as "cow_Cow1", that SaveCows() writes. The name
    // therefore has to stay in step with that helper.
    static nlohmann::json CowNode(int i) {
        const std::string id = "cow" + std::to_string(i);
        return {{"id", id},
                {"name", "Cow" + std::to_string(i)},
                {"position", {8 * i - 8, 0, 8}},
                {"components",
                 {{{"type", "HealthSystem"}},
                  {{"type", "Cow"},
                   {"_id", "cow_"},
                   {"_cowSettings", {{"asset", "Cows/Test"}}},
                   {"_healthSystem", {{"ref", id}}},
                   {"_cowDeadBody", {{"ref", id + "-body"}}},
                   {"_cowSkeleton", {{"ref", id + "-skeleton"}}}}}},
                {"children",
                 {{{"id", id + "-body"}, {"name", "Body"}},
                  {{"id", id + "-skeleton"}, {"name", "Skeleton"}, {"active", false}}}}};
    }
    // The bats stand 2 m apart at x -4 to 4, at y 1 to match the agent's base offset. They stop 1
    // m from a target, well inside the 2.5 m given as _distance.
    static nlohmann::json BatNode(int i) {
        const std::string id = "bat" + std::to_string(i);
        return {{"id", id},
                {"name", "Bat" + std::to_string(i)},
                {"tag", "unit"},
                {"position", {2 * i - 4, 1, -2}},
                {"components",
                 {{{"type", "HealthSystem"}},
                  {{"type", "NavMeshAgent"}, {"_radius", 0.3}, {"_height", 0.5}, {"_baseOffset", 1}},
                  {{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 3}},
                  {{"type", "Bat"},
                   {"_settings", {{"asset", "Characters/TestBat"}}},
                   {"_healthSystem", {{"ref", id}}},
                   {"_teamType", "PlayerTeam"},
                   {"_targetType", "Secondary"},
                   {"_rangeCollider", {{"ref", id}}},
                   {"_stoppingDistance", 1},
                   {"_distance", 2.5},
                   {"_bloodOrb", {{"ref", "pile"}}},
                   {"_dropZone", {{"ref", "drop"}}}}}}};
    }

    // Loads the scene, hands the base its bats as the bat building does at injection, and runs the
    // first frame.
    void StartWithBats(int bats = kBats) {
        // Loading and stepping are kept apart so that the bats are with the base before its first
        // frame runs.
        LoadGame();
        // A fatal failure inside LoadGame() returns from that helper alone; without this check the
        // lookups below would go on with a scene that may not be there.
        ASSERT_FALSE(HasFatalFailure());
        // The order of adding is the order in which the base serves the bats, and Assignment()
        // reads them in the same order.
        for (int i = 0; i < bats; ++i) {
            TheBase().AddBats(BatAt(i));
        }
        Step();
    }
    // Writes the cows' saved states as an earlier run left them, before the scene is loaded.
    void SaveCows(const std::vector<int>& drained) {
        // Uses a store of its own on the same save name, so that the values are in the file before
        // the game opens it.
        economy_test::SaveSystemJson store{"SaveData"};
        SaveFixture::Load(store);
        for (const int i : drained) {
            // Same key as the cow builds from its _id and its node's name; the state goes in as
            // the enum's integer.
            store.SetValue("cow_Cow" + std::to_string(i), static_cast<int>(Cow::CowState::DEAD),
                           Ostravine::Lite::Utils::SaveMode::Force);
        }
        // The game reads this save next, so the write has to be finished before returning.
        store.WaitForWriter();
    }

    // Adding 0.5 before the cast rounds to the nearest whole frame. Without it a quotient of
    // 224.999 would be cut to 224 and a timed case would fall one frame short.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / frameSeconds + 0.5)); }
    // These lookups run anew on each call, so a test that starts the scene a second time does not
    // keep a reference from the first.
    Base& TheBase() { return Find<Base>("Base"); }
    Bat& BatAt(int i) { return Find<Bat>("Bat" + std::to_string(i)); }
    Cow& CowAt(int i) { return Find<Cow>("Cow" + std::to_string(i)); }
    TeleportGate& GateNamed(const std::string& name) { return Find<TeleportGate>(name); }
    engine::Node& HeroNode() { return *Scene().FindRoot("Hero"); }
    engine::CharacterController& Controller() { return Find<engine::CharacterController>("Hero"); }
    // A teleport of the test's own: the capsule is moved the way a character controller allows.
    void PutHero(const glm::vec3& at) {
        // The controller is on again before the next step, so that the gates see the capsule at
        // its new place.
        Controller().SetEnabled(false);
        HeroNode().SetPosition(at);
        Controller().SetEnabled(true);
    }
    // The name of the cow each bat harvests, "-" for none, e.g. "Cow2 Cow1 Cow0 Cow1 Cow2".
    std::string Assignment() {
        std::string names;
        for (int i = 0; i < kBats; ++i) {
            const Cow* cow = BatAt(i).CowResource();
            names += (i ? " " : "") + (cow ? cow->GetNode().Name() : std::string("-"));
        }
        return names;
    }
    // Keeps the base's own order, which the tests check. Despite its name DeadCows() holds living
    // cows too: in the sweep test Cow0 is alive while listed, and its death takes it off.
    std::string Listed() {
        std::string names;
        for (const engine::Ref<Cow>& cow : TheBase().DeadCows()) {
            names += (names.empty() ? "" : " ") + cow->GetNode().Name();
        }
        return names;
    }
    // Counts from the last effects.clear(), so a test clears the list first to leave out what the
    // start showed.
    int Count(VFXType type) const {
        return static_cast<int>(std::count(effects.begin(), effects.end(), type));
    }
    // Counts lines that hold the fragment; a line that holds it twice still adds one.
    int Lines(const std::string& fragment) const {
        int found = 0;
        for (const engine::LogCapture::Line& line : log.Lines()) {
            found += line.text.find(fragment) != std::string::npos;
        }
        return found;
    }
    // Leaves height out, because the bats fly 1 m up while the arrival points lie on the floor.
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }

    // Extra or replaced fields for the Base component, read by BaseNode() when it builds the node.
    nlohmann::json baseOverrides = nlohmann::json::object();
    std::vector<VFXType> effects;
    int hides = 0;
    int exits = 0;
    engine::LogCapture log;
    std::vector<engine::EventHandle> _heard;
};

// ---- Handing out cows ------------------------------------------------------------------------

TEST_F(BaseTest, ReadyCowsGoRoundTheBatsAndTheNextAssignmentGoesOnWhereThisOneStopped) {
    SaveCows({0, 1, 2});
    UIManager::ShopOpen = true;  // the bats hold still: their own requests would reassign
    StartWithBats();
    ASSERT_EQ(Listed(), "Cow2 Cow1 Cow0") << "the sweep at start walks the cows from the last";
    EXPECT_EQ(Assignment(), "Cow2 Cow1 Cow0 Cow1 Cow2")
        << "the cycle is cleared while bat 3 looks at the first cow, which it then skips";
    // Bats 3 and 4 took Cow1 and Cow2 in the new cycle, so two cows are used and Cow0 is still
    // due.
    EXPECT_EQ(TheBase().ResourceIndex(), 2);

    TheBase().AssignTaskToBats();
    // Cow0 completes the old cycle. The clearing then skips the first listed cow, Cow2, so Cow1
    // comes next and Cow2 after it; Cow0 ends that cycle and Cow1 opens another.
    EXPECT_EQ(Assignment(), "Cow0 Cow1 Cow2 Cow0 Cow1");

    // One cow, Cow1, was used in the running cycle, so this round begins with Cow2 and Cow0 before
    // the marks are cleared again.
    GameplayEvents::SendGrantCowAction();
    EXPECT_EQ(Assignment(), "Cow2 Cow0 Cow1 Cow2 Cow0") << "a bat asking for a cow reassigns them all";
}

// Two edges of the handing out: a list of one, where taking turns is impossible, and an empty
// list, which must not take away what a bat already has.
TEST_F(BaseTest, ALoneCowGoesToEveryBatAndWithoutCowsEachBatKeepsItsOwn) {
    SaveCows({0});
    UIManager::ShopOpen = true;
    StartWithBats();
    ASSERT_EQ(Listed(), "Cow1 Cow2 Cow0") << "growing cows list themselves, the sweep adds the drained";

    // Removing by hand shortens the list without killing a cow, so the cows' own events play no
    // part.
    TheBase().RemoveDeadCows(CowAt(2));
    TheBase().RemoveDeadCows(CowAt(0));
    ASSERT_EQ(Listed(), "Cow1");
    TheBase().AssignTaskToBats();
    EXPECT_EQ(Assignment(), "Cow1 Cow1 Cow1 Cow1 Cow1");
    EXPECT_EQ(TheBase().ResourceIndex(), 0) << "a lone cow is handed out unrecorded";

    TheBase().RemoveDeadCows(CowAt(1));
    // Drops the lines written so far, so that the count below belongs to this one assignment.
    log.Clear();
    TheBase().AssignTaskToBats();
    EXPECT_EQ(Lines("_resource count is 0"), kBats) << "one line per bat";
    EXPECT_EQ(Assignment(), "Cow1 Cow1 Cow1 Cow1 Cow1") << "a bat that gets no cow keeps its own";
}

TEST_F(BaseTest, TheSweepListsEachDrainedCowOnceAndADyingCowLeavesTheListUntilItGrowsBack) {
    // Replaces the asset from SetUp() before the scene is loaded. With 1 s a cow can die and grow
    // back within the test.
    WriteAsset("Cows/Test", R"({"kind": "asset", "type": "CowSettings",
        "fields": {"MaxHp": 10, "DamageWaitTime": 0.5, "RespawnTIme": 1}})");
    SaveCows({2});
    // No bats, so nothing but this test bites the cows.
    StartWithBats(0);
    ASSERT_EQ(Listed(), "Cow0 Cow1 Cow2");

    // The sweep is asked for twice, by the event and by a direct call, and still each cow stands
    // in the list once.
    GameplayEvents::SendResourceUnlockedEvent();
    TheBase().UpdateResources();
    EXPECT_EQ(Listed(), "Cow0 Cow1 Cow2") << "a cow already listed is not listed again";

    // A cow has 10 health and each bite takes at least the 1 asked for, so ten are enough. The
    // bound lets the assertion below fail, instead of the loop hanging, if the cow does not die.
    for (int bite = 0; bite < 10 && CowAt(0).IsAlive(); ++bite) {
        CowAt(0).InstantDamage(1.f);
    }
    ASSERT_FALSE(CowAt(0).IsAlive());
    EXPECT_EQ(Listed(), "Cow1 Cow2") << "its own drained-cow event does not keep it listed";
    // Just past the 1 s respawn time. Cow0 comes back at the end of the list, not at its old first
    // place.
    StepSeconds(1.2);
    ASSERT_TRUE(CowAt(0).IsAlive());
    EXPECT_EQ(Listed(), "Cow1 Cow2 Cow0") << "grown back, it lists itself again";
    TheBase().AddDeadCows(CowAt(1));
    EXPECT_EQ(Listed(), "Cow1 Cow2 Cow0");
}

// With no bat the base reports an error and carries on; with bats the cow goes to the one added
// first.
TEST_F(BaseTest, TheTutorialHandsTheFirstBatItsCowAndSaysSoWhenThereIsNone) {
    UIManager::ShopOpen = true;
    StartWithBats(0);
    TheBase().AssignBat(CowAt(1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "<color=red> ERROR </color>"));

    // Bat3 is added before Bat1, which tells the first in the list from the first by name. Adding
    // it again must neither list it twice nor move it.
    TheBase().AddBats(BatAt(3));
    TheBase().AddBats(BatAt(1));
    TheBase().AddBats(BatAt(3));
    ASSERT_EQ(TheBase().Bats().size(), 2u) << "a bat is listed once";
    TheBase().AssignBat(CowAt(1));
    EXPECT_EQ(BatAt(3).CowResource(), &CowAt(1));
}

// ---- Gates -----------------------------------------------------------------------------------

TEST_F(BaseTest, ThroughTheBaseGateEveryoneArrivesInTheArenaAndThroughItsGateEveryoneComesHome) {
    StartWithBats();
    // The base's JSON refers to its own gate alone, so the arena gate can only have come from the
    // gate itself.
    ASSERT_EQ(TheBase().ArenaPortal(), &GateNamed("ArenaGate")) << "the arena's gate names itself";
    effects.clear();

    PutHero(kBaseGate);
    Step();
    EXPECT_LT(Flat(HeroNode().Position(), kArenaArrival), 0.01f);
    EXPECT_TRUE(Controller().IsEnabled());
    EXPECT_EQ(Count(VFXType::teleport), 1);
    EXPECT_EQ(Count(VFXType::poof), kBats);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(exits, 1);
    // The bats take up their requested state in the next frame, so their states are read one step
    // after the hero's arrival.
    Step();
    for (int i = 0; i < kBats; ++i) {
        EXPECT_EQ(BatAt(i).State(), NPCState::IDLE) << i;
        EXPECT_LT(Flat(BatAt(i).GetNode().Position(), kArenaArrival), 0.5f) << i;
    }

    LevelEndTrigger& exit = Find<LevelEndTrigger>("Exit");
    // Opened first, so that finding it shut afterwards shows that the way home did it.
    exit.ToggleLevelEndTrigger(true);
    PutHero(kArenaGate);
    // One step for the hero's contact and one for the bats to enter their new state.
    Step(2);
    EXPECT_LT(Flat(HeroNode().Position(), kBaseArrival), 0.01f);
    EXPECT_FALSE(exit.IsOpen()) << "the way home shuts the level's exit";
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(hides, 1) << "only the way out hides the tutorial";
    for (int i = 0; i < kBats; ++i) {
        EXPECT_EQ(BatAt(i).State(), NPCState::INSIDE_BASE) << i;
        // The origin, where the hero's node starts, and not the gate's arrival 6 m south, where
        // the hero himself lands.
        EXPECT_LT(Flat(BatAt(i).GetNode().Position(), glm::vec3(0.f)), 0.5f)
            << i << ": bats come home to where the vampire started";
    }
}

// Follows the closing time by the clock: the gate shuts on use, ignores a visit about 1 s later,
// and is open again by about 5.5 s.
TEST_F(BaseTest, AGateUsedOnceIsShutForFiveSecondsAndASingleUseGateForGood) {
    StartWithBats(0);
    PutHero(kBaseGate);
    Step();
    ASSERT_EQ(exits, 1);
    EXPECT_FALSE(GateNamed("BaseGate").IsOpen());
    EXPECT_FALSE(Find<engine::BoxCollider>("BaseGate").IsEnabled());

    // The arena gate is the way back because it has its own closing time, apart from the base
    // gate's.
    PutHero(kArenaGate);
    Step();
    ASSERT_EQ(exits, 2) << "home again, at the base gate's arrival";
    PutHero(kBaseGate);
    StepSeconds(1.0);
    EXPECT_EQ(exits, 2) << "a second entry within 5 s does nothing";
    EXPECT_LT(Flat(HeroNode().Position(), kBaseGate), 0.01f);

    // Moves the hero out of the trigger before the gate opens, so the next passage comes from a
    // fresh entry. The 4.5 s add to the 1 s already waited and pass the 5 s limit.
    PutHero({0.f, 0.f, 0.f});
    StepSeconds(4.5);
    EXPECT_TRUE(GateNamed("BaseGate").IsOpen());
    EXPECT_TRUE(Find<engine::BoxCollider>("BaseGate").IsEnabled());
    PutHero(kBaseGate);
    Step();
    EXPECT_EQ(exits, 3);
}

TEST_F(BaseTest, ASingleUseGateStaysShut) {
    // Index 3 is the base gate and component 1 its TeleportGate, after the collider.
    extraNodes[3]["components"][1]["_canToggle"] = false;
    StartWithBats(0);
    PutHero(kBaseGate);
    Step();
    PutHero({0.f, 0.f, 0.f});
    // Twice the closing time of a gate that does open again.
    StepSeconds(10.0);
    EXPECT_FALSE(GateNamed("BaseGate").IsOpen());
}

// The teleport effect shows before a destination is known, but no bat is moved, no exit is
// announced and the hero stays where he is.
TEST_F(BaseTest, WithoutAGateToArriveAtOnlyTheEffectShowsAndThePlayerStillWalks) {
    extraNodes[4]["active"] = false;  // no arena is loaded
    StartWithBats();
    ASSERT_EQ(TheBase().ArenaPortal(), nullptr);
    effects.clear();
    PutHero(kBaseGate);
    Step();
    // Compares the whole list, so a single poof from a bat would fail it as well.
    EXPECT_EQ(effects, std::vector<VFXType>{VFXType::teleport});
    EXPECT_EQ(exits, 0);
    EXPECT_LT(Flat(HeroNode().Position(), kBaseGate), 0.01f);
    EXPECT_TRUE(Controller().IsEnabled()) << "a teleport that did not happen leaves the player free";

    // No step follows: the gate registers with the base during the activation itself.
    Scene().FindRoot("ArenaGate")->SetActive(true);
    EXPECT_EQ(TheBase().ArenaPortal(), &GateNamed("ArenaGate")) << "an arena gate names itself as it comes";
}

// Passing takes both the "Player" tag and a MovementController, and either one alone is refused.
TEST_F(BaseTest, OnlyThePlayerWithItsMovementPassesAGate) {
    struct Case {
        const char* name;
        const char* tag;
        bool movement;
        int exits;
    };
    const Case cases[] = {
        {"the player", "Player", true, 1},
        {"a unit", "unit", true, 0},
        {"a player's part without movement", "Player", false, 0},
    };
    StartWithBats(0);
    TeleportGate& gate = GateNamed("BaseGate");
    for (const Case& c : cases) {
        engine::Node& walker = Scene().CreateNode(c.name);
        walker.SetTag(c.tag);
        engine::Collider& body = walker.AddComponent<engine::CharacterController>();
        if (c.movement) {
            walker.AddComponent<MovementController>();
        }
        // Starts each case at zero, so that c.exits counts that contact and nothing before it.
        exits = 0;
        // The contact is handed over directly, so the walker's position and a physics step do not
        // matter.
        gate.OnContactEnter(Find<engine::BoxCollider>("BaseGate"), body);
        EXPECT_EQ(exits, c.exits) << c.name;
        EXPECT_TRUE(body.IsEnabled()) << c.name;
    }
}

// ---- Death, tutorial and growth --------------------------------------------------------------

TEST_F(BaseTest, AVampireDeathSendsEveryBatHomeWithoutItsTarget) {
    StartWithBats();
    PutHero(kBaseGate);
    Step(2);
    // Any character will do as a target; it is there to show that death clears it.
    BatAt(0).SetCurrentTarget(&BatAt(1));
    GameplayEvents::SendOnPlayerDeathAction();
    Step();
    for (int i = 0; i < kBats; ++i) {
        EXPECT_EQ(BatAt(i).State(), NPCState::INSIDE_BASE) << i;
        EXPECT_LT(Flat(BatAt(i).GetNode().Position(), kBaseArrival), 0.5f) << i;
    }
    EXPECT_EQ(BatAt(0).CurrentTarget(), nullptr);
}

// The flag changes in memory and in the save with the event; the second Start() shows that it is
// read back from there.
TEST_F(BaseTest, TheWonTutorialFightIsSavedAndReadAtTheNextStart) {
    StartWithBats(0);
    EXPECT_FALSE(TheBase().IsTutorialComplete());
    GameplayEvents::SendCompleteTutorialFightEvent();
    EXPECT_TRUE(log.Contains("Unlock Gym"));
    EXPECT_TRUE(TheBase().IsTutorialComplete());
    EXPECT_EQ(Saved(Base::TUTORIAL_FIGHT_ID), "true");
    Start();
    EXPECT_TRUE(TheBase().IsTutorialComplete());
}

// The tutorial's way home announces the win at every physics step the vampire stands there: the
// file's write counter shows whether that wrote the save again.
TEST_F(BaseTest, AWinAnnouncedAgainWritesNothing) {
    StartWithBats(0);
    GameplayEvents::SendCompleteTutorialFightEvent();
    // Lets the first win reach the file, so that its own write is not counted among the repeats.
    Store().WaitForWriter();
    ASSERT_EQ(Saved(Base::TUTORIAL_FIGHT_ID), "true");
    // Reads the counter from the file itself and compares it as text, whatever JSON type it has.
    const auto writeCount = [this] {
        return nlohmann::json::parse(ReadFile("SaveData").value())
            .at(economy_test::SaveSystemJson::versionSaveKey)
            .dump();
    };
    const std::string written = writeCount();
    for (int i = 0; i < 10; ++i) {
        GameplayEvents::SendCompleteTutorialFightEvent();
    }
    // A write still under way would otherwise land after the comparison and go unseen.
    Store().WaitForWriter();
    EXPECT_EQ(writeCount(), written);
    EXPECT_TRUE(TheBase().IsTutorialComplete());
}

// Level 2 is one below _requiredLevel and must change nothing; level 3 meets it exactly, so the
// limit is inclusive.
TEST_F(BaseTest, TheBaseOpensUpFromItsRequiredLevelAndItsSurfaceIsBuiltAgain) {
    StartWithBats(0);
    engine::NavMeshSurface& surface = Find<engine::NavMeshSurface>("Ground");
    TheBase().SetCurrentBaseNavmesh(&surface);
    // The ground builds its surface at start, and that line must not pass for the rebuild.
    log.Clear();
    TheBase().ExpandBase(2);
    EXPECT_TRUE(Scene().Find("Base/Fence")->IsActiveSelf());
    EXPECT_FALSE(log.Contains("NavMeshSurface on 'Ground': built"));
    TheBase().ExpandBase(3);
    EXPECT_FALSE(Scene().Find("Base/Fence")->IsActiveSelf());
    EXPECT_TRUE(log.Contains("NavMeshSurface on 'Ground': built"));
}

// ---- Bad content -----------------------------------------------------------------------------

TEST_F(BaseTest, ABaseMissingItsOrbGateOrBuildingNamesTheFieldAndTheBaseGoesOn) {
    baseOverrides = {{"_bloodOrb", nullptr}, {"_basePortal", nullptr}};
    // SetUp() built the node before the overrides were set, so it is built again.
    extraNodes[5] = BaseNode();
    StartWithBats();
    for (const char* field : {"_bloodOrb", "_basePortal", "_batBuilding"}) {
        EXPECT_EQ(Lines(std::string("Scenes/Economy: Base on node 'Base': ") + field + " is not set"), 1)
            << field;
    }
    PutHero(kBaseGate);
    Step();
    EXPECT_LT(Flat(HeroNode().Position(), kArenaArrival), 0.01f) << "the way to the arena still works";
    PutHero(kArenaGate);
    Step();
    // The arena gate has no base gate to lead to, so the hero is left standing in it.
    EXPECT_LT(Flat(HeroNode().Position(), kArenaGate), 0.01f) << "without the base gate nobody comes home";
    EXPECT_TRUE(Controller().IsEnabled());
}

}  // namespace
}  // namespace base_test
