/*
 * Builds a scene from JSON with a vampire, two bats, a foe and a base, and checks how bats join
 * the vampire, how they learn of its foe and how a killed vampire returns. SetUp writes the
 * character settings and extends extraNodes, so both are ready before a test calls Start. After
 * that a test acts on the live scene through the fixture's accessors and steps frames. Bat
 * contacts are delivered by calling the vampire's contact handler directly, while the foe is
 * noticed by moving it close and letting frames run.
 */
#include <string>

#include <gtest/gtest.h>

#include "characters/Base.h"
#include "characters/Bat.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/render/RenderTypes.h"
#include "player/PlayerFixture.h"
#include "presentation/PresentationTypes.h"

namespace player_test {
namespace {

// The vampire with two bats beside it, one of its side and one of the other, and a foe parked 30 m
// east that the vampire sees once it comes into range.
class VampireBats : public VampireTest {
protected:
    // The base SetUp has to run first, because the code below edits extraNodes[1] and expects the
    // hero to be there. The type registrations come before Start so that component names in the
    // added JSON can be resolved when the scene is made.
    void SetUp() override {
        VampireTest::SetUp();
        RegisterPresentationTypes();
        engine::RegisterRenderTypes();
        engine::RegisterNavigationTypes();
        WriteAsset("Characters/Hero", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MaxHp": 10, "AttackRate": 60, "AttackRange": 10, "RotateSpeed": 10}})");
        WriteAsset("Characters/Foe", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MaxHp": 4, "AttackRate": 120, "BaseDamage": 3}})");
        WriteAsset("Characters/TestBat", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MovementSpeed": 5, "AttackRange": 3, "MaxHp": 10, "ChaseRange": 20,
                       "BaseDamage": 1, "AttackRate": 60}})");
        nlohmann::json& hero = extraNodes[1];
        for (nlohmann::json& component : hero["components"]) {
            // The component is found by its type, not its index, so the order of the hero's
            // components does not matter. _enemyLayer is a bit mask while a node's layer is an
            // index: layer 9 becomes 1 << 9 = 512.
            if (component["type"] == "Vampire") {
                component["_capsuleCollider"] = {{"ref", "hero"}, {"component", "CapsuleCollider"}};
                component["_enemyLayer"] = 1 << kFoeLayer;
            }
        }
        // The box is 1 m high and centred at y -0.5, so its top lies at y 0. It reaches 40 m from
        // the origin along x, which covers the bats at -20 and -25 and the foe at 30.
        extraNodes.push_back(nlohmann::json::parse(R"({"name": "Ground", "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "_size": [80, 1, 80]}, {"type": "NavMeshSource"},
            {"type": "NavMeshSurface", "_buildOnStart": true, "_agentRadius": 0.3}]})"));
        // Both bats stand over 20 m from the origin (Friend at about 22.4 m), so a test decides
        // through Touches when a contact happens.
        extraNodes.push_back(BatNode("Friend", "PlayerTeam", -20.f));
        extraNodes.push_back(BatNode("Stranger", "EnemyTeam", -25.f));
        nlohmann::json foe = nlohmann::json::parse(R"({"id": "foe", "name": "Foe", "tag": "unit",
            "position": [30, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "HealthSystem"},
            {"type": "CharacterBehaviour", "_settings": {"asset": "Characters/Foe"}, "_healthSystem": {"ref": "foe"},
             "_teamType": "EnemyTeam", "_targetType": "Secondary"}]})");
        foe["layer"] = kFoeLayer;
        extraNodes.push_back(foe);
        // The base has no position of its own, so the child's local (4, 0, -3) is also the world
        // position that the respawn test compares with.
        extraNodes.push_back(nlohmann::json::parse(R"({"id": "base", "name": "Base", "components": [
            {"type": "Base", "_vampire": {"ref": "hero", "component": "Vampire"}, "_delay": 1,
             "_spawnPoint": {"ref": "base-spawn"}}],
            "children": [{"id": "base-spawn", "name": "SpawnPoint", "position": [4, 0, -3]}]})"));
    }
    // The name doubles as the node's id, so the refs inside the node point back at the node itself
    // and names must be unique in the scene. The height of 1 equals _baseOffset above the ground
    // at y 0. In nlohmann::json the doubled braces around a single pair make an object; one pair
    // of braces less would make a two-element array.
    static nlohmann::json BatNode(const std::string& name, const std::string& team, float x) {
        return {{"id", name},
                {"name", name},
                {"tag", "unit"},
                {"position", {x, 1, 10}},
                {"components",
                 {{{"type", "HealthSystem"}},
                  {{"type", "NavMeshAgent"}, {"_radius", 0.3}, {"_height", 0.5}, {"_baseOffset", 1}},
                  {{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 1}},
                  {{"type", "Bat"},
                   {"_settings", {{"asset", "Characters/TestBat"}}},
                   {"_healthSystem", {{"ref", name}}},
                   {"_teamType", team},
                   {"_targetType", "Secondary"},
                   {"_rangeCollider", {{"ref", name}}}}}}};
    }

    // Adding 0.5 before the cast rounds to the nearest frame. With frames of 0.02 s, 0.9 s gives
    // 45 frames even if the division lands slightly below 45.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / frameSeconds + 0.5)); }
    Bat& BatNamed(const std::string& name) { return Find<Bat>(name); }
    engine::Collider& Sphere() { return Find<engine::SphereCollider>("Hero"); }
    // Calls the handler with the vampire's sphere and the bat's sphere, so no physics step is
    // needed and the same contact can be repeated at will.
    void Touches(const std::string& bat) {
        Character().OnContactEnter(Sphere(), Find<engine::SphereCollider>(bat));
    }

    static constexpr int kFoeLayer = 9;
};

TEST_F(VampireBats, ABatOfItsSideThatTouchesItFollowsItOnceAndOneOfTheOtherSideDoesNot) {
    Start();
    Touches("Friend");
    Touches("Friend");
    Touches("Stranger");
    ASSERT_EQ(Character().Friendlies().size(), 1u) << "the same bat touching twice is added once";
    EXPECT_EQ(Character().Friendlies().front().Get(), &BatNamed("Friend"));
    EXPECT_EQ(BatNamed("Friend").LeadMecha(), &Character());
    EXPECT_EQ(BatNamed("Stranger").LeadMecha(), nullptr);

    Character().RemoveFriendlies(BatNamed("Friend"));
    EXPECT_TRUE(Character().Friendlies().empty());
}

TEST_F(VampireBats, ItsFollowersAreToldItsFoesWhenAFightBegins) {
    Start();
    // One frame runs with the foe still parked at 30 m, so that its later jump to 3 m is seen as a
    // move into range.
    Step();
    Touches("Friend");
    ASSERT_EQ(BatNamed("Friend").SecondaryEnemyCount(), 0u);
    Scene().FindRoot("Foe")->SetPosition({3.f, 0.f, 0.f});
    // The loop stops as soon as the fight begins, and the bound of 30 frames keeps a vampire that
    // never enters combat from hanging the test. The assertion after it tells the two endings
    // apart.
    for (int frame = 0; frame < 30 && Character().CurrentState() != PlayerState::Combat; ++frame) {
        Step();
    }
    ASSERT_EQ(Character().CurrentState(), PlayerState::Combat);
    EXPECT_EQ(BatNamed("Friend").SecondaryEnemyCount(), 1u) << "the follower knows the vampire's foe";
    EXPECT_EQ(BatNamed("Stranger").SecondaryEnemyCount(), 0u);
    EXPECT_FALSE(Character().IsAddingUnits()) << "told once per fight";
}

// After its delay the vampire is back on its feet at the base's spawn point; a player who has not won
// the tutorial fight yet, with no tutorial step to name a spawn, comes back there too.
TEST_F(VampireBats, ADeadVampireComesBackAtTheSpawnPointAfterTheBasesDelay) {
    struct Case {
        const char* name;
        bool tutorialWon;
        const char* line;
    };
    const Case cases[] = {
        {"tutorial fight won", true, "spawning at spawnPoint"},
        {"new player", false, "spawning at ftue spawnPoint"},
    };
    for (const Case& c : cases) {
        // Both cases run in one test, so the save is wiped each time; otherwise the tutorial flag
        // stored by the first case would still be set for the new player.
        WipeSave();
        if (c.tutorialWon) {
            LoadGame();
            Save(Base::TUTORIAL_FIGHT_ID, true);
        }
        Start();
        log.Clear();
        Character().Kill();
        // The base's _delay is 1 s: after 0.9 s the vampire must still be dead, and after 1.1 s in
        // all it must be alive again.
        StepSeconds(0.9);
        EXPECT_FALSE(Character().IsAlive()) << c.name;
        StepSeconds(0.2);
        EXPECT_TRUE(Character().IsAlive()) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        EXPECT_FLOAT_EQ(glm::distance(Scene().FindRoot("Hero")->Position(), glm::vec3(4.f, 0.f, -3.f)), 0.f)
            << c.name;
    }
}

}  // namespace
}  // namespace player_test
