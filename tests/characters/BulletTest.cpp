/*
 * Fires pooled projectiles through a stepped test world and checks what a hit costs, who is told
 * of it, which effects are raised and when the round goes home. Load writes the template and the
 * scene as JSON for the wanted kind, loads them and builds the pool; Fire takes its round from
 * that pool, so Load has to come first. The tests then step the world and read the outcome from
 * health, recorded events, captured log lines and the pool's idle count. Parameterised suites
 * repeat one scene for several kinds, distances or ways of contact.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters/Bat.h"
#include "characters/Bullet.h"
#include "characters/CharactersTypes.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/TestWorld.h"
#include "presentation/Pool.h"
#include "presentation/PresentationTypes.h"
#include "progression/ProgressionTypes.h"

namespace bullet_test {
namespace {

using nlohmann::json;

// Rounds of the kind under test (a solid 0.25 m ball, a 3 m trigger volume, base damage 5) pooled at
// the origin and fired by a shooter of the player's side far behind, with a bonus of 2. The characters
// they meet have 20 health; what they raise and log is recorded.
class BulletTest : public ::testing::Test {
public:
    BulletTest() {
        // The JSON written here and in Load names components and settings by type string, so the
        // types have to be registered before a scene is loaded.
        RegisterCharactersTypes();
        RegisterPresentationTypes();
        RegisterProgressionTypes();
        engine::RegisterPhysicsTypes();
        engine::SetLogToStderr(false);
        assets.Write("Test/Orb", R"({"kind": "asset", "type": "OrbSetting", "fields": {"Damage": 5}})");
        assets.Write("Test/Fighter", R"({"kind": "asset", "type": "CharacterSettings",
                                       "fields": {"MaxHp": 20, "AttackRate": 60}})");
        // Effects first, heals second: the destructor unsubscribes by these indexes.
        _listening = {
            GameplayEvents::VFXAction.Subscribe([this](VFXType type, glm::vec3) { effects.push_back(type); }),
            GameplayEvents::HealAction.Subscribe([this] { ++heals; })};
    }
    // The events outlive the fixture while the handlers hold its this pointer, so a handler left
    // behind would write into a destroyed test. The cache is emptied because the next test writes
    // the same paths with other contents, for instance Test/Round with another kind.
    ~BulletTest() override {
        GameplayEvents::VFXAction.Unsubscribe(_listening[0]);
        GameplayEvents::HealAction.Unsubscribe(_listening[1]);
        engine::SetLogToStderr(true);
        engine::ClearAssetCache();
    }

    // The scene: the shooter, then `nodes`.
    void Load(const std::string& kind, json nodes) {
        // The kind is spliced unescaped into the JSON text, so it must be a registered type name.
        // Gravity is off so that a round flies straight and one fired at zero velocity stays where
        // it was put.
        assets.Write("Test/Round", json{{"kind", "template"},
                                        {"root", json::parse(R"({"name": "Round", "layer": 11, "components": [
              {"type": "RigidBody", "_useGravity": false},
              {"type": "SphereCollider", "_radius": 0.25},
              {"type": "SphereCollider", "_isTrigger": true, "_radius": 3},
              {"type": "AutoDeactivate"},
              {"type": ")" + kind + R"(", "_settings": {"asset": "Test/Orb"}}]})")}}
                                       .dump());
        // Appended last, so the caller's nodes keep their places; nodes is a copy, and the
        // caller's own array does not change.
        nodes.push_back(Fighter("Shooter", "PlayerTeam", {0, 0, -50}));
        assets.Write("Test/Range", json{{"kind", "scene"}, {"nodes", nodes}}.dump());
        const engine::ContentStatus loaded = engine::LoadScene("Test/Range", world.GetScene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        _poolRoot = &world.CreateNode("Pool");
        pool = std::make_unique<Pool>(true, engine::TemplateRef("Test/Round"), 1, *_poolRoot);
        world.Step();
    }

    // A round at `from`, moving at `velocity`.
    Bullet& Fire(const glm::vec3& from, const glm::vec3& velocity, TeamType team = TeamType::EnemyTeam) {
        Bullet& bullet = *pool->GetElement<Bullet>();
        engine::Node& spawn = world.CreateNode("Spawn");
        spawn.SetPosition(from);
        bullet.SetBonusDamage(2);
        // The shooter does not decide the round's side: that is the team passed to Reset, and by
        // default the two differ (shooter PlayerTeam, round EnemyTeam).
        bullet.SetCharacterBehaviour(&Character("Shooter"));
        bullet.Reset(*pool, team, spawn);
        // Has to follow Reset, which brings the round to rest; a velocity set earlier would be
        // lost.
        bullet.Rigidbody()->SetVelocity(velocity);
        return bullet;
    }

    // A character of `team` with a solid 1 m body, unless `body` is false.
    static json Fighter(const std::string& name, const std::string& team, const glm::vec3& at,
                        const std::string& kind = "CharacterBehaviour", bool body = true) {
        // The name doubles as the id, so that _healthSystem can refer to its own node. The
        // character component comes second, at the index AHit edits.
        json node = {{"id", name},
                     {"name", name},
                     {"tag", "unit"},
                     {"position", {at.x, at.y, at.z}},
                     {"components",
                      {{{"type", "HealthSystem"}},
                       {{"type", kind},
                        {"_settings", {{"asset", "Test/Fighter"}}},
                        {"_healthSystem", {{"ref", name}}},
                        {"_teamType", team}}}}};
        if (body) {
            node["components"].push_back({{"type", "BoxCollider"}, {"_size", {1, 1, 1}}});
        }
        return node;
    }

    // The name has to belong to a root node with a character on it, since neither lookup is
    // checked.
    CharacterBehaviour& Character(const std::string& name) const {
        return *world.GetScene().FindRoot(name)->GetComponent<CharacterBehaviour>();
    }
    int Health(const std::string& name) const { return Character(name).Health()->CurrentHp(); }
    // Compares the whole line, case included, so "DAMAGE" does not count "No Damage" or "Bonus
    // Damage52".
    int LogCount(const std::string& text) const {
        int count = 0;
        for (const engine::LogCapture::Line& line : log.Lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }
    // Steps until the round is back in the pool; false when it still flies after `seconds`.
    bool StepUntilHome(const Bullet& bullet, double seconds = 0.6) {
        // Counts in steps of 0.02 s: 0.4 s gives 20 steps, in which an unhindered round at 20 m/s
        // covers 8 m.
        for (int step = 0; step < static_cast<int>(seconds / 0.02); ++step) {
            world.Step();
            if (!bullet.GetNode().IsActiveSelf()) {
                return true;
            }
        }
        return false;
    }

    content_test::TempAssets assets;
    // Mutable so that the const helper Character can reach the scene.
    mutable engine::testing::TestWorld world;
    engine::LogCapture log;
    // Declared after world and so destroyed before it, while the parent node it was given still
    // exists.
    std::unique_ptr<Pool> pool;
    // Kept in the order raised with duplicates, so comparing it with a case's list also catches an
    // effect raised twice.
    std::vector<VFXType> effects;
    int heals = 0;

private:
    engine::Node* _poolRoot = nullptr;
    std::vector<engine::EventHandle> _listening;
};

// ---- Hitting -------------------------------------------------------------------------------------

struct HitCase {
    const char* kind;
    std::vector<VFXType> effects;
    int heals;
    bool saysDamage;  // "DAMAGE" before the hit
};

class AHit : public BulletTest, public ::testing::WithParamInterface<HitCase> {};

// The target's body begins at z 5.5 and the ball's radius is 0.25, so at 20 m/s they meet after
// 5.25 m, about 0.26 s, well inside the 0.6 s limit. Base 5 and bonus 2 take 7 of the 20 health
// and leave 13.
TEST_P(AHit, CostsBaseAndBonusTellsWhoShotAndPutsTheRoundAwayWithItsKindsEffects) {
    json nodes = json::array({Fighter("Target", "PlayerTeam", {0, 0, 6}, "SpearMan")});
    // Component 1 is the character; this puts the target on the side opposite to the round's.
    nodes[0]["components"][1]["_teamType"] = "EnemyTeam";
    // A detection sphere on the way: rounds fly through trigger volumes.
    nodes.push_back({{"name", "Sphere"},
                     {"position", {0, 0, 3}},
                     {"components", {{{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 1}}}}});
    Load(GetParam().kind, nodes);
    Bullet& bullet = Fire({0, 0, 0}, {0, 0, 20}, TeamType::PlayerTeam);
    ASSERT_TRUE(StepUntilHome(bullet)) << "it never hit";
    EXPECT_EQ(Health("Target"), 13);
    // Base 5 and bonus 2 stand side by side in the text, with no separator.
    EXPECT_EQ(LogCount("Bonus Damage52"), 1);
    EXPECT_EQ(LogCount("DAMAGE"), GetParam().saysDamage ? 1 : 0);
    EXPECT_EQ(Character("Target").CurrentTarget(), &Character("Shooter"));
    EXPECT_EQ(pool->IdleCount(), 1u);
    EXPECT_EQ(effects, GetParam().effects);
    EXPECT_EQ(heals, GetParam().heals);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AHit,
                         ::testing::Values(HitCase{"Bullet", {}, 0, false},
                                           HitCase{"FireBullet", {VFXType::hitFire}, 0, false},
                                           HitCase{"FrostBulletcs", {VFXType::hitElectric}, 0, false},
                                           HitCase{"VampiricBullet", {VFXType::hit}, 1, false},
                                           HitCase{"WizardBullet", {VFXType::hit}, 0, true}),
                         [](const auto& info) { return std::string(info.param.kind); });

class NoHit : public BulletTest, public ::testing::WithParamInterface<std::string> {};

// Round and friend share EnemyTeam. Both obstacles stand 3 m away, and 0.4 s is enough for 8 m, so
// there is time for contact. The test asks only whether the round is still active, not where it
// ended up.
TEST_P(NoHit, FriendsAndWallsAreNeitherHurtNorEndTheFlight) {
    Load(GetParam(), json::array({Fighter("Friend", "EnemyTeam", {0, 0, 3}),
                                  {{"name", "Wall"},
                                   {"position", {3, 0, 0}},
                                   {"components", {{{"type", "BoxCollider"}, {"_size", {1, 1, 1}}}}}}}));
    Bullet& towardsFriend = Fire({0, 0, 0}, {0, 0, 20});
    EXPECT_FALSE(StepUntilHome(towardsFriend, 0.4));
    EXPECT_EQ(Health("Friend"), 20);
    EXPECT_EQ(LogCount("No Damage"), GetParam() == "WizardBullet" ? 1 : 0) << "the wizard's says so";
    // The first round is still out, so the pool has to hand over another one.
    Bullet& towardsWall = Fire({0, 0, 0}, {20, 0, 0});
    EXPECT_FALSE(StepUntilHome(towardsWall, 0.4));
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(heals, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoHit,
                         ::testing::Values("Bullet", "FireBullet", "FrostBulletcs", "VampiricBullet",
                                           "WizardBullet"),
                         [](const auto& info) { return info.param; });

TEST_F(BulletTest, AResetRoundStandsStillAtTheSpawnOnTheGivenSideAndGoesBackToThatPool) {
    Load("Bullet", json::array());
    Bullet& bullet = Fire({1, 2, 3}, {5, 0, 0});
    // Lets the round leave its start with a velocity, so the checks after the second Reset cannot
    // pass on values it already had.
    world.Step();
    engine::Node& spawn = world.CreateNode("Nozzle");
    spawn.SetPosition({4, 5, 6});
    // Begins with 0 rounds, so the idle one counted at the end is the bullet that Reset assigned
    // to it.
    Pool other(true, engine::TemplateRef("Test/Round"), 0, spawn);
    bullet.Reset(other, TeamType::PlayerTeam, spawn);
    EXPECT_EQ(bullet.GetNode().Position(), glm::vec3(4, 5, 6));
    EXPECT_EQ(bullet.Rigidbody()->Velocity(), glm::vec3(0.f));
    EXPECT_EQ(bullet.TeamType(), TeamType::PlayerTeam);
    EXPECT_EQ(bullet.BaseDamage(), 5) << "from its orb setting";
    world.StepSeconds(1.1);  // put away by its timer
    EXPECT_EQ(other.IdleCount(), 1u);
}

// ---- The wizard's bullet and bats --------------------------------------------------------------

struct ReachCase {
    const char* name;
    float distance;
    int health;
};

class ABatNearAWizardBullet : public BulletTest, public ::testing::WithParamInterface<ReachCase> {};

// The bat's 0.3 m volume and the 0.25 m ball reach only 0.55 m together, less than either
// distance, while the round's 3 m volume covers the bat in both cases. What decides is the
// distance: 0.9 hits, exactly 1 does not.
TEST_P(ABatNearAWizardBullet, IsHitWithoutACollisionOnlyCloserThanAMetre) {
    json bat = Fighter("Bat", "PlayerTeam", {GetParam().distance, 0, 0}, "Bat", false);
    bat["components"].push_back({{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 0.3}});
    Load("WizardBullet", json::array({bat}));
    Bullet& bullet = Fire({0, 0, 0}, {0, 0, 0});
    world.Step(3);
    EXPECT_EQ(Health("Bat"), GetParam().health);
    // Untouched health of 20 doubles as the sign that the round must still be out.
    EXPECT_EQ(bullet.GetNode().IsActiveSelf(), GetParam().health == 20);
}

INSTANTIATE_TEST_SUITE_P(Distances, ABatNearAWizardBullet,
                         ::testing::Values(ReachCase{"AtNineTenths", 0.9f, 13}, ReachCase{"AtOne", 1.f, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bat comes from beyond a metre into the ball in one step: the collision and the nearness arrive
// together, and either alone would hit (the first two cases show each on its own on that step).
struct BothWaysCase {
    const char* name;
    const char* kind;
    bool solidBat;
};

class ABatReachedInOneStep : public BulletTest, public ::testing::WithParamInterface<BothWaysCase> {};

TEST_P(ABatReachedInOneStep, IsHitOnceWhetherByCollisionByNearnessOrBoth) {
    // At 1.3 m the box of a solid bat begins at 0.8 m, clear of the 0.25 m ball.
    json bat = Fighter("Bat", "PlayerTeam", {0, 0, 1.3f}, "Bat", GetParam().solidBat);
    bat["components"].push_back({{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 0.3}});
    Load(GetParam().kind, json::array({bat}));
    Bullet& bullet = Fire({0, 0, 0}, {0, 0, 0});
    world.Step(2);
    ASSERT_EQ(Health("Bat"), 20) << "not yet: 1.3 m away";
    // At 0.4 m a solid bat's box spans -0.1 to 0.9 and covers the round's centre, and the distance
    // is under a metre.
    Character("Bat").GetNode().SetPosition({0, 0, 0.4f});
    world.Step();
    EXPECT_EQ(Health("Bat"), 13);
    // A double hit would log this twice and leave 20 - 14 = 6 health.
    EXPECT_EQ(LogCount("Bonus Damage52"), 1);
    EXPECT_FALSE(bullet.GetNode().IsActiveSelf());
    // The bat stays in place for three more steps, to show that the spent round does not strike
    // again.
    world.Step(3);
    EXPECT_EQ(Health("Bat"), 13);
}

INSTANTIATE_TEST_SUITE_P(Ways, ABatReachedInOneStep,
                         ::testing::Values(BothWaysCase{"ByCollisionAlone", "Bullet", true},
                                           BothWaysCase{"ByNearnessAlone", "WizardBullet", false},
                                           BothWaysCase{"ByBoth", "WizardBullet", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bullet_test
