/*
 * Loads the shipped enemy content into a test world and checks that its pieces fit together.
 * EnemyContent registers the types that content names and owns the world; the tests instantiate
 * templates through it, step the world so that start-up and state changes take effect, and compare
 * the outcome with settings assets loaded separately. One parameterised body covers the five
 * templates, while other tests look at single features such as the wizard's pool and the colours
 * of each level. ShippedFight adds a floor, a navigation mesh and the shipped layer matrix,
 * because chasing, hitting and passing through need real movement and collisions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/ArchMage.h"
#include "characters/Bat.h"
#include "characters/Brute.h"
#include "characters/CharactersTypes.h"
#include "characters/HealthSystem.h"
#include "characters/HumanEnemy.h"
#include "characters/KnockBack.h"
#include "characters/Peasant.h"
#include "characters/SpearMan.h"
#include "characters/SwordsMan.h"
#include "characters/WizardBullet.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetCache.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTypes.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiTypes.h"
#include "presentation/Pool.h"
#include "presentation/PresentationTypes.h"
#include "progression/Orb.h"
#include "progression/ProgressionTypes.h"

namespace enemy_templates_test {
namespace {

// The game's own enemy templates and settings, as the spawner loads them.
class EnemyContent : public ::testing::Test {
protected:
    // Assets and templates name their components by type, so the registrations must be done before
    // the first Instantiate or LoadAsset. Doing them here puts them ahead of each test body and of
    // the ShippedFight constructor, which already loads an asset.
    EnemyContent() {
        RegisterCharactersTypes();
        RegisterPresentationTypes();
        RegisterProgressionTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
    }
    // The cache is reached through a free function and so outlives the fixture; clearing it keeps
    // one test's loaded assets from being handed to the next. A destructor body runs before the
    // members are destroyed, so the world still exists at this point.
    ~EnemyContent() override { engine::ClearAssetCache(); }

    // As a member it is built before the constructor body runs, and it owns the nodes the tests
    // create. References taken from it are good only while the fixture lives.
    engine::testing::TestWorld world;
};

// One row of the suite: a template with what must be true of the node made from it. The path and
// the root name are held apart because the name is checked on the node and also serves as the
// test's suffix.
struct TemplateCase {
    const char* path;
    const char* rootName;
    const char* settings;            // the settings asset it is made with
    std::vector<std::string> plays;  // every state its kind asks its animator for
    // A component type cannot be stored as a runtime value, so the row holds a function pointer to
    // an instance of Is, which has the wanted type built in.
    bool (*isKind)(const engine::Node&);
};

// Each instance has the same signature whatever its Kind, which is what lets &Is<Peasant> and
// &Is<Brute> sit in the same field of TemplateCase.
template <class Kind>
bool Is(const engine::Node& node) {
    return node.GetComponent<Kind>() != nullptr;
}

class ATemplate : public EnemyContent, public ::testing::WithParamInterface<TemplateCase> {};

// Follows one enemy from loading to death: a quiet load, the root's colliders, the numbers from
// its settings, the animation states, and then a killing blow. The order matters, since the last
// part leaves the enemy dead with its bar hidden.
TEST_P(ATemplate, LoadsCleanIntoAFullEnemyThatDiesUnderTheDeadMaterial) {
    // Standard error is muted while the capture collects the lines. It is switched on again before
    // the first ASSERT, because a failing ASSERT returns from the test at once and would otherwise
    // leave later tests silent.
    engine::SetLogToStderr(false);
    engine::LogCapture log;
    auto made = engine::Instantiate(GetParam().path, world.GetScene());
    // The first frame runs inside the capture too, so complaints made at start-up count as well as
    // those made while loading.
    world.Step();
    engine::SetLogToStderr(true);
    ASSERT_TRUE(made) << made.Error().ToString();
    for (const engine::LogCapture::Line& line : log.Lines()) {
        // Anything other than Info fails, so a mere warning from the content is enough to break
        // the test, and its text is shown.
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }
    engine::Node& root = *made.Value();
    EXPECT_EQ(root.Name(), GetParam().rootName);
    EXPECT_TRUE(root.CompareTag("unit"));
    EXPECT_TRUE(GetParam().isKind(root));
    ASSERT_NE(root.GetComponent<engine::CapsuleCollider>(), nullptr);
    EXPECT_FALSE(root.GetComponent<engine::CapsuleCollider>()->IsTrigger()) << "the body bullets run into";
    ASSERT_NE(root.GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_TRUE(root.GetComponent<engine::SphereCollider>()->IsTrigger()) << "the detection sphere";
    // Sight rays run level at the characters' feet: the body must cross that height with some width,
    // not just touch it at one point, or a foe a little off the ray's line goes unseen.
    for (const float side : {0.f, 0.15f, -0.15f}) {
        // The ray starts 5 m behind the node and runs 10 m along +z, so it passes the node
        // halfway. The sideways offsets of 0.15 m demand a body about 0.3 m wide at foot height,
        // and the mask holds just the root's own layer, so a hit on some other layer cannot pass
        // for the body.
        const glm::vec3 eye = root.Position() + glm::vec3(side, 0.f, -5.f);
        EXPECT_TRUE(engine::Physics::RaycastAny(eye, glm::vec3(0.f, 0.f, 1.f), 10.f, 1u << root.Layer()))
            << "a sight ray " << side << " m beside the node misses the body";
    }

    // Asking for the base class finds whichever kind the template carries, so the checks below are
    // written once for the whole suite.
    HumanEnemy& enemy = *root.GetComponent<HumanEnemy>();
    EXPECT_FALSE(enemy.IsPassive());
    EXPECT_EQ(enemy.TeamType(), TeamType::EnemyTeam);
    ASSERT_NE(enemy.Agent(), nullptr);
    // The expected speed and health come from the asset itself and not from literals, so the
    // game's numbers can be tuned without touching this test, while a template wired to the wrong
    // settings is still caught if those values differ.
    auto settings = engine::LoadAsset<CharacterSettings>(GetParam().settings);
    ASSERT_TRUE(settings);
    EXPECT_EQ(enemy.Agent()->Speed(), settings.Value()->MovementSpeed);
    EXPECT_EQ(enemy.Health()->MaxHp(), settings.Value()->MaxHp);
    ASSERT_NE(enemy.Chassis(), nullptr);
    ASSERT_NE(enemy.Animations(), nullptr);
    const engine::Animator& animator = *enemy.Animations()->GetAnimator();
    // A state has to be known in two places: the helper's own list of names and layer 0 of the
    // animator's controller. A name missing from either one fails here under that name.
    for (const std::string& state : GetParam().plays) {
        EXPECT_TRUE(enemy.Animations()->HasAnimationStateWithName(state)) << state;
        EXPECT_TRUE(animator.HasState(0, engine::Animator::StringToHash(state))) << state;
    }

    engine::Node& bar = *root.FindChild("Bar");
    EXPECT_TRUE(bar.IsActiveSelf());
    // A hit as large as the maximum empties a full health bar whatever the settings say. The state
    // is read after one more step, because a death that was asked for is entered on the next step.
    enemy.TakeDamage(enemy.Health()->MaxHp());
    world.Step();
    EXPECT_EQ(enemy.State(), "DIE");
    EXPECT_FALSE(bar.IsActiveSelf()) << "the health bar goes with the last hit";
    // The dead look is checked by comparing colours with the asset, so the material may be
    // recoloured freely as long as the enemy still takes it on.
    auto dead = engine::LoadAsset<engine::Material>("Characters/DeadMaterial");
    ASSERT_TRUE(dead);
    EXPECT_EQ(enemy.Renderer()->GetMaterial(0).GetColor(CharacterBehaviour::COLOR),
              dead.Value()->GetColor(CharacterBehaviour::COLOR));
}

// SwordMan and SpearMan share the Soldier_ONE settings and the same strike, so the isKind check is
// what tells them apart beside the name. The last argument turns the root name into the test's
// name, which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ATemplate,
                         ::testing::Values(TemplateCase{"Characters/Peasant",
                                                        "Peasant",
                                                        "Characters/Settings/Peasant_ONE",
                                                        {"IDLE", "RUN", "HumanStrike", "DEATH1"},
                                                        &Is<Peasant>},
                                           TemplateCase{"Characters/SwordMan",
                                                        "SwordMan",
                                                        "Characters/Settings/Soldier_ONE",
                                                        {"IDLE", "RUN", "HumanStrike2", "DEATH1"},
                                                        &Is<SwordsMan>},
                                           TemplateCase{"Characters/SpearMan",
                                                        "SpearMan",
                                                        "Characters/Settings/Soldier_ONE",
                                                        {"IDLE", "RUN", "HumanStrike2", "DEATH1"},
                                                        &Is<SpearMan>},
                                           TemplateCase{"Characters/Brute",
                                                        "Brute",
                                                        "Characters/Settings/Brute_ONE",
                                                        {"IDLE", "RUN", "bruteattack2", "DEATH1"},
                                                        &Is<Brute>},
                                           TemplateCase{"Characters/Wizard",
                                                        "Wizard",
                                                        "Characters/Settings/ArchMage_ONE",
                                                        {"Wizard Idle", "RUN", "Magic Attack", "DEATH1"},
                                                        &Is<ArchMage>}),
                         [](const auto& info) { return std::string(info.param.rootName); });

// Covers the wiring that only one kind has: the peasant's KnockBack component, and the chain from
// the mage to its orb, to the orb's pool, to a round carrying WizardBullet.
TEST_F(EnemyContent, ThePeasantIsPushedBackAndTheWizardsOrbHoldsWizardBullets) {
    auto peasant = engine::Instantiate("Characters/Peasant", world.GetScene());
    auto wizard = engine::Instantiate("Characters/Wizard", world.GetScene());
    ASSERT_TRUE(peasant && wizard);
    world.Step();
    EXPECT_NE(peasant.Value()->GetComponent<KnockBack>(), nullptr);
    const ArchMage& mage = *wizard.Value()->GetComponent<ArchMage>();
    ASSERT_NE(mage.Orb(), nullptr);
    Pool* rounds = mage.Orb()->ProjectilePool();
    ASSERT_NE(rounds, nullptr) << "made when the mage was";
    // Checked before GetElement is called, so it shows that rounds are already waiting in the pool
    // before the first shot is asked for.
    ASSERT_GT(rounds->IdleCount(), 0u);
    engine::Node* round = rounds->GetElement();
    ASSERT_NE(round, nullptr);
    EXPECT_NE(round->GetComponent<WizardBullet>(), nullptr);
    EXPECT_GT(round->GetComponent<WizardBullet>()->BaseDamage(), 0);
    EXPECT_TRUE(mage.AddBonusDamage()) << "its base damage rides on every shot";
}

// Every kind the spawner names has a settings asset for each of the first three levels, each saying
// which it is, and a higher level is a stronger enemy, dressed apart from the weaker ones.
TEST_F(EnemyContent, EachKindHasSettingsForLevelsOneToThreeThatGrowStronger) {
    // The file stem is joined with a level name to make the path: "Soldier" and "TWO" give
    // Characters/Settings/Soldier_TWO.
    struct Kind {
        const char* file;
        EnemyType type;
    };
    const EnemyLevel levels[] = {EnemyLevel::ONE, EnemyLevel::TWO, EnemyLevel::THREE};
    const char* names[] = {"ONE", "TWO", "THREE"};
    for (const Kind& kind : {Kind{"Peasant", EnemyType::PEASANT}, Kind{"Soldier", EnemyType::SOLDIER},
                             Kind{"Brute", EnemyType::BRUTE}, Kind{"ArchMage", EnemyType::ARCH_MAGE}}) {
        // Holds the health of the level before. Starting at 0 makes the first level need a
        // positive maximum, and each later one must be strictly greater, so two levels with equal
        // health fail.
        int weaker = 0;
        std::vector<std::vector<engine::ModelRecolor>> looks;
        for (int i = 0; i < 3; ++i) {
            const std::string path = std::string("Characters/Settings/") + kind.file + "_" + names[i];
            // Adds the path to the message of any failure inside this pass of the loop, which the
            // bare comparisons below would not show.
            SCOPED_TRACE(path);
            auto settings = engine::LoadAsset<CharacterSettings>(path);
            // A missing asset ends the whole test here, so the code after the inner loop can rely
            // on looks holding exactly three entries.
            ASSERT_TRUE(settings) << settings.Error().ToString();
            EXPECT_EQ(settings.Value()->EnemyType, kind.type);
            EXPECT_EQ(settings.Value()->EnemyLevel, levels[i]);
            EXPECT_TRUE(settings.Value()->CanDropBlood);
            EXPECT_GT(settings.Value()->BloodDropAmount, 0);
            EXPECT_GT(settings.Value()->MaxHp, weaker);
            weaker = settings.Value()->MaxHp;
            looks.push_back(settings.Value()->Recolor);
        }
        EXPECT_TRUE(looks[0].empty()) << kind.file << ": the first level wears the model's own colours";
        EXPECT_FALSE(looks[1].empty()) << kind.file << ": a stronger level is seen to be one";
        EXPECT_NE(looks[1], looks[2]) << kind.file;
    }
}

// The spawner hands a made enemy its level's settings: the model takes that level's colours (every one
// of them in the palette), and a copy given the first level's settings again goes back to its own.
TEST_F(EnemyContent, AnEnemyWearsTheColoursOfTheLevelItIsGiven) {
    // Template and settings names differ for two of the four kinds (SwordMan with Soldier, Wizard
    // with ArchMage), so both are spelled out.
    struct Kind {
        const char* path;
        const char* settings;
    };
    for (const Kind& kind : {Kind{"Characters/Peasant", "Peasant"}, Kind{"Characters/SwordMan", "Soldier"},
                             Kind{"Characters/Brute", "Brute"}, Kind{"Characters/Wizard", "ArchMage"}}) {
        SCOPED_TRACE(kind.path);
        engine::SetLogToStderr(false);
        engine::LogCapture log;
        auto made = engine::Instantiate(kind.path, world.GetScene());
        ASSERT_TRUE(made) << made.Error().ToString();
        world.Step();
        HumanEnemy& enemy = *made.Value()->GetComponent<HumanEnemy>();
        engine::MeshRenderer& skin = *enemy.Renderer();
        const engine::Model& model = *skin.GetNode().GetComponent<engine::Model>();
        // The mesh name before any level is handed over is the baseline; it must be read ahead of
        // the loop below, which changes it.
        const std::string plain = skin.Mesh();
        const std::string prefix = std::string("Characters/Settings/") + kind.settings;
        // Level one comes last on purpose: it has no recolouring, so it proves that the colours of
        // level three are taken off again. Going from two to three likewise shows one recolouring
        // replacing another.
        for (const char* level : {"_TWO", "_THREE", "_ONE"}) {
            auto settings = engine::AssetRef<CharacterSettings>::Load(prefix + level);
            ASSERT_TRUE(settings) << settings.Error().ToString();
            enemy.LoadCharacterLevelData(settings.Value());
            world.Step();
            EXPECT_EQ(model.Recolor(), settings.Value()->Recolor) << level;
            // Compares two yes-or-no answers: the mesh is the plain one exactly when the level has
            // no recolouring. A level with colours that kept the plain mesh fails, and so does a
            // plain level left with a baked one.
            EXPECT_EQ(skin.Mesh() == plain, settings.Value()->Recolor.empty())
                << level << ": the body is drawn from a mesh baked in that level's colours";
        }
        engine::SetLogToStderr(true);
        for (const engine::LogCapture::Line& line : log.Lines()) {
            EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
        }
    }
}

// A peasant and a bat as the game makes them, on a floor under the game's layer matrix.
class ShippedFight : public EnemyContent {
protected:
    ShippedFight() {
        auto layers = engine::LoadAsset<engine::PhysicsLayers>("Physics/Layers");
        // EXPECT is used since an ASSERT macro returns from its function, which GoogleTest does
        // not allow in a constructor or in a function with a return value such as Make.
        EXPECT_TRUE(layers) << layers.Error().ToString();
        world.GetWorld().Service<engine::PhysicsWorld>().ApplyLayers(*layers.Value());
        engine::Node& floor = world.CreateNode("Floor");
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, where the
        // characters' feet are placed. It reaches 20 m from the origin each way.
        floor.SetPosition({0.f, -0.5f, 0.f});
        floor.AddComponent<engine::BoxCollider>().SetSize({40.f, 1.f, 40.f});
        floor.AddComponent<engine::NavMeshSource>();
        // The build comes after the collider and the source are in place, as they are what it has
        // to work from.
        EXPECT_TRUE(floor.AddComponent<engine::NavMeshSurface>().BuildNavMesh());
    }

    // Places the new character before any step is run, so its first frame already happens at the
    // given spot. The template must carry a Kind component, because the result is dereferenced;
    // the node itself stays in the scene.
    template <class Kind>
    Kind& Make(const char* path, const glm::vec3& at) {
        auto made = engine::Instantiate(path, world.GetScene());
        EXPECT_TRUE(made) << made.Error().ToString();
        made.Value()->SetPosition(at);
        return *made.Value()->template GetComponent<Kind>();
    }

    // Steps until the condition holds; false if it never does within the time.
    template <class Condition>
    bool StepUntil(Condition condition, double seconds) {
        // Counts in steps of 0.02 s, so 2 seconds are at most 100 steps. The condition is tested
        // before each step, and once more after the last.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            if (condition()) {
                return true;
            }
            world.Step();
        }
        return condition();
    }
};

// Plays the fight in order: sight, chase, hit, and the bat's answer. Each wait has its own time
// limit, and the first is an ASSERT because nothing later makes sense without a target.
TEST_F(ShippedFight, APeasantSeesChasesAndHitsABatAndTheBatFightsBack) {
    const engine::LogCapture quiet;
    Peasant& peasant = Make<Peasant>("Characters/Peasant", {0.f, 0.f, 0.f});
    Bat& bat = Make<Bat>("Characters/Bat", {10.f, 0.f, 0.f});
    // A step is run before the health is read, so the value compared against later is the one the
    // bat has once its first frame is over.
    const int full = [&] {
        world.Step();
        return bat.Health()->CurrentHp();
    }();

    ASSERT_TRUE(StepUntil([&] { return peasant.CurrentTarget() == &bat; }, 2.0)) << "it sees the bat";
    // Measured anew at each call, so the same lambda serves for the starting distance and for the
    // wait that needs it to shrink by more than 3 m.
    const auto apart = [&] { return glm::distance(peasant.GetNode().Position(), bat.GetNode().Position()); };
    const float first = apart();
    EXPECT_TRUE(StepUntil([&] { return apart() < first - 3.f; }, 5.0)) << "and chases it";
    EXPECT_TRUE(StepUntil([&] { return bat.Health()->CurrentHp() < full; }, 10.0)) << "and hits it";
    EXPECT_EQ(bat.State(), Bat::NPCState::INSIDE_BASE) << "a bat at home does not look for foes";
    EXPECT_EQ(peasant.Health()->CurrentHp(), peasant.Health()->MaxHp());

    // Until this call the bat has stayed in INSIDE_BASE and the peasant is unhurt, so damage found
    // afterwards comes from the bat having begun to fight.
    bat.SetState(Bat::NPCState::IDLE);  // sent to the arena
    EXPECT_TRUE(StepUntil([&] { return peasant.Health()->CurrentHp() < peasant.Health()->MaxHp(); }, 5.0))
        << "the bat sees the peasant too";
}

// The body the enemies' sight meets pushes nothing and stops nothing: the vampire walks through a bat
// and a round flies through it.
TEST_F(ShippedFight, ABatTheEnemiesSeeStopsNeitherTheVampireNorARound) {
    const engine::LogCapture quiet;
    Bat& bat = Make<Bat>("Characters/Bat", {0.f, 0.f, 0.f});
    engine::Node& vampire = world.CreateNode("Vampire");
    vampire.SetLayer(8);  // the layer of the shipped vampire's moving capsule
    vampire.SetPosition({-3.f, 0.f, 0.f});
    auto& mover = vampire.AddComponent<engine::CharacterController>();
    mover.SetHeight(2.f);
    // A capsule 2 m high centred at 1 m stands with its foot at the node's own height.
    mover.SetCenter({0.f, 1.f, 0.f});
    engine::Node& round = world.CreateNode("Round");
    round.SetLayer(11);
    round.SetPosition({0.f, 1.5f, -3.f});
    round.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
    auto& flight = round.AddComponent<engine::RigidBody>();
    // Without gravity the round keeps its height of 1.5 m, the bat's flying height, so it really
    // passes through the body and not below it.
    flight.SetUseGravity(false);
    world.Step(5);
    ASSERT_NEAR(bat.GetNode().Position().y, 1.5f, 0.01f) << "the bat is at its flying height";
    flight.SetVelocity({0.f, 0.f, 10.f});
    // Forty steps of 0.02 s at 10 m/s carry the round 8 m, from z = -3 to about 5. The bound of 4
    // leaves a little room but is far beyond the bat.
    world.Step(40);
    EXPECT_NEAR(round.Position().x, 0.f, 0.01f) << "a round is not turned aside";
    EXPECT_GT(round.Position().z, 4.f) << "nor stopped";

    // Thirty moves of 0.2 m make 6 m, from x = -3 to 3, past the bat in the middle. Stepping after
    // each move lets physics act on each new position, and a blocked move would leave the sum
    // short.
    for (int i = 0; i < 30; ++i) {
        mover.Move({0.2f, 0.f, 0.f});
        world.Step();
    }
    EXPECT_NEAR(vampire.Position().x, 3.f, 0.01f) << "the vampire walks straight through";
}

}  // namespace
}  // namespace enemy_templates_test
