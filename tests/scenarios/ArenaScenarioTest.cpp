#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "characters/HumanEnemy.h"
#include "core/GameplayEvents.h"
#include "engine/di/Injector.h"
#include "engine/physics/Collider.h"
#include "level/BloodVeilSpawner.h"
#include "level/EnemySpawner.h"
#include "level/LevelEndTrigger.h"
#include "level/LevelLoader.h"
#include "level/TeleportGate.h"
#include "player/Vampire.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The base's gate, the arena behind it and the level's exit, played by walking the vampire there.
class Arena : public GameScene {
protected:
    void SetUp() override {
        _reloads = GameplayEvents::ReloadLevel.Subscribe([this] { ++reloads; });
        GameScene::SetUp();
    }
    void TearDown() override {
        GameplayEvents::ReloadLevel.Unsubscribe(_reloads);
        GameScene::TearDown();
    }

    LevelLoader& Loader() { return Get<LevelLoader>("Game/Arena/Level"); }
    EnemySpawner& Spawner() { return Get<EnemySpawner>("Game/Arena/Level"); }
    LevelEndTrigger& Exit() { return Get<LevelEndTrigger>("Game/Arena/LevelEnd"); }
    BloodVeilSpawner& Veils() { return Get<BloodVeilSpawner>("Game/Arena/BloodVeils"); }
    bool InArena() { return Feet().z > kArenaSouth; }

    TeleportGate& Gate(PortalType type) {
        std::vector<TeleportGate*> gates;
        for (std::size_t i = 0; i < Game().RootCount(); ++i) {
            Game().RootAt(i).GetComponentsInChildren(gates);
        }
        const auto found = std::find_if(gates.begin(), gates.end(),
                                        [type](auto* gate) { return gate->PortalType() == type; });
        if (found == gates.end()) {
            throw std::runtime_error("no gate of type " + std::to_string(static_cast<int>(type)));
        }
        return **found;
    }
    std::vector<CharacterBehaviour*> Living() {
        std::vector<CharacterBehaviour*> living;
        for (const auto& enemy : Spawner().Enemies()) {
            if (enemy && enemy->IsAlive() && enemy->GetNode().IsActiveInTree()) {
                living.push_back(enemy.Get());
            }
        }
        return living;
    }
    std::vector<engine::Node*> VeilNodes() {
        std::vector<engine::Node*> lying;
        const engine::Node& pool = Veils().GetNode();
        for (std::size_t i = 0; i < pool.ChildCount(); ++i) {
            if (pool.ChildAt(i).IsActiveSelf()) {
                lying.push_back(&pool.ChildAt(i));
            }
        }
        return lying;
    }
    std::vector<glm::vec3> VeilsLying() {
        std::vector<glm::vec3> lying;
        for (const engine::Node* veil : VeilNodes()) {
            lying.push_back(veil->Position());
        }
        return lying;
    }
    // One line of the fight for a failure's trace: the vampire, its back and money, and every enemy.
    std::string Where() {
        Vampire& vampire = Get<Vampire>("Game/Vampire/Unit");
        std::string line = "t " + std::to_string(_world->Clock().time).substr(0, 6) + " at " + Spot(Feet()) +
                           " " + vampire.State() + " hp " + std::to_string(vampire.Health()->CurrentHp()) +
                           " back " + std::to_string(Back().Count()) + " money " +
                           std::to_string(Manager().Money()) + " veils " +
                           std::to_string(VeilsLying().size());
        for (const auto& enemy : Spawner().Enemies()) {
            const auto* human = dynamic_cast<const HumanEnemy*>(enemy.Get());
            if (human) {
                line += " | " + human->GetNode().Name() + " " + human->State() + " at " +
                        Spot(human->GetNode().Position()) + " hp " +
                        std::to_string(human->Health()->CurrentHp());
            }
        }
        return line + "\n";
    }
    static std::string Spot(glm::vec3 at) {
        return "(" + std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) + ")";
    }

    // Drags the joystick towards `target` in short strokes until the feet are within `within` of it, or
    // a gate has moved the vampire between the base and the arena.
    bool WalkTo(glm::vec3 target, float within, std::string& trace, double timeout = 30.0) {
        const double end = _world->Clock().time + timeout;
        const bool inArena = InArena();
        while (_world->Clock().time < end && InArena() == inArena) {
            glm::vec2 way(target.x - Feet().x, target.z - Feet().z);
            const float distance = glm::length(way);
            if (distance < within) {
                return true;
            }
            way = way / distance * 150.f;
            Walk(static_cast<int>(way.x), static_cast<int>(way.y), std::clamp(distance / 5.0, 0.05, 0.4));
            trace += Where();
        }
        return InArena() != inArena;
    }
    void ThroughTheBaseGate(std::string& trace) {
        ASSERT_FALSE(InArena()) << trace;
        WalkTo(Gate(PortalType::BASE).GetNode().Position(), 0.3f, trace);
        ASSERT_TRUE(InArena()) << "the base's gate did not lead to the arena\n" << trace;
    }
    // Walks up to the enemies and lets the vampire fight until `kills` more are dead (all: 0).
    void Fight(std::string& trace, std::size_t kills = 0) {
        const std::size_t living = Living().size();
        const std::size_t wanted = kills == 0 ? 0 : living - kills;
        for (int round = 0; round < 300 && Living().size() > wanted; ++round) {
            const std::vector<CharacterBehaviour*> foes = Living();
            const auto nearest = std::min_element(foes.begin(), foes.end(), [this](auto* a, auto* b) {
                return glm::distance(a->GetNode().Position(), Feet()) <
                       glm::distance(b->GetNode().Position(), Feet());
            });
            const glm::vec3 foe = (*nearest)->GetNode().Position();
            const float distance = glm::distance(foe, Feet());
            if (distance > 8.f) {
                WalkTo(foe, 8.f, trace, 2.0);
            } else {
                Seconds(0.25);
            }
            trace += Where();
        }
        ASSERT_EQ(Living().size(), wanted) << "the vampire did not win its fight\n" << trace;
    }
    // Walks over every veil on the ground while the back has room; each one taken is one more blood on
    // the back and in money.
    void CollectVeils(std::string& trace) {
        for (int tries = 0; tries < 20 && !VeilsLying().empty() && !Back().IsFull(); ++tries) {
            const int before = Back().Count();
            WalkTo(VeilsLying().front(), 0.2f, trace, 5.0);
            Seconds(0.6);
            trace += Where();
            ASSERT_GE(Back().Count(), before) << trace;
            ASSERT_EQ(Manager().Money(), Back().Count()) << "money is the blood on the back\n" << trace;
        }
        // What is left lies out of reach while the back is full.
        Seconds(0.1);
        for (const engine::Node* veil : VeilNodes()) {
            EXPECT_FALSE(veil->GetComponent<engine::Collider>()->IsEnabled()) << trace;
        }
        const std::size_t left = VeilsLying().size();
        for (const glm::vec3& veil : VeilsLying()) {
            WalkTo(veil, 0.2f, trace, 5.0);
            Seconds(0.6);
        }
        EXPECT_EQ(VeilsLying().size(), left) << "a veil was taken with a full back\n" << trace;
    }
    // Stands on the exit until the level is completed (or the time is up).
    void OntoTheExit(std::string& trace) {
        const int before = reloads;
        const double end = _world->Clock().time + 30.0;
        while (reloads == before && _world->Clock().time < end) {
            WalkTo(Exit().GetNode().Position(), 0.3f, trace, 1.0);
            Step();
        }
    }
    // Writes a saved value as a player's earlier runs would have left it, then starts the game again.
    void RestartWithSaved(const std::vector<std::pair<std::string, std::string>>& values) {
        auto& store = _world->Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>(
            "the scenario");
        for (const auto& [key, text] : values) {
            store.SetValueText(key, text, Utils::SaveMode::Force);
        }
        StartGame();
    }
    int Reloaded() const { return reloads; }
    std::string SavedFlags() {
        std::string flags;
        for (const auto& enemy : Spawner().Enemies()) {
            flags += enemy->GetNode().Name() + "=" + Saved(enemy->GetNode().Name()) + " ";
        }
        return flags;
    }

    static constexpr float kArenaSouth = 40.f;   // the arenas lie north of this line, the base south of it
    static constexpr float kArenaMiddle = 60.f;  // z of the arenas' middle
    int reloads = 0;

private:
    engine::EventHandle _reloads;
};

TEST_F(Arena, TheFirstLevelIsWonThroughTheBaseGateAndItsExitBuildsTheNext) {
    std::string trace = Where();
    ASSERT_EQ(Loader().CurrentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_NO_FATAL_FAILURE(Fight(trace));
    EXPECT_TRUE(_quiet.capture.Contains("<color=red> Sending battleOveraction </color>")) << trace;
    EXPECT_TRUE(Exit().IsOpen());
    // Each peasant dropped its two veils; every one collected is blood on the back and money, until
    // the back is full: what is left stays on the ground, untouchable, rather than being lost.
    EXPECT_EQ(VeilsLying().size(), 6u) << trace;
    ASSERT_NO_FATAL_FAILURE(CollectVeils(trace));
    const int taken = std::min(6, Back().MaxCapacity());
    EXPECT_EQ(Back().Count(), taken) << trace;
    EXPECT_EQ(Manager().Money(), taken) << trace;
    EXPECT_EQ(VeilsLying().size(), static_cast<std::size_t>(6 - taken)) << trace;
    EXPECT_EQ(SavedFlags(), "Peasant_0_2=true Peasant_0_1=true Peasant_0_0=true ");

    ASSERT_NO_FATAL_FAILURE(OntoTheExit(trace));
    EXPECT_EQ(Reloaded(), 1) << trace;
    EXPECT_TRUE(_quiet.capture.Contains("level number saved is 1")) << trace;
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX_ANALYTICS), "1");
    for (const char* name : {"Peasant_0_0", "Peasant_0_1", "Peasant_0_2"}) {
        EXPECT_EQ(Saved(name), "false") << name;
    }
    Seconds(0.2);  // the scene is loaded again
    EXPECT_EQ(Loader().CurrentIndex(), 1);
    EXPECT_EQ(Loader().Environment()->Name(), "Ruins");
    EXPECT_EQ(Spawner().Enemies().size(), 5u);
}

TEST_F(Arena, KillsMadeBeforeARestartStayDeadAndTheLevelIsStillFought) {
    std::string trace = Where();
    ASSERT_EQ(Loader().CurrentIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_NO_FATAL_FAILURE(Fight(trace, 2));
    std::vector<std::string> killed;
    for (const auto& enemy : Spawner().Enemies()) {
        if (!enemy->IsAlive()) {
            killed.push_back(enemy->GetNode().Name());
        }
    }
    ASSERT_EQ(killed.size(), 2u) << trace;

    StartGame();
    trace += "restarted\n" + Where();
    EXPECT_EQ(Loader().CurrentIndex(), 0);
    EXPECT_EQ(Reloaded(), 0) << "the level is not won by the restart";
    for (const auto& enemy : Spawner().Enemies()) {
        const std::string& name = enemy->GetNode().Name();
        const bool wasKilled = std::find(killed.begin(), killed.end(), name) != killed.end();
        EXPECT_EQ(enemy->GetNode().IsActiveSelf(), !wasKilled) << name;
        EXPECT_EQ(Saved(name), wasKilled ? "true" : "absent") << name;
    }

    // Winning it then resets every flag, the kills made before the restart too.
    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_NO_FATAL_FAILURE(Fight(trace));
    EXPECT_EQ(SavedFlags(), "Peasant_0_2=true Peasant_0_1=true Peasant_0_0=true ");
    ASSERT_NO_FATAL_FAILURE(OntoTheExit(trace));
    ASSERT_EQ(Reloaded(), 1) << trace;
    for (const char* name : {"Peasant_0_0", "Peasant_0_1", "Peasant_0_2"}) {
        EXPECT_EQ(Saved(name), "false") << name;
    }
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
}

TEST_F(Arena, AfterTheWinTheExitStillWorksOnceWhenThePlayerWentHomeAndCameBack) {
    std::string trace = Where();
    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_NO_FATAL_FAILURE(Fight(trace));
    WalkTo(Gate(PortalType::ARENA).GetNode().Position(), 0.3f, trace);
    ASSERT_FALSE(InArena()) << "the arena's gate did not lead home\n" << trace;
    const double home = _world->Clock().time;
    EXPECT_TRUE(Exit().IsOpen()) << "going home after the win shut the exit";

    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_LT(_world->Clock().time - home, 5.0) << trace;
    // The arena's gate was used less than five seconds ago: walking into it again leads nowhere, and
    // the vampire walks on.
    const glm::vec3 arrived = Feet();
    WalkTo(Gate(PortalType::ARENA).GetNode().Position(), 0.3f, trace, 1.5);
    EXPECT_TRUE(InArena()) << trace;
    WalkTo(arrived + glm::vec3(0.f, 0.f, 3.f), 0.5f, trace, 3.0);
    EXPECT_GT(glm::distance(Feet(), Gate(PortalType::ARENA).GetNode().Position()), 2.f)
        << "the vampire froze\n"
        << trace;

    ASSERT_NO_FATAL_FAILURE(OntoTheExit(trace));
    Seconds(0.1);
    EXPECT_EQ(Reloaded(), 1) << trace;
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "1");
}

TEST_F(Arena, WinningTheLastLevelWrapsToTheFirstWhileTheLevelsCompletedGoOnCounting) {
    // The last level with every enemy but its last peasant killed on earlier visits.
    RestartWithSaved({{LevelLoader::LEVEL_INDEX, "2"},
                      {LevelLoader::LEVEL_INDEX_ANALYTICS, "7"},
                      {"SwordMan_2_0", "true"},
                      {"SwordMan_2_1", "true"},
                      {"Brute_2_2", "true"},
                      {"Wizard_2_3", "true"}});
    std::string trace = Where();
    ASSERT_EQ(Loader().CurrentIndex(), 2);
    ASSERT_EQ(Living().size(), 1u) << trace;
    ASSERT_NO_FATAL_FAILURE(ThroughTheBaseGate(trace));
    ASSERT_NO_FATAL_FAILURE(Fight(trace));
    ASSERT_NO_FATAL_FAILURE(OntoTheExit(trace));
    ASSERT_EQ(Reloaded(), 1) << trace;
    EXPECT_TRUE(_quiet.capture.Contains("level number saved is 3"));
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX), "3");
    EXPECT_EQ(Saved(LevelLoader::LEVEL_INDEX_ANALYTICS), "8");
    Seconds(0.2);
    EXPECT_EQ(Loader().CurrentIndex(), 0) << "the sequence wraps to the first level";
    EXPECT_EQ(Loader().LevelIndex(), 8);
    EXPECT_EQ(Loader().Environment()->Name(), "Meadow");
}

}  // namespace
}  // namespace scenario_test
