/*
 * Fires orbs in small scenes written as JSON and checks what leaves the pool, how it flies and how
 * it returns. OrbShot loads a shooter with a DefaultOrb and a target, builds the orb's pool of two
 * rounds and steps the world once; a test then picks a target, calls Shoot and looks for the round
 * among the scene's roots. A round that is out has no parent, while an idle one stays under the
 * pool's, so the root lookup and the idle count together tell where each round is. The last test
 * loads a scene with unknown orb types and checks the errors and the fallback values.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "OrbsFixture.h"
#include "characters/CharacterBehaviour.h"
#include "characters/CharactersTypes.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"
#include "presentation/AutoDeactivate.h"
#include "presentation/Pool.h"
#include "presentation/PresentationTypes.h"
#include "progression/DefaultOrb.h"
#include "progression/DragHandeler.h"
#include "progression/IOrbBullet.h"
#include "progression/ProgressionTypes.h"
#include "progression/Projectile.h"

namespace {

using engine::Node;
using orbs_test::OrbTestBullet;

// A shooter whose bonus the orb reads.
class OrbTestShooter : public CharacterBehaviour {
public:
    // Any value but 0 would do: 0 is what a bullet holds when no bonus was passed on.
    std::int32_t BonusDamage() const override { return 3; }
    static void Describe(engine::TypeInfo<OrbTestShooter>& t) { t.Base<CharacterBehaviour>(); }
};

// An enemy-side shooter at the origin with its orb's nozzle 1 m up, and a target 10 m ahead.
class OrbShot : public ::testing::Test {
protected:
    // Types must be registered before Load, since the scene and template files name components by
    // their registered names.
    OrbShot() {
        orbs_test::RegisterOrbTypes();
        engine::RegisterComponentType<OrbTestShooter>("Test.OrbShooter");
        assets.Write("Projectiles/Round", orbs_test::RoundTemplate("Round"));
        assets.Write("Orbs/Fast",
                     R"({"kind": "asset", "type": "OrbData", "fields": {"ProjectileSpeed": 500}})");
    }

    // Writes the scene, loads it and returns the orb with its pool ready. No target is set, so a
    // test that wants a shot must call SetCurrentTarget first. Call it once per test, because a
    // second call would add another Mage and Target to the same scene.
    DefaultOrb& Load(bool addBonusDamage, const char* projectile = "Projectiles/Round") {
        // The refs are ids within the scene: "shooter" points the orb back at its own node, and
        // "nozzle" at the child 1 m above it. `_amount` is the size of the pool, which the idle
        // counts in the tests start from.
        const nlohmann::json shooter = {
            {"id", "shooter"},
            {"name", "Mage"},
            {"components",
             {{{"type", "Test.OrbShooter"}, {"_teamType", "EnemyTeam"}, {"_addBonusDamage", addBonusDamage}},
              {{"type", "DefaultOrb"},
               {"_characterBehaviour", {{"ref", "shooter"}}},
               {"_orbType", "Fire"},
               {"_orbData", {{"asset", "Orbs/Fast"}}},
               {"_nozzle", {{"ref", "nozzle"}}},
               {"_projectile", {{"template", projectile}}},
               {"_amount", 2}}}},
            {"children", {{{"id", "nozzle"}, {"name", "Nozzle"}, {"position", {0, 1, 0}}}}}};
        const nlohmann::json target = {
            {"name", "Target"}, {"position", {0, 1, 10}}, {"components", {{{"type", "CharacterBehaviour"}}}}};
        assets.Write("Scenes/Shot", nlohmann::json{{"kind", "scene"}, {"nodes", {shooter, target}}}.dump());
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Shot", world.GetScene());
        EXPECT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        Node& mage = *world.GetScene().FindRoot("Mage");
        orb = mage.GetComponent<DefaultOrb>();
        // The pool has to exist before the first step and before any shot; the tests read its idle
        // count right after Load.
        orb->InitPool(mage);
        world.Step();
        return *orb;
    }
    CharacterBehaviour& Shooter() {
        return *world.GetScene().FindRoot("Mage")->GetComponent<CharacterBehaviour>();
    }
    CharacterBehaviour& Target() {
        return *world.GetScene().FindRoot("Target")->GetComponent<CharacterBehaviour>();
    }
    // Null while every round is idle, because FindRoot does not look below the roots. The name
    // comes from the template's root node.
    Node* Round() { return world.GetScene().FindRoot("Round"); }  // a round out, detached from the pool

    content_test::TempAssets assets;
    engine::testing::TestWorld world;
    DefaultOrb* orb = nullptr;
};

class OrbShotBonus : public OrbShot, public ::testing::WithParamInterface<bool> {};

TEST_P(OrbShotBonus, ARoundLeavesTheNozzleOnTheShootersSideTowardsTheTarget) {
    const bool addBonus = GetParam();
    Load(addBonus);
    Shooter().SetCurrentTarget(&Target());
    engine::LogCapture log;
    orb->Shoot();

    Node* round = Round();
    ASSERT_NE(round, nullptr) << "the round is detached from the pool's parent";
    EXPECT_TRUE(round->IsActiveSelf());
    // One of the two rounds is out.
    EXPECT_EQ(orb->ProjectilePool()->IdleCount(), 1u);
    auto& bullet = *round->GetComponent<OrbTestBullet>();
    EXPECT_EQ(bullet.owner, &Shooter());
    EXPECT_EQ(bullet.side, TeamType::EnemyTeam);
    EXPECT_EQ(bullet.pool, orb->ProjectilePool());
    EXPECT_EQ(bullet.bonus, addBonus ? 3 : 0);
    // The expected text is spelled as the orb logs it, with the bonus of 3 joined on directly, and
    // must be absent when the bonus is switched off.
    EXPECT_EQ(log.Contains("Adding damamge3"), addBonus);
    // Checked before the step, while the round still stands where it was placed: the shooter is at
    // the origin and its nozzle at height 1.
    EXPECT_EQ(round->Position(), glm::vec3(0.f, 1.f, 0.f));

    world.Step();  // the push of 500 N acts over one 0.02 s step on 1 kg
    // The target at (0, 1, 10) lies straight along z from the nozzle at (0, 1, 0), so the 500 ×
    // 0.02 / 1 = 10 m/s is all in z. Gravity is off in the template, which keeps y at 0.
    const glm::vec3 velocity = bullet.Rigidbody()->Velocity();
    EXPECT_NEAR(velocity.z, 10.f, 1e-3f);
    EXPECT_NEAR(velocity.x, 0.f, 1e-4f);
    EXPECT_NEAR(velocity.y, 0.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shooters, OrbShotBonus, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AddingBonus") : std::string("WithoutBonus");
                         });

TEST_F(OrbShot, WithoutATargetNothingLeavesThePool) {
    Load(true);
    orb->Shoot();
    EXPECT_EQ(orb->ProjectilePool()->IdleCount(), 2u);
    EXPECT_EQ(Round(), nullptr);
}

TEST_F(OrbShot, ATargetAtTheNozzleGetsARoundWithNoPush) {
    Load(false);
    // The target is 0.000005 m from the nozzle, too close to give a usable direction. The round
    // must still go out, with a velocity of exactly zero and not one from dividing by a tiny
    // length.
    Target().GetNode().SetPosition({0.f, 1.f, 0.000005f});
    Shooter().SetCurrentTarget(&Target());
    orb->Shoot();
    ASSERT_NE(Round(), nullptr);
    world.Step();
    EXPECT_EQ(Round()->GetComponent<engine::RigidBody>()->Velocity(), glm::vec3(0.f));
}

struct RefusedTemplate {
    const char* name;
    const char* components;  // of the template's root
    const char* missing;     // what the error says it lacks
};

class RefusedTemplates : public OrbShot, public ::testing::WithParamInterface<RefusedTemplate> {};

TEST_P(RefusedTemplates, AreNamedOnceAndTheOrbNeverFires) {
    // The template is complete but for one component, and Load points the orb at it instead of the
    // usual round.
    assets.Write("Projectiles/Bare",
                 std::string(R"({"kind": "template", "root": {"name": "Bare", "components": )") +
                     GetParam().components + "}}");
    engine::LogCapture log;
    Load(false, "Projectiles/Bare");
    Shooter().SetCurrentTarget(&Target());
    // Two shots, one error: the second must be refused without logging again.
    orb->Shoot();
    orb->Shoot();
    int errors = 0;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        // A line counts when it is an error naming the shooter's node, the field, the template and
        // the missing part; the bool adds 0 or 1.
        errors += line.level == engine::LogLevel::Error && line.text.find("Mage") != std::string::npos &&
                  line.text.find("_projectile") != std::string::npos &&
                  line.text.find("Projectiles/Bare") != std::string::npos &&
                  line.text.find(GetParam().missing) != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
    // The orb has to take a round out to inspect it, so a full count of 2 shows that the refused
    // round was returned and not lost.
    EXPECT_EQ(orb->ProjectilePool()->IdleCount(), 2u) << "the round taken to look went back";
    EXPECT_EQ(world.GetScene().FindRoot("Bare"), nullptr);
}

// Each template lacks one of the two parts an orb needs, so the message can be tied to that part:
// the first has a body but no bullet, the second a bullet but no body.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTemplates,
    ::testing::Values(
        RefusedTemplate{"NoBullet",
                        R"([{"type": "RigidBody", "_useGravity": false}, {"type": "SphereCollider"}])",
                        "has no Bullet"},
        RefusedTemplate{"NoRigidBody", R"([{"type": "SphereCollider"}, {"type": "Test.OrbBullet"}])",
                        "has no rigid body"}),
    [](const ::testing::TestParamInfo<RefusedTemplate>& info) { return std::string(info.param.name); });

TEST_F(OrbShot, ARoundStillFlyingWhenItsShooterGoesPutsItselfAwayWithoutThePool) {
    Load(false);
    Shooter().SetCurrentTarget(&Target());
    orb->Shoot();
    Node* round = Round();
    ASSERT_NE(round, nullptr);
    // The round has left the shooter's hierarchy, so destroying Mage does not take it along.
    world.GetWorld().Destroy(*world.GetScene().FindRoot("Mage"));
    world.Step();
    ASSERT_EQ(world.GetScene().FindRoot("Mage"), nullptr);
    // 60 steps of 0.02 s make 1.2 s. The round must then be inactive but still a root, since there
    // is no pool parent left to go back under.
    world.Step(60);  // past the round's one second out
    ASSERT_EQ(Round(), round);
    EXPECT_FALSE(round->IsActiveSelf());
}

TEST_F(OrbShot, AProjectileEnteringAnyTriggerGoesBackToItsOrbsPool) {
    Load(false);
    // Taking a projectile by hand lowers the idle count from 2 to 1, so its return can be seen as
    // the count going back up.
    Projectile* projectile = orb->GetProjectile();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->Rigidbody(), projectile->GetComponent<engine::RigidBody>());
    EXPECT_EQ(orb->ProjectilePool()->IdleCount(), 1u);
    Node& volume = world.CreateNode("Volume");
    auto& trigger = volume.AddComponent<engine::SphereCollider>();
    trigger.SetTrigger(true);
    // The contact is delivered by a direct call, the projectile's own collider first and the
    // entered one second, so no physics step or real overlap is needed.
    projectile->OnContactEnter(*projectile->GetComponent<engine::SphereCollider>(), trigger);
    EXPECT_FALSE(projectile->GetNode().IsActiveSelf());
    EXPECT_EQ(orb->ProjectilePool()->IdleCount(), 2u);
}

// An unknown enum value must not fail the whole load. A bad value on a component leaves that field
// at Default, while a bad value inside an asset leaves the reference to that asset null.
TEST(OrbContent, AnUnknownOrbTypeIsNamedWithItsFileNodeAndFieldAndTheRestLoads) {
    orbs_test::RegisterOrbTypes();
    content_test::TempAssets assets;
    assets.Write("Orbs/Odd",
                 R"({"kind": "asset", "type": "OrbItemData", "fields": {"orbType": "Lightning"}})");
    assets.Write("Scenes/Odd", R"({"kind": "scene", "nodes": [
        {"name": "Launcher", "components": [{"type": "DefaultOrb", "_orbType": "Lightning", "_amount": 3}]},
        {"name": "Icon", "components": [{"type": "DragHandeler", "_orbData": {"asset": "Orbs/Odd"}}]}]})");
    engine::testing::TestWorld world;
    engine::SetLogToStderr(false);
    engine::LogCapture log;
    const engine::ContentStatus loaded = engine::LoadScene("Scenes/Odd", world.GetScene());
    // Restored before the assertion below, which would otherwise leave the test early with stderr
    // logging still off.
    engine::SetLogToStderr(true);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    // Node, field, file and the bad value must all stand in one error line. For the icon, the file
    // is the asset that holds the value, not the scene that refers to it.
    const auto named = [&](const char* node, const char* field, const char* file) {
        for (const engine::LogCapture::Line& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error && line.text.find(node) != std::string::npos &&
                line.text.find(field) != std::string::npos && line.text.find(file) != std::string::npos &&
                line.text.find("Lightning") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(named("Launcher", "_orbType", "Scenes/Odd"));
    EXPECT_TRUE(named("Icon", "_orbData", "Orbs/Odd"));
    EXPECT_EQ(world.GetScene().FindRoot("Launcher")->GetComponent<DefaultOrb>()->OrbType(), OrbType::Default);
    EXPECT_EQ(world.GetScene().FindRoot("Icon")->GetComponent<DragHandeler>()->OrbData(), nullptr);
}

}  // namespace
