/*
 * Checks how a character lists the enemies it meets, picks a target, attacks, dies, changes its
 * looks and copes with bad settings. In the Fighters fixture characters are built in code: Meets
 * and Leaves feed contact callbacks, which fill and empty the enemy lists, FindEnemyTarget chooses
 * from those lists, and the attack calls act on the current target. Each of its tests has to
 * create me before using those helpers. The BadSettings fixture instead loads a scene from JSON,
 * so that settings errors pass through the real loader and can be read from the log.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/CharactersTypes.h"
#include "characters/DamageIndicator.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Node;

// SetLayer takes these numbers as they are, while SetSightLayers takes them as bits (1u << 8 is
// 256), so they have to differ and stay below 32.
constexpr int kBodyLayer = 8;
constexpr int kWallLayer = 9;
constexpr int kPlayerLayer = 10;

// The vampire's side at the origin and whoever it meets: every character carries a health system and
// (on the enemy side) a 1 m body on the body layer; walls are 1 m thick boxes on the wall layer.
class Fighters : public ::testing::Test {
public:  // the cases' scene builders use it
    Fighters() {
        // A rate of 60 gives one hit a second, and the fraction in 3.7 damage makes the cut to
        // whole points visible.
        stats.MaxHp = 10;
        stats.AttackRate = 60.f;
        stats.BaseDamage = 3.7f;
        stats.AttackRange = 5.f;
        stats.ChaseRange = 12.f;
        stats.CanDropBlood = true;
        stats.BloodDropAmount = 4;
    }

    CharacterBehaviour& Character(const std::string& name, const glm::vec3& at, TeamType team,
                                  TargetType target = TargetType::Secondary) {
        Node& node = world.CreateNode(name);
        // Kept inactive while it is put together, so that the node goes live only once SetUp and
        // the sight layers are in place.
        node.SetActive(false);
        node.SetTag(CharacterBehaviour::UNIT_TAG);
        node.SetPosition(at);
        HealthSystem& health = node.AddComponent<HealthSystem>();
        if (team == TeamType::EnemyTeam) {
            node.SetLayer(kBodyLayer);
            node.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.f));
        } else {
            node.SetLayer(kPlayerLayer);
            // With no solid body on this side, the trigger sphere is both what others meet and
            // what Meets and Leaves report from.
            node.AddComponent<engine::SphereCollider>().SetTrigger(true);
        }
        auto& character = node.AddComponent<CharacterBehaviour>();
        // Each character gets its own copy of stats, so a test that wants other values has to
        // change stats before building the character; later changes do not reach it.
        character.SetUp(
            engine::AssetRef<CharacterSettings>("Test/Settings", std::make_shared<CharacterSettings>(stats)),
            health, team, target);
        // Two masks in a fixed order: the layer of the bodies to be seen, then the layer that
        // blocks the view.
        character.SetSightLayers(1u << kBodyLayer, 1u << kWallLayer);
        node.SetActive(true);
        return character;
    }
    CharacterBehaviour& Enemy(const std::string& name, const glm::vec3& at,
                              TargetType target = TargetType::Secondary) {
        return Character(name, at, TeamType::EnemyTeam, target);
    }
    void Wall(const glm::vec3& at) {
        Node& node = world.CreateNode("Wall");
        node.SetLayer(kWallLayer);
        node.SetPosition(at);
        node.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(1.f));
    }
    // What the detection volume would report.
    void Meets(CharacterBehaviour& other) {
        // Calls the callback directly, so neither a step nor a real overlap is needed. The other's
        // collider is its box for an enemy and its sphere for a friend.
        me->OnContactEnter(*me->GetComponent<engine::SphereCollider>(),
                           *other.GetComponent<engine::Collider>());
    }
    void Leaves(CharacterBehaviour& other) {
        me->OnContactExit(*me->GetComponent<engine::SphereCollider>(),
                          *other.GetComponent<engine::Collider>());
    }

    CharacterSettings stats;
    engine::testing::TestWorld world;
    // Null until the test sets it; the node it points into belongs to world.
    CharacterBehaviour* me = nullptr;
};

struct TargetCase {
    const char* name;
    // Builds the scene around `me` and returns the expected target's name ("" for none).
    std::function<std::string(Fighters&)> scene;
};

class TargetChoice : public Fighters, public ::testing::WithParamInterface<TargetCase> {};

// The scenes differ in the order of meeting as well as in distance, because the choice depends on
// both. No target is compared as an empty name.
TEST_P(TargetChoice, PicksTheNearestVisibleEnemyPreferringSecondaryOnes) {
    // Has to exist before the scene function runs, since that function reports its contacts
    // through me.
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    const std::string expected = GetParam().scene(*this);
    world.Step();  // the physics world sees the bodies where they were put
    me->FindEnemyTarget();
    CharacterBehaviour* target = me->CurrentTarget();
    EXPECT_EQ(target ? target->GetNode().Name() : std::string(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetChoice,
    ::testing::Values(
        TargetCase{"AHiddenNearerOneRaisesTheBarForTheRest",
                   [](Fighters& f) {
                       // Near is met first and sets the distance to beat at 5 m even though the
                       // wall hides it. Far, in plain view at 8 m, is then not nearer, so the
                       // result is no target at all.
                       f.Meets(f.Enemy("Near", {5.f, 0.f, 0.f}));
                       f.Wall({2.5f, 0.f, 0.f});
                       f.Meets(f.Enemy("Far", {0.f, 0.f, 8.f}));
                       return std::string();
                   }},
        TargetCase{"AVisibleFartherOneFirstIsKept",
                   [](Fighters& f) {
                       // The same layout met in the other order: Far is visible and taken at 8 m,
                       // then Near at 5 m is closer but hidden, so Far stays.
                       f.Meets(f.Enemy("Far", {0.f, 0.f, 8.f}));
                       f.Meets(f.Enemy("Near", {5.f, 0.f, 0.f}));
                       f.Wall({2.5f, 0.f, 0.f});
                       return std::string("Far");
                   }},
        TargetCase{"AWallBehindTheTargetDoesNotHideIt",
                   [](Fighters& f) {
                       // The body spans x -5.5 to -4.5 and the wall -7.5 to -6.5, so the wall lies
                       // beyond the target, and only what stands in between may block the view.
                       f.Meets(f.Enemy("Walled", {-5.f, 0.f, 0.f}));
                       f.Wall({-7.f, 0.f, 0.f});
                       return std::string("Walled");
                   }},
        TargetCase{"APrimaryTargetGivesWayToAVisibleSecondary",
                   [](Fighters& f) {
                       // The primary is nearer (3 m against 6 m) and already the current target,
                       // yet the visible secondary wins: kind goes before distance and before the
                       // present choice.
                       CharacterBehaviour& base = f.Enemy("Base", {0.f, 0.f, 3.f}, TargetType::Primary);
                       f.Meets(base);
                       f.me->SetCurrentTarget(&base);
                       f.Meets(f.Enemy("Guard", {0.f, 0.f, -6.f}));
                       return std::string("Guard");
                   }},
        TargetCase{"AnInactiveSecondaryIsPurgedAndThePrimaryChosenInTheSameCall",
                   [](Fighters& f) {
                       f.Meets(f.Enemy("Base", {0.f, 0.f, 3.f}, TargetType::Primary));
                       CharacterBehaviour& gone = f.Enemy("Gone", {0.f, 0.f, -6.f});
                       f.Meets(gone);
                       // Switched off after it was listed, so it is still in the secondary list
                       // when the search begins. The search has to drop it and go on to the
                       // primaries without waiting for another call.
                       gone.GetNode().SetActive(false);
                       return std::string("Base");
                   }},
        TargetCase{"TheSameTeamAndTheDeadAreNeverListed",
                   [](Fighters& f) {
                       // Three reasons to be refused, each alone in one unit: the same team, being
                       // dead, and lacking the unit tag. All three stand 3 m away with no wall, so
                       // neither distance nor sight explains the empty result.
                       f.Meets(f.Character("Friend", {0.f, 0.f, 3.f}, TeamType::PlayerTeam));
                       CharacterBehaviour& dead = f.Enemy("Dead", {3.f, 0.f, 0.f});
                       // Killed before the meeting, so that it is the contact itself that has to
                       // turn it away.
                       dead.Kill();
                       f.Meets(dead);
                       CharacterBehaviour& untagged = f.Enemy("Untagged", {-3.f, 0.f, 0.f});
                       untagged.GetNode().SetTag("Untagged");
                       f.Meets(untagged);
                       return std::string();
                   }}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(Fighters, LeavingTheVolumeForgetsTheEnemyAndItsTargetAndBattleEndsForgetAll) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    CharacterBehaviour& a = Enemy("A", {0.f, 0.f, 3.f});
    CharacterBehaviour& b = Enemy("B", {0.f, 0.f, -3.f}, TargetType::Primary);
    Meets(a);
    // The repeated contact must not list the same enemy twice; the count below stays at 1.
    Meets(a);
    Meets(b);
    EXPECT_EQ(me->SecondaryEnemyCount(), 1u);
    EXPECT_EQ(me->PrimaryEnemyCount(), 1u);
    me->SetCurrentTarget(&a);
    // Leaving does two things: it takes the enemy off its list and clears the current target,
    // which was that enemy.
    Leaves(a);
    EXPECT_EQ(me->SecondaryEnemyCount(), 0u);
    EXPECT_EQ(me->CurrentTarget(), nullptr);
    me->SetCurrentTarget(&b);
    // The event is global and names no character; me has to react to it by itself, and both the
    // primary list and the target are emptied.
    GameplayEvents::SendBattleOverAction();
    EXPECT_EQ(me->PrimaryEnemyCount(), 0u);
    EXPECT_EQ(me->CurrentTarget(), nullptr);
}

// The foe carries a body and a detection sphere of its own; the vampire's side has only its sphere.
TEST_F(Fighters, AFoeIsMetByItsBodyNotItsDetectionVolumeUnlessItHasNoBody) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    CharacterBehaviour& foe = Enemy("Foe", {6.f, 0.f, 0.f});
    engine::Collider& body = *foe.GetComponent<engine::BoxCollider>();
    // Added after the box, so the foe now has two colliders and the contact has to be judged by
    // which of them was touched.
    auto& volume = foe.GetNode().AddComponent<engine::SphereCollider>();
    volume.SetTrigger(true);
    engine::Collider& mine = *me->GetComponent<engine::SphereCollider>();

    me->OnContactEnter(mine, volume);
    // A contact that goes on is tried as well as a new one, since neither may list the foe through
    // its volume.
    me->OnContactStay(mine, volume);
    EXPECT_EQ(me->SecondaryEnemyCount(), 0u) << "only the volumes touch: the foe is not in reach of mine";
    me->OnContactEnter(mine, body);
    me->SetCurrentTarget(&foe);
    me->OnContactExit(mine, volume);
    EXPECT_EQ(me->SecondaryEnemyCount(), 1u) << "its volume parting leaves its body inside";
    EXPECT_EQ(me->CurrentTarget(), &foe);
    me->OnContactExit(mine, body);
    EXPECT_EQ(me->SecondaryEnemyCount(), 0u);

    // The roles are swapped: the foe is now the one that detects, and me offers nothing but a
    // trigger sphere, which therefore counts.
    foe.OnContactEnter(volume, mine);
    EXPECT_EQ(foe.SecondaryEnemyCount(), 1u) << "a unit without a body is met through its volume";
}

// AttackRange is 5, but a foe centred 4.1 m away is hit and one at 4.2 m is not, so the limit on
// the distance between centres falls between these two and is not 5 itself.
TEST_F(Fighters, AHitReachesNoFartherThanItsRangeAndDamageIsTruncated) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    CharacterBehaviour& inReach = Enemy("InReach", {4.1f, 0.f, 0.f});
    CharacterBehaviour& beyond = Enemy("Beyond", {0.f, 0.f, 4.2f});
    me->SetCurrentTarget(&inReach);
    me->AttackCurrentTarget();
    EXPECT_EQ(inReach.Health()->CurrentHp(), 7) << "3.7 deals 3";
    me->SetCurrentTarget(&beyond);
    me->AttackCurrentTarget();
    EXPECT_EQ(beyond.Health()->CurrentHp(), 10);

    beyond.Damage(2.9f);
    EXPECT_EQ(beyond.Health()->CurrentHp(), 8);
    // The cut goes towards zero: -1.5 becomes -1 and gives back one point, 8 to 9. Rounding down
    // would make it -2 and give 10. Negative damage heals.
    beyond.Damage(-1.5f);
    EXPECT_EQ(beyond.Health()->CurrentHp(), 9);
}

struct RateCase {
    float attackRate;
    double seconds;
    int hits;
};

// The interval is 60 / rate seconds, and the first hit comes after a full interval, not at once.
// Rate 60 gives 1 s, so 0.9 s brings no hit, 1.1 s one and 2.1 s two; rate 30 gives 2 s, so 1.9 s
// brings none and 2.1 s one.
TEST_F(Fighters, TheAttackLoopHitsOncePerSixtyOverTheRateWhileThereIsATarget) {
    for (const RateCase& c : {RateCase{60.f, 0.9, 0}, RateCase{60.f, 1.1, 1}, RateCase{60.f, 2.1, 2},
                              RateCase{30.f, 1.9, 0}, RateCase{30.f, 2.1, 1}}) {
        SCOPED_TRACE(std::to_string(c.attackRate) + " for " + std::to_string(c.seconds));
        // Set before the pair is built, because Character copies stats.
        stats.AttackRate = c.attackRate;
        me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
        CharacterBehaviour& target = Enemy("Target", {3.f, 0.f, 0.f});
        target.Health()->SetHealth(100);
        me->SetCurrentTarget(&target);
        me->StartAttackLoop();
        // A second loop would double the damage: 94 left after 1.1 s at rate 60 instead of 97.
        me->StartAttackLoop();  // one loop only
        world.StepSeconds(c.seconds);
        EXPECT_EQ(target.Health()->CurrentHp(), 100 - 3 * c.hits);
        me->SetCurrentTarget(nullptr);
        // A whole interval and a little more, so that the loop reaches its next turn and finds the
        // target gone.
        world.StepSeconds(60.f / c.attackRate + 0.1);
        EXPECT_FALSE(me->IsAttacking()) << "it ends by itself once the target is gone";
        // The rounds share one world, so the pair is removed before the next one is built with the
        // same names.
        world.GetWorld().Destroy(me->GetNode());
        world.GetWorld().Destroy(target.GetNode());
        world.Step();
    }
}

TEST_F(Fighters, DeathHappensOnceInOrderAndStopsTheAttackAndAResetBringsItBack) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    CharacterBehaviour& enemy = Enemy("Enemy", {2.f, 0.f, 0.f});
    auto& capsule = enemy.GetNode().AddComponent<engine::CapsuleCollider>();
    enemy.SetCurrentTarget(me);
    // Started so that there is a running attack and a target for death to clear.
    enemy.StartAttackLoop();
    std::vector<std::string> trace;
    // The handler holds the local trace by reference, while GameplayEvents outlives this test;
    // hence the unsubscribing at the end. The checks in between are EXPECTs, which do not return
    // early and skip it.
    const engine::EventHandle vfx = GameplayEvents::VFXAction.Subscribe([&](VFXType type, glm::vec3 at) {
        trace.push_back("vfx " + std::to_string(static_cast<int>(type)) + " at " + std::to_string(at.x));
    });
    const engine::EventHandle blood = GameplayEvents::SpawnBloodAction.Subscribe(
        [&](int amount, glm::vec3) { trace.push_back("blood " + std::to_string(amount)); });
    const engine::EventHandle dead =
        GameplayEvents::CharacterDeadEvent.Subscribe([&](CharacterBehaviour* who) {
            trace.push_back("dead " + who->GetNode().Name() + (who->IsAlive() ? " alive" : ""));
        });
    (void)enemy.OnDeadEvent.Subscribe([&](CharacterBehaviour* who) {
        trace.push_back("own " + who->GetNode().Name() + (who->IsAlive() ? " alive" : ""));
    });

    // Exactly the full 10 health, so this hit alone brings it to 0.
    enemy.TakeDamage(10);
    enemy.TakeDamage(5);  // a hit at 0 raises the kill event again
    // The order is part of the contract: effect at the enemy's position, blood, its own event,
    // then the global one. It still counts as alive for its own listeners and no longer for the
    // global ones. One entry of each shows that the second hit added nothing.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"vfx 8 at 2.000000", "blood 4", "own Enemy alive", "dead Enemy"}));
    EXPECT_FALSE(enemy.IsAlive());
    EXPECT_EQ(enemy.CurrentTarget(), nullptr);
    EXPECT_FALSE(enemy.IsAttacking());
    EXPECT_FALSE(capsule.IsEnabled());

    // Switched off first, so that the reset has to turn the node on again as well as restore life
    // and health.
    enemy.GetNode().SetActive(false);
    enemy.ResetCharacter();
    EXPECT_TRUE(enemy.IsAlive());
    EXPECT_TRUE(enemy.GetNode().IsActiveSelf());
    EXPECT_EQ(enemy.Health()->CurrentHp(), 10);
    GameplayEvents::VFXAction.Unsubscribe(vfx);
    GameplayEvents::SpawnBloodAction.Unsubscribe(blood);
    GameplayEvents::CharacterDeadEvent.Unsubscribe(dead);
}

TEST_F(Fighters, ADeadLookTintsTheSkinWhiteAndPutsTheDeadMaterialOnEveryRenderer) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    auto& skin = me->GetNode().AddComponent<engine::MeshRenderer>();
    // Red beforehand, so that the white found later must come from SetSkinToWhite.
    skin.GetMaterial(1).SetColor(CharacterBehaviour::COLOR, engine::Color(1.f, 0.f, 0.f));
    // A renderer on a child node, to show that the dead material reaches below the character's own
    // node.
    auto& cape = me->GetNode().CreateChild("Cape").AddComponent<engine::MeshRenderer>();
    auto dead = std::make_shared<engine::Material>();
    dead->SetTexture("Textures/Dead");
    me->SetLooks(skin, engine::AssetRef<engine::Material>("Materials/Dead", dead));
    me->SetSkinToWhite(1);
    // The index passed in picks the slot that is tinted, here 1, while the dead material shows up
    // in slot 0 of both renderers.
    EXPECT_EQ(skin.GetMaterial(1).GetColor(CharacterBehaviour::COLOR), engine::Color(1.f, 1.f, 1.f, 1.f));
    EXPECT_TRUE(skin.GetMaterial(1).HasColor(CharacterBehaviour::COLOR_SHADED));
    EXPECT_EQ(skin.GetMaterial(0).Texture(), "Textures/Dead");
    EXPECT_EQ(cape.GetMaterial(0).Texture(), "Textures/Dead");

    auto& capsule = me->GetNode().AddComponent<engine::CapsuleCollider>();
    me->DisableComponents();
    EXPECT_FALSE(capsule.IsEnabled());
    EXPECT_FALSE(me->GetComponent<engine::SphereCollider>()->IsEnabled());
}

TEST_F(Fighters, AFlashIsWhiteForAMomentThenTheCharactersOwnMaterials) {
    me = &Character("Vampire", glm::vec3(0.f), TeamType::PlayerTeam);
    auto& skin = me->GetNode().AddComponent<engine::MeshRenderer>();
    skin.GetMaterial(0).SetTexture("Textures/Skin");
    // The dead material is left empty, as a flash does not need it.
    me->SetLooks(skin, {});
    auto white = std::make_shared<engine::Material>();
    white->SetTexture("Textures/White");
    auto& indicator = me->GetNode().AddComponent<DamageIndicator>();
    indicator.SetWhiteMaterial(engine::AssetRef<engine::Material>("Materials/White", white));
    world.Step();
    // The white shows at once, without a step in between; only the way back takes time, and 0.3 s
    // is enough for it.
    indicator.Flash();
    EXPECT_EQ(skin.GetMaterial(0).Texture(), "Textures/White");
    world.StepSeconds(0.3);
    EXPECT_EQ(skin.GetMaterial(0).Texture(), "Textures/Skin");
}

// ---- Bad settings --------------------------------------------------------------------------

struct BadSettingsCase {
    const char* name;
    const char* file;   // the text of Characters/Bad.json; null: no such file
    const char* field;  // the field the error names besides the node's
};

class BadSettings : public ::testing::TestWithParam<BadSettingsCase> {
protected:
    // Scenes name their component and settings types as text, so these must be known before
    // LoadScene.
    BadSettings() { RegisterCharactersTypes(); }
    content_test::TempAssets assets;
    engine::testing::TestWorld world;
};

// The id serves as the reference too: _healthSystem points to the health system on the same node
// through it.
nlohmann::json FighterNode(const std::string& id, const std::string& settings) {
    return {{"id", id},
            {"name", id},
            {"tag", "unit"},
            {"components",
             {{{"type", "HealthSystem"}},
              {{"type", "CharacterBehaviour"},
               {"_settings", {{"asset", settings}}},
               {"_healthSystem", {{"ref", id}}}}}}};
}

TEST_P(BadSettings, NameTheFileFieldAndNodeAndLeaveThatOneCharacterPassive) {
    // A null file is left unwritten, which is the missing-file case.
    if (GetParam().file) {
        assets.Write("Characters/Bad", GetParam().file);
    }
    assets.Write(
        "Characters/Good",
        R"({"kind": "asset", "type": "CharacterSettings", "fields": {"MaxHp": 7, "AttackRate": 30}})");
    assets.Write(
        "Scenes/Fight",
        nlohmann::json{
            {"kind", "scene"},
            {"nodes", {FighterNode("Peasant", "Characters/Bad"), FighterNode("Soldier", "Characters/Good")}}}
            .dump());
    engine::SetLogToStderr(false);
    // Has to exist before the scene is loaded, or the errors raised while loading would go
    // unrecorded.
    engine::LogCapture log;
    const engine::ContentStatus loaded = engine::LoadScene("Scenes/Fight", world.GetScene());
    // Turned on again before the ASSERT, which could otherwise leave the test with stderr still
    // off.
    engine::SetLogToStderr(true);
    // Bad settings on one character do not fail the scene; the error is only logged and the rest
    // is loaded.
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    world.Step();
    bool named = false;
    for (const engine::LogCapture::Line& line : log.Lines()) {
        // A single error line has to carry the file, the node, the reference field and the
        // offending field; the parts spread over several lines do not count.
        named = named || (line.level == engine::LogLevel::Error &&
                          line.text.find("Characters/Bad") != std::string::npos &&
                          line.text.find("Peasant") != std::string::npos &&
                          line.text.find("_settings") != std::string::npos &&
                          line.text.find(GetParam().field) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no error names the file, the node and " << GetParam().field;
    auto* peasant = world.GetScene().FindRoot("Peasant")->GetComponent<CharacterBehaviour>();
    auto* soldier = world.GetScene().FindRoot("Soldier")->GetComponent<CharacterBehaviour>();
    EXPECT_TRUE(peasant->IsPassive());
    // Nothing is taken from the bad file, not even a valid part: the cases with a bad rate do give
    // MaxHp 5, yet the maximum stays 0.
    EXPECT_EQ(peasant->Health()->MaxHp(), 0);
    peasant->StartAttackLoop();
    EXPECT_FALSE(peasant->IsAttacking());
    EXPECT_FALSE(soldier->IsPassive());
    // The neighbour loaded in the same scene is unaffected and has the 7 from its own file.
    EXPECT_EQ(soldier->Health()->MaxHp(), 7);
}

// Where the file is missing or cannot be parsed there is no field to blame, so the expected text
// is the path itself. A rate that is absent or negative and a MaxHp of 0 are each refused by field
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettings,
    ::testing::Values(
        BadSettingsCase{"Missing", nullptr, "Characters/Bad"},
        BadSettingsCase{"Unreadable", "{\"kind\": \"asset\", ", "Characters/Bad"},
        BadSettingsCase{"NoAttackRate",
                        R"({"kind": "asset", "type": "CharacterSettings", "fields": {"MaxHp": 5}})",
                        "AttackRate"},
        BadSettingsCase{
            "NegativeAttackRate",
            R"({"kind": "asset", "type": "CharacterSettings", "fields": {"MaxHp": 5, "AttackRate": -2}})",
            "AttackRate"},
        BadSettingsCase{
            "NoHealth",
            R"({"kind": "asset", "type": "CharacterSettings", "fields": {"MaxHp": 0, "AttackRate": 60}})",
            "MaxHp"}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
