/*
 * Runs the five enemy kinds through walking, chasing, attacking and dying against a single target,
 * using small content written for each test. A test edits the stats or the enemy's JSON, calls
 * Load to write the assets and start the scene, then steps the world until a state or animation
 * appears. Differences between the kinds are held in tables of parameters, so one body states the
 * shared rule and each row the exception. Nodes are looked up afresh through short accessors, and
 * times are counted in physics steps of 0.02 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "characters/Brute.h"
#include "characters/CharactersTypes.h"
#include "characters/HealthSystem.h"
#include "characters/HumanEnemy.h"
#include "characters/KnockBack.h"
#include "characters/Peasant.h"
#include "characters/SpearMan.h"
#include "characters/SwordsMan.h"
#include "core/GameplayEvents.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/testing/TestWorld.h"
#include "presentation/PresentationTypes.h"
#include "progression/ProgressionTypes.h"

namespace human_enemy_test {
namespace {

using nlohmann::json;

constexpr int kGroundLayer = 6;
// Tied to the enemy's _enemyLayer in EnemyNode, which is a bit mask: 1 << 8 = 256. Changing one
// without the other leaves the enemy looking on the wrong layer.
constexpr int kPlayerLayer = 8;

// One enemy of the kind under test at the origin of a 40 m square of walkable ground, facing +z, and
// the vampire's side (a "unit" with a solid 1 m body) wherever the case puts it. The enemy sees through
// a 15 m detection sphere; its settings are `stats`, read when the scene is loaded. Every state plays a
// state of a test controller: strikes last half a second, then the animator goes back to idling.
class HumanEnemyTest : public ::testing::Test {
public:
    HumanEnemyTest() {
        RegisterCharactersTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterRenderTypes();
        RegisterPresentationTypes();
        RegisterProgressionTypes();
        // Defaults that a test may change before Load. They fix the distances and numbers used
        // below: strikes reach 2 m, a chase may stretch to 8 m, 10 damage kills, 60 attacks a
        // minute make one a second, and a hit of 1.5 is truncated to 1.
        stats = {{"MovementSpeed", 3}, {"AttackRange", 2},      {"RotateSpeed", 10},
                 {"MaxHp", 10},        {"ChaseRange", 8},       {"BaseDamage", 1.5},
                 {"AttackRate", 60},   {"CanDropBlood", false}, {"AttackAnimationSpeed", 2}};
    }
    // Tests write different contents under the same asset names, so settings left in the cache
    // would reach the next test in place of its own.
    ~HumanEnemyTest() override { engine::ClearAssetCache(); }

    // Loads the scene and runs its first frame, with the vampire at `heroAt`.
    void Load(const std::string& kind, const glm::vec3& heroAt) {
        // The files must be on disk before LoadScene, since the nodes refer to them by name.
        WriteAssets();
        json enemy = EnemyNode(kind);
        if (patchEnemy) {
            patchEnemy(enemy);
        }
        // Extra components go at the end, so the kind's own component stays at index 4, where
        // EnemyNode and the patches reach for it.
        enemy["components"].insert(enemy["components"].end(), extraComponents.begin(), extraComponents.end());
        json scene = {{"kind", "scene"}, {"nodes", {GroundNode(), HeroNode(heroAt), enemy}}};
        assets.Write("Test/Arena", scene.dump());
        const engine::ContentStatus loaded = engine::LoadScene("Test/Arena", world.GetScene());
        // A failing ASSERT here returns from Load alone; the calling test goes on.
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        world.Step();
    }

    HumanEnemy& Enemy() const { return *world.GetScene().FindRoot("Enemy")->GetComponent<HumanEnemy>(); }
    CharacterBehaviour& Hero() const {
        return *world.GetScene().FindRoot("Hero")->GetComponent<CharacterBehaviour>();
    }
    int HeroHealth() const { return Hero().Health()->CurrentHp(); }
    engine::NavMeshAgent& Agent() const { return *Enemy().Agent(); }
    std::string Animation() const { return Enemy().Animations()->GetCurrentStateName(); }
    void MoveHero(const glm::vec3& to) { Hero().GetNode().SetPosition(to); }

    // Steps one physics step at a time until `done` holds; false when it never did within `seconds`.
    template <class Predicate>
    bool StepUntil(Predicate done, double seconds = 5.0) {
        for (int step = 0; step < static_cast<int>(seconds / 0.02); ++step) {
            if (done()) {
                return true;
            }
            world.Step();
        }
        return done();
    }
    // States are compared by number, as the kinds add their own (the swordsman's WAIT, for one).
    // In the tests below 1 goes with "CHASE" and 3 with "DIE".
    bool StepUntilState(std::int32_t state, double seconds = 5.0) {
        return StepUntil([&] { return Enemy().CurrentState() == state; }, seconds);
    }

    json stats;
    json extraComponents = json::array();
    // Optional last change to the enemy's JSON, run by Load just before the scene is put together.
    // Left empty, it is skipped.
    std::function<void(json&)> patchEnemy;
    content_test::TempAssets assets;
    // Mutable so that the const accessors above can still hand out references to things that
    // change. It is declared after the assets and so destroyed before them.
    mutable engine::testing::TestWorld world;

private:
    void WriteAssets() const {
        assets.Write("Test/Settings",
                     json{{"kind", "asset"}, {"type", "CharacterSettings"}, {"fields", stats}}.dump());
        assets.Write("Test/Dead",
                     R"({"kind": "asset", "type": "Material", "fields": {"_texture": "Textures/Dead"}})");
        assets.Write("Test/Hero", R"({"kind": "asset", "type": "CharacterSettings",
                                     "fields": {"MaxHp": 100, "AttackRate": 60}})");
        // A strike runs 0.5 s and leaves for IDLE at exit time 1, the end of its clip, so each
        // strike ends by itself and does not loop.
        const auto strike = [](const char* name) {
            return json{{"name", name},
                        {"clip", "Strike"},
                        {"length", 0.5},
                        {"transitions", {{{"to", "IDLE"}, {"hasExitTime", true}, {"exitTime", 1}}}}};
        };
        // Holds the states of the five kinds together, so one controller serves whichever is
        // loaded; each strike name is played by some of them only.
        const json states = {{{"name", "IDLE"}, {"clip", "Idle"}, {"length", 1}, {"loop", true}},
                             {{"name", "RUN"}, {"clip", "Run"}, {"length", 0.5}, {"loop", true}},
                             {{"name", "DEATH1"}, {"clip", "Death"}, {"length", 0.5}},
                             strike("HumanStrike"),
                             strike("HumanStrike2"),
                             strike("bruteattack2"),
                             strike("Magic Attack"),
                             {{"name", "Wizard Idle"}, {"clip", "Idle"}, {"length", 1}, {"loop", true}}};
        assets.Write(
            "Test/Controller",
            json{{"kind", "asset"},
                 {"type", "AnimatorController"},
                 {"fields",
                  {{"layers", {{{"name", "Base Layer"}, {"defaultState", "IDLE"}, {"states", states}}}}}}}
                .dump());
    }

    // The box's top is at y = 0, where the characters stand. The navigation mesh is built when the
    // scene starts, so no test has to ask for it.
    static json GroundNode() {
        return {{"name", "Ground"},
                {"layer", kGroundLayer},
                {"components",
                 {{{"type", "NavMeshSource"}},
                  {{"type", "NavMeshSurface"}, {"_buildOnStart", true}},
                  {{"type", "BoxCollider"}, {"_size", {40, 1, 40}}, {"_center", {0, -0.5, 0}}}}}};
    }

    // A plain CharacterBehaviour with 100 health, which makes each hit easy to count. Its body is
    // kinematic, so it stays where MoveHero puts it and is not pushed about by forces.
    static json HeroNode(const glm::vec3& at) {
        return {{"id", "hero"},
                {"name", "Hero"},
                {"tag", "unit"},
                {"layer", kPlayerLayer},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", "BoxCollider"}, {"_size", {1, 1, 1}}},
                  {{"type", "RigidBody"}, {"_isKinematic", true}},
                  {{"type", "HealthSystem"}},
                  {{"type", "CharacterBehaviour"},
                   {"_settings", {{"asset", "Test/Hero"}}},
                   {"_healthSystem", {{"ref", "hero"}}},
                   {"_teamType", "PlayerTeam"},
                   {"_targetType", "Secondary"}}}}};
    }

    // The fifth component is left without a type in the text, and the kind is filled in below, so
    // the kinds share identical wiring. The skin has a red and a green material, which lets the
    // death test tell the two slots apart.
    static json EnemyNode(const std::string& kind) {
        json node = json::parse(R"({"id": "enemy", "name": "Enemy", "tag": "unit", "layer": 9,
          "components": [
            {"type": "CapsuleCollider", "_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0]},
            {"type": "SphereCollider", "_isTrigger": true, "_radius": 15},
            {"type": "HealthSystem"},
            {"type": "NavMeshAgent", "_radius": 0.4},
            {"_settings": {"asset": "Test/Settings"}, "_healthSystem": {"ref": "enemy"},
             "_teamType": "EnemyTeam", "_targetType": "Secondary", "_enemyLayer": 256, "_wallLayer": 128,
             "_skinnedRenderer": {"ref": "enemy-skin"}, "_deadMaterial": {"asset": "Test/Dead"},
             "_chassis": {"ref": "enemy-chassis"}, "_animatorHelper": {"ref": "enemy-chassis"}}],
          "children": [{"id": "enemy-chassis", "name": "Chassis",
            "components": [
              {"type": "Animator", "_controller": {"asset": "Test/Controller"}},
              {"type": "AnimatorHelper", "m_animStates": [
                {"animationName": "IDLE"}, {"animationName": "RUN"}, {"animationName": "DEATH1"},
                {"animationName": "HumanStrike"}, {"animationName": "HumanStrike2"},
                {"animationName": "bruteattack2"}, {"animationName": "Magic Attack"},
                {"animationName": "Wizard Idle"}]}],
            "children": [{"id": "enemy-skin", "name": "Skin", "components": [
              {"type": "MeshRenderer", "_materials": [{"_colors": {"_Color": "#FF0000"}},
                                                      {"_colors": {"_Color": "#00FF00"}}]}]}]}]})");
        node["components"][4]["type"] = kind;
        return node;
    }
};

const std::vector<std::string> kKinds = {"Peasant", "SpearMan", "SwordsMan", "Brute", "ArchMage"};

// ---- Walking ---------------------------------------------------------------------------------

struct PaceCase {
    const char* kind;
    const char* animation;  // at 0.3 m/s
};

class AtAWalkingPace : public HumanEnemyTest, public ::testing::WithParamInterface<PaceCase> {};

// A low speed separates the kinds: the brute plays RUN however slowly it moves, while the others
// keep their idle animation.
TEST_P(AtAWalkingPace, OnlyTheBruteRuns) {
    stats["MovementSpeed"] = 0.3;
    Load(GetParam().kind, {0.f, 0.f, 6.f});
    ASSERT_TRUE(StepUntilState(1)) << "it never chased the vampire it sees";
    world.StepSeconds(1.0);
    // Shows that the enemy is really moving at 0.3 m/s, so an idle animation cannot be explained
    // by its standing still.
    EXPECT_NEAR(glm::length(Agent().Velocity()), 0.3f, 0.01f);
    EXPECT_EQ(Animation(), GetParam().animation);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtAWalkingPace,
                         ::testing::Values(PaceCase{"Peasant", "IDLE"}, PaceCase{"SpearMan", "IDLE"},
                                           PaceCase{"SwordsMan", "IDLE"}, PaceCase{"Brute", "RUN"},
                                           PaceCase{"ArchMage", "Wizard Idle"}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---- Chasing ---------------------------------------------------------------------------------

class ChasingOutOfRange : public HumanEnemyTest, public ::testing::WithParamInterface<std::string> {};

// Moving the vampire to 12 m puts it beyond the chase range of 8 but inside the 15 m sphere.
// Spearman and swordsman drop the target there; the other kinds keep chasing.
TEST_P(ChasingOutOfRange, OnlyThoseThatGiveUpDropTheTargetAndIdle) {
    const bool givesUp = GetParam() == "SpearMan" || GetParam() == "SwordsMan";
    Load(GetParam(), {0.f, 0.f, 6.f});
    ASSERT_TRUE(StepUntilState(1));
    MoveHero({0.f, 0.f, -12.f});  // still inside the detection sphere
    bool dropped = false;
    bool idled = false;
    // Each flag stays set once seen. An enemy that gives up may pick the vampire again within
    // these five steps, so looking only at the end could miss the drop.
    for (int step = 0; step < 5; ++step) {
        world.Step();
        dropped = dropped || !Enemy().CurrentTarget();
        idled = idled || Enemy().State() == "IDLE";
    }
    EXPECT_EQ(dropped, givesUp);
    EXPECT_EQ(idled, givesUp) << "(in IDLE it sees the vampire again at once)";
    if (!givesUp) {
        EXPECT_EQ(Enemy().State(), "CHASE");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChasingOutOfRange, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return info.param; });

// ---- Attacking -------------------------------------------------------------------------------

struct LoopCase {
    const char* kind;
    std::size_t loops;  // after ATTACK -> CHASE -> ATTACK with the same target
};

class AttackLoops : public HumanEnemyTest, public ::testing::WithParamInterface<LoopCase> {};

// The vampire starts inside the 2 m reach, then moves to 5 m, out of reach but within the chase
// range, so the enemy walks up and enters ATTACK a second time. The count in each row shows
// whether the first loop is still running beside the new one.
TEST_P(AttackLoops, EveryEntryIntoAttackAddsALoopUntilTheEnemyIdles) {
    Load(GetParam().kind, {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    MoveHero({0.f, 0.f, 5.f});
    ASSERT_TRUE(StepUntilState(1));
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState)) << "it never caught up";
    EXPECT_EQ(Enemy().CurrentTarget(), &Hero());
    EXPECT_EQ(Enemy().RunningAttackLoops(), GetParam().loops);
    // The end of the battle sends the enemy to idle, and that must end however many loops had
    // piled up.
    GameplayEvents::SendBattleOverAction();
    ASSERT_TRUE(StepUntilState(HumanEnemy::kIdleState, 0.1));
    EXPECT_EQ(Enemy().RunningAttackLoops(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttackLoops,
                         ::testing::Values(LoopCase{"Peasant", 2}, LoopCase{"SpearMan", 2},
                                           LoopCase{"SwordsMan", 0}, LoopCase{"Brute", 2},
                                           LoopCase{"ArchMage", 1}),
                         [](const auto& info) { return std::string(info.param.kind); });

// Times one full round: a strike of 0.5 s with its hit at the end, a wait of 1 s without one, then
// the next strike. Health goes from 100 to 99 and then 98.
TEST_F(HumanEnemyTest, ASwordsManHitsAtTheEndOfEachStrikeAndWaitsBeforeTheNext) {
    Load("SwordsMan", {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    const double attackAt = engine::Time::TimeSinceStart();
    ASSERT_TRUE(StepUntilState(static_cast<int>(SwordsMan::NPCState::WAIT)));
    EXPECT_EQ(HeroHealth(), 99) << "one hit of 1.5, truncated";
    EXPECT_NEAR(engine::Time::TimeSinceStart() - attackAt, 0.5, 0.1) << "the strike lasts 0.5 s";
    const double waitAt = engine::Time::TimeSinceStart();
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    EXPECT_NEAR(engine::Time::TimeSinceStart() - waitAt, 1.0, 0.05);
    EXPECT_EQ(HeroHealth(), 99) << "no hit while waiting";
    ASSERT_TRUE(StepUntilState(static_cast<int>(SwordsMan::NPCState::WAIT)));
    EXPECT_EQ(HeroHealth(), 98);
}

// With a loop that waits ten seconds, any hit in the first second and a half is a strike's end.
struct StrikeHitCase {
    const char* kind;
    int health;  // after the first strike
};

class AStrikesEnd : public HumanEnemyTest, public ::testing::WithParamInterface<StrikeHitCase> {};

// Separates the two ways to deal damage. Peasant and swordsman hit when the strike ends, so the
// vampire is at 99; spearman and brute hit from their loop, which is still waiting.
TEST_P(AStrikesEnd, HitsOnlyForThoseWhoseStrikeCallsBack) {
    // Six attacks a minute is one in ten seconds, far longer than the 1.5 s watched here.
    stats["AttackRate"] = 6;
    Load(GetParam().kind, {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    world.StepSeconds(1.5);
    EXPECT_EQ(HeroHealth(), GetParam().health);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AStrikesEnd,
                         ::testing::Values(StrikeHitCase{"Peasant", 99}, StrikeHitCase{"SwordsMan", 99},
                                           StrikeHitCase{"SpearMan", 100}, StrikeHitCase{"Brute", 100}),
                         [](const auto& info) { return std::string(info.param.kind); });

// The strike's end can come after a death was asked for and before the next step enters it.
TEST_F(HumanEnemyTest, ASwordsManKilledMidStrikeStaysDeadWhenTheStrikeEnds) {
    Load("SwordsMan", {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntil([&] { return Animation() == "HumanStrike2"; }));
    // Ten points are the full health, so this asks for the death. Raising the end of the strike by
    // hand, with no step in between, puts both events into the narrow gap where the strike could
    // undo the dying.
    Enemy().TakeDamage(10);
    Enemy().OnAttacked.Raise();
    world.Step(2);
    EXPECT_EQ(Enemy().State(), "DIE");
    EXPECT_EQ(HeroHealth(), 100);
}

// The end of a strike raised while another animation plays (wired in content, say) is no strike.
class StrikeEnd : public HumanEnemyTest, public ::testing::WithParamInterface<std::string> {};

// The vampire is 6 m off, so the enemy is running when the event is raised. Neither damage nor a
// change of state may follow, the latter checked after a step because states are entered there.
TEST_P(StrikeEnd, ArrivingWhileAnotherAnimationPlaysItNeitherHitsNorWaits) {
    Load(GetParam(), {0.f, 0.f, 6.f});
    ASSERT_TRUE(StepUntil([&] { return Animation() == "RUN"; }));
    Enemy().OnAttacked.Raise();
    EXPECT_EQ(HeroHealth(), 100);
    world.Step();
    EXPECT_EQ(Enemy().State(), "CHASE");
}

INSTANTIATE_TEST_SUITE_P(Kinds, StrikeEnd, ::testing::Values("Peasant", "SwordsMan"),
                         [](const auto& info) { return info.param; });

// ---- No target, attackers, death ---------------------------------------------------------------

class EveryKind : public HumanEnemyTest, public ::testing::WithParamInterface<std::string> {};

// The target dies while the enemy is attacking. Two steps are allowed for noticing it; state,
// attack and target must then be reset together.
TEST_P(EveryKind, WithoutALivingTargetItIsBackInIdleWithinAStepAndStopsAttacking) {
    Load(GetParam(), {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    Hero().Kill();
    world.Step(2);
    EXPECT_EQ(Enemy().State(), "IDLE");
    EXPECT_FALSE(Enemy().IsAttacking());
    EXPECT_EQ(Enemy().CurrentTarget(), nullptr);
}

// At 40 m the vampire is far outside the detection sphere, so a target can only come from
// RegisterAttacker. The brute ignores it and stays without one.
TEST_P(EveryKind, AHitFromAfarMakesTheShooterItsTargetUnlessItHasOneOrIsABrute) {
    Load(GetParam(), {0.f, 0.f, -40.f});
    CharacterBehaviour& shooter = Hero();
    Enemy().RegisterAttacker(shooter);
    EXPECT_EQ(Enemy().CurrentTarget(), GetParam() == "Brute" ? nullptr : &shooter);
    // The enemy's own behaviour stands in as a second attacker; it just has to differ from the
    // shooter. The target is set by hand first, so that the brute has one to keep as well.
    CharacterBehaviour& other = *Enemy().GetComponent<CharacterBehaviour>();
    Enemy().SetCurrentTarget(&shooter);
    Enemy().RegisterAttacker(other);
    EXPECT_EQ(Enemy().CurrentTarget(), &shooter) << "a target it has stays";
}

// Follows a death met in the middle of an attack: attacking ends at once, the state follows on a
// later step, then come the animation, the colliders and agent being switched off, and the dead
// material.
TEST_P(EveryKind, DeathPlaysItsAnimationUnderTheDeadLookAndSwitchesTheBodyOff) {
    Load(GetParam(), {0.f, 0.f, 1.5f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    Enemy().TakeDamage(10);
    EXPECT_FALSE(Enemy().IsAttacking());
    ASSERT_TRUE(StepUntilState(3, 0.1));
    EXPECT_TRUE(Enemy().IsDead());
    EXPECT_EQ(Enemy().State(), "DIE");
    EXPECT_TRUE(StepUntil([&] { return Animation() == "DEATH1"; }, 0.2));
    EXPECT_FALSE(Enemy().GetComponent<engine::CapsuleCollider>()->IsEnabled());
    EXPECT_FALSE(Enemy().GetComponent<engine::SphereCollider>()->IsEnabled());
    EXPECT_FALSE(Agent().IsEnabled());
    engine::MeshRenderer& skin = *Enemy().Renderer();
    EXPECT_EQ(skin.GetMaterial(0).Texture(), "Textures/Dead");
    // The brute whitens its second material, which the dead material (on the first) leaves showing.
    const engine::Color second = skin.GetMaterial(1).GetColor(CharacterBehaviour::COLOR);
    EXPECT_EQ(second,
              GetParam() == "Brute" ? engine::Color(1.f, 1.f, 1.f, 1.f) : engine::Color(0.f, 1.f, 0.f));
    // The vampire still stands within reach, and 2 s would be enough for two hits at one a second,
    // so unchanged health means no loop outlived the enemy.
    const int healthAtDeath = HeroHealth();
    world.StepSeconds(2.0);
    EXPECT_EQ(HeroHealth(), healthAtDeath) << "the dead do not hit";
    EXPECT_EQ(Enemy().State(), "DIE");
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return info.param; });

TEST_F(HumanEnemyTest, APeasantIsPushedBackByEveryHitItTakes) {
    extraComponents.push_back({{"type", "KnockBack"},
                               {"_characterBehaviour", {{"ref", "enemy"}}},
                               {"_distance", 3},
                               {"_speed", 5}});
    // The vampire is placed out of sight, so the enemy has nobody to walk towards and its movement
    // comes from the push alone.
    Load("Peasant", {0.f, 0.f, -40.f});
    Enemy().TakeDamage(1);
    world.StepSeconds(1.0);
    EXPECT_EQ(Enemy().Health()->CurrentHp(), 9);
    // It started at z = 0 and the push is set to 3 m; the bound asks for clearly more than half of
    // that, not the exact distance.
    EXPECT_LT(Enemy().GetNode().Position().z, -1.9f) << "pushed away from where its chassis faces (+z)";
}

// ---- Bad settings --------------------------------------------------------------------------------

TEST_F(HumanEnemyTest, AnArchMageShootsWizardBulletsFromItsOrbEachCarryingItsBaseDamageAsABonus) {
    assets.Write("Test/Spell", R"({"kind": "asset", "type": "OrbSetting", "fields": {"Damage": 5}})");
    assets.Write("Test/Round", R"({"kind": "template", "root": {"name": "Round", "layer": 11, "components": [
        {"type": "RigidBody", "_useGravity": false}, {"type": "SphereCollider", "_radius": 0.2},
        {"type": "AutoDeactivate"}, {"type": "WizardBullet", "_settings": {"asset": "Test/Spell"}}]}})");
    // The kind's component gets its orb and the bonus flag here, and the orb is added as a child
    // 0.7 m in front. The orb points back at the enemy by id, so both must be in the JSON before
    // the scene is loaded.
    patchEnemy = [](json& enemy) {
        enemy["components"][4]["_orb"] = {{"ref", "enemy-orb"}};
        enemy["components"][4]["_addBonusDamage"] = true;
        enemy["children"].push_back(
            json::parse(R"({"id": "enemy-orb", "name": "Orb", "position": [0, 0.3, 0.7],
            "components": [{"type": "DefaultOrb", "_characterBehaviour": {"ref": "enemy"},
                            "_projectile": {"template": "Test/Round"}, "_amount": 2}]})"));
    };
    Load("ArchMage", {0.f, 0.f, 1.8f});
    ASSERT_TRUE(StepUntilState(HumanEnemy::kAttackState));
    engine::LogCapture log;
    world.StepSeconds(2.2);  // two shots at 60 a minute
    // Each round does the spell's 5 plus the mage's base damage of 1.5 truncated to 1, so two hits
    // take 12 and leave 88.
    EXPECT_EQ(HeroHealth(), 100 - 2 * (5 + 1));
    // These are matched against the log text exactly as written, spelling included.
    EXPECT_TRUE(log.Contains("Adding damamge1"));
    EXPECT_TRUE(log.Contains("Bonus Damage51"));
    EXPECT_EQ(Enemy().RunningAttackLoops(), 1u);
}

class BadAttackRate : public HumanEnemyTest, public ::testing::WithParamInterface<double> {};

// A rate of zero or less gives no usable pause between attacks. The enemy must say so once, not on
// each frame, and then take no target although the vampire stands 1.5 m away.
TEST_P(BadAttackRate, IsOneErrorNamingFileNodeAndFieldAndTheEnemyStandsStill) {
    stats["AttackRate"] = GetParam();
    engine::SetLogToStderr(false);
    // Starts before Load, so an error raised while the scene loads is counted together with those
    // from the 2 s that follow.
    engine::LogCapture log;
    Load("Peasant", {0.f, 0.f, 1.5f});
    world.StepSeconds(2.0);
    engine::SetLogToStderr(true);
    std::vector<std::string> errors;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        // Only errors are counted; lines of other levels may appear without failing the test.
        if (line.level == engine::LogLevel::Error) {
            errors.push_back(line.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    for (const char* named : {"Test/Settings", "Enemy", "AttackRate"}) {
        EXPECT_NE(errors[0].find(named), std::string::npos) << named;
    }
    EXPECT_EQ(HeroHealth(), 100);
    EXPECT_EQ(Enemy().CurrentTarget(), nullptr);
}

// The numbers cannot serve as test names, since GoogleTest does not accept a minus sign or a dot
// there, so each is given a word.
INSTANTIATE_TEST_SUITE_P(Rates, BadAttackRate, ::testing::Values(0.0, -1.0),
                         [](const auto& info) { return info.param < 0 ? std::string("Negative") : "Zero"; });

}  // namespace
}  // namespace human_enemy_test
