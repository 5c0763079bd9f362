/*
 * Builds navigation surfaces from colliders and checks what they cover, when a build is refused
 * and when it runs. Coverage is probed with an agent: Walkable warps it to a point and sees
 * whether it lands there. Each BadBuild case spoils a good level, and the next build must fail
 * with its reason while the old surface keeps working. The last part loads a scene in which
 * injection creates an agent before the surface is built, using the small components defined for
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NavigationFixture.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/MathUtils.h"
#include "engine/di/Installer.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"

namespace navigation_test {
namespace {

using SurfaceTest = NavigationTest;

// Whether an agent can be put at a point: the surface reaches there.
bool Walkable(engine::NavMeshAgent& agent, const glm::vec3& at) {
    // Takes up the error that a refused warp logs. A warp may also succeed by landing near the
    // point, so the distance, height included, is checked as well. The agent stays wherever it
    // landed, which does no harm to the next probe as a warp needs no path.
    engine::LogCapture quiet;
    return agent.Warp(at) && glm::distance(agent.GetNode().Position(), at) < 0.3f;
}

TEST_F(SurfaceTest, GroundOfEveryColliderKindIsWalkedAndWallsAreKeptClear) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    engine::Node& sheet = _level->CreateChild("Sheet");  // wound facing down: still a floor
    sheet.SetPosition({20.f, 0.f, 0.f});
    // With this order the first triangle's edges are (10, 0, 0) and (10, 0, 10), whose cross
    // product points to -y.
    sheet.AddComponent<engine::MeshCollider>().SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                            {0, 1, 2, 0, 2, 3});
    Block({{0.f, 1.f, 0.f}, {1.f, 2.f, 10.f}});  // a wall across the middle of the first floor
    Build();
    EXPECT_GT(Surface().PolygonCount(), 0);

    engine::NavMeshAgent& probe = Agent("Probe", {-3.f, 0.f, 0.f});
    EXPECT_TRUE(probe.IsOnNavMesh());
    EXPECT_TRUE(Walkable(probe, {20.f, 0.f, 2.f})) << "the mesh sheet";
    EXPECT_TRUE(Walkable(probe, {3.f, 0.f, 0.f})) << "beside the wall";
    EXPECT_FALSE(Walkable(probe, {0.f, 0.f, 0.f})) << "inside the wall";
    // The floor ends at x -5, just 0.1 m away; the surface stops short of it by the agent radius.
    EXPECT_FALSE(Walkable(probe, {-4.9f, 0.f, 0.f})) << "within a radius of the floor's edge";
}

TEST_F(SurfaceTest, RoundShapesAreObstacles) {
    Floor({0.f, 0.f, 0.f}, {12.f, 1.f, 12.f});
    engine::Node& rock = _level->CreateChild("Rock");
    rock.SetPosition({-3.f, 0.5f, 0.f});
    // The rock reaches x -1.5 and the pillar begins at x 2, leaving 3.5 m between them, enough for
    // the middle to stay walkable.
    rock.AddComponent<engine::SphereCollider>().SetRadius(1.5f);
    engine::Node& pillar = _level->CreateChild("Pillar");
    pillar.SetPosition({3.f, 1.f, 0.f});
    pillar.AddComponent<engine::CapsuleCollider>().SetRadius(1.f);
    Build();

    engine::NavMeshAgent& probe = Agent("Probe", {0.f, 0.f, 4.f});
    EXPECT_FALSE(Walkable(probe, {-3.f, 0.f, 0.f}));
    EXPECT_FALSE(Walkable(probe, {3.f, 0.f, 0.f}));
    EXPECT_TRUE(Walkable(probe, {0.f, 0.f, 0.f}));
}

TEST_F(SurfaceTest, OnlyMarkedStillSolidsCount) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    engine::BoxCollider& trigger = Block({{2.f, 1.f, 0.f}, {2.f, 2.f, 2.f}});
    trigger.SetTrigger(true);
    // A rigid body makes the crate something that can move, so it is not built into the surface.
    Block({{-2.f, 1.f, 0.f}, {2.f, 2.f, 2.f}}).GetNode().AddComponent<engine::RigidBody>();  // a crate
    engine::Node& unmarked = _test.CreateNode("Unmarked");  // outside the marked level
    unmarked.SetPosition({0.f, 1.f, 3.f});
    unmarked.AddComponent<engine::BoxCollider>().SetSize({2.f, 2.f, 2.f});
    engine::Node& fence = _level->CreateChild("Fence");  // blocks, and its top is never walked
    // This source sits below the level's own and overrides it for the fence. The top is at 0.25 +
    // 0.25 = 0.5, the height probed below.
    fence.AddComponent<engine::NavMeshSource>().SetWalkable(false);
    fence.SetPosition({0.f, 0.25f, -3.f});
    fence.AddComponent<engine::BoxCollider>().SetSize({4.f, 0.5f, 3.f});
    Build();

    engine::NavMeshAgent& probe = Agent("Probe", {0.f, 0.f, 0.f});
    EXPECT_TRUE(Walkable(probe, {2.f, 0.f, 0.f})) << "through the trigger";
    EXPECT_TRUE(Walkable(probe, {-2.f, 0.f, 0.f})) << "where the crate stands";
    EXPECT_TRUE(Walkable(probe, {0.f, 0.f, 3.f})) << "under the unmarked box";
    EXPECT_FALSE(Walkable(probe, {0.f, 0.5f, -3.f})) << "on the fence";
}

TEST_F(SurfaceTest, ChildrenOnlyLeavesOtherLevelsOut) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    engine::Node& arena = _test.CreateNode("Arena");
    arena.AddComponent<engine::NavMeshSource>();
    arena.SetPosition({30.f, -0.5f, 0.f});
    arena.AddComponent<engine::BoxCollider>().SetSize({10.f, 1.f, 10.f});
    // The setting takes effect at the next build, so each change is followed by Build.
    Surface().SetCollectObjects(engine::CollectObjects::Children);
    Build();

    engine::NavMeshAgent& probe = Agent("Probe", {0.f, 0.f, 0.f});
    EXPECT_FALSE(Walkable(probe, {30.f, 0.f, 0.f}));
    Surface().SetCollectObjects(engine::CollectObjects::All);
    Build();
    EXPECT_TRUE(Walkable(probe, {30.f, 0.f, 0.f}));
}

struct BadBuild {
    const char* name;
    // arrange spoils the level after a first build has succeeded; says is a part of the expected
    // message, not the whole.
    std::function<void(NavigationTest&)> arrange;
    const char* says;
};

// The fixture already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class BadBuildTest : public NavigationTest, public ::testing::WithParamInterface<BadBuild> {
protected:
    BadBuildTest() { engine::RegisterPhysicsTypes(); }
};

TEST_P(BadBuildTest, IsRefusedWithItsReasonAndKeepsTheOldSurface) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    Build();
    const int polygons = Surface().PolygonCount();
    engine::NavMeshAgent& walker = Agent("Walker", {-3.f, 0.f, -3.f});
    ASSERT_TRUE(walker.SetDestination({3.f, 0.f, 3.f}));
    GetParam().arrange(*this);

    engine::LogCapture log;
    // Called directly because the result and its message are examined. The capture above starts
    // after arrange, so it holds the log of this build alone.
    const engine::NavMeshBuildResult result = Surface().BuildNavMesh();

    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find(GetParam().says), std::string::npos) << result.message;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NavMeshSurface on 'Level': cannot build"));
    EXPECT_TRUE(log.Contains("the previous one stays"));
    EXPECT_EQ(Surface().PolygonCount(), polygons);
    // The walker got its destination on the old surface and has about 8.5 m to go, so arriving
    // shows that this surface is still in use.
    StepSeconds(4.0);
    EXPECT_LT(glm::distance(walker.GetNode().Position(), glm::vec3(3.f, 0.f, 3.f)), 0.3f) << "still walks";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildTest,
    ::testing::Values(
        BadBuild{"NoSources",
                 [](NavigationTest& t) {
                     // The colliders sit on child nodes, so a source that leaves children out
                     // finds none.
                     t._level->GetComponent<engine::NavMeshSource>()->SetIncludeChildren(false);
                 },
                 "no collider to build from"},
        BadBuild{"OnlyTriggers",
                 [](NavigationTest& t) {
                     // Child 0 is the floor the test laid first; as a trigger it is not solid, and
                     // no other collider is left.
                     t._level->ChildAt(0).GetComponent<engine::BoxCollider>()->SetTrigger(true);
                 },
                 "no collider to build from"},
        BadBuild{
            "NoGround",
            [](NavigationTest& t) { t._level->GetComponent<engine::NavMeshSource>()->SetWalkable(false); },
            "no walkable ground"},
        BadBuild{"TooSteep",
                 [](NavigationTest& t) {
                     t._level->ChildAt(0).SetRotation(engine::FromEulerDegrees({60.f, 0.f, 0.f}));
                     // Tilted by 60 degrees, the box turns a side face up to a slope of only 30.
                     // At the old thickness of 1 m that side could offer ground to walk on, so the
                     // box is made thin.
                     t._level->ChildAt(0).GetComponent<engine::BoxCollider>()->SetSize({10.f, 0.1f, 10.f});
                 },
                 "no walkable ground"},
        BadBuild{"Enormous",
                 [](NavigationTest& t) {
                     // A floor 50 km a side is more than a build accepts at the current cell size,
                     // and the message points to that setting.
                     t.Floor({0.f, 0.f, 0.f}, {50000.f, 1.f, 50000.f});
                 },
                 "larger cell size"},
        BadBuild{"BadRadius", [](NavigationTest& t) { t.Surface().SetAgentRadius(0.f); },
                 "agent radius and height must be above 0"},
        BadBuild{"BadSlope", [](NavigationTest& t) { t.Surface().SetAgentSlope(90.f); },
                 "agent slope must be"}),
    [](const ::testing::TestParamInfo<BadBuild>& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, LoadsFromContent) {
    // The type names in the scene text are looked up on loading, so registration comes first.
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    content_test::TempAssets assets;
    assets.Write("Arena", R"({"kind": "scene", "nodes": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "NavMeshSource", "_walkable": true},
            {"type": "BoxCollider", "_size": [12, 1, 12]},
            {"type": "NavMeshSurface", "_collectObjects": "Children", "_agentRadius": 0.3}]},
        {"name": "Cow", "position": [-4, 0, 0], "components": [
            {"type": "NavMeshAgent", "_speed": 2, "_stoppingDistance": 1.5, "_radius": 0.3}]}]})");
    ASSERT_TRUE(engine::LoadScene("Arena", _test.GetScene()));
    engine::Node& ground = *_test.GetScene().FindRoot("Ground");
    auto& surface = *ground.GetComponent<engine::NavMeshSurface>();
    EXPECT_EQ(surface.GetCollectObjects(), engine::CollectObjects::Children);
    EXPECT_EQ(surface.AgentRadius(), 0.3f);
    // The scene does not ask for a build on start, so the surface is built by hand, and the cow,
    // loaded before that, joins it.
    ASSERT_TRUE(surface.BuildNavMesh());

    auto& cow = *_test.GetScene().FindRoot("Cow")->GetComponent<engine::NavMeshAgent>();
    EXPECT_EQ(cow.Speed(), 2.f);
    EXPECT_EQ(cow.StoppingDistance(), 1.5f);
    ASSERT_TRUE(cow.IsOnNavMesh());
    ASSERT_TRUE(cow.SetDestination({4.f, 0.f, 0.f}));
    StepSeconds(6.0);
    // The way from x -4 to 4 less 1.5 is 6.5 m, a bit over 3 s at speed 2, so after 6 s it has
    // stopped near x 2.5.
    EXPECT_NEAR(cow.GetNode().Position().x, 2.5f, 0.3f) << "stops its stopping distance short";
}

TEST_F(SurfaceTest, ARebuildAfterTheGroundGrowsLetsAnAgentReachTheNewGround) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    Build();
    engine::NavMeshAgent& walker = Agent("Walker", {-3.f, 0.f, 0.f});
    const glm::vec3 annex(12.f, 0.f, 0.f);
    {
        engine::LogCapture quiet;
        // Either outcome will do: a refusal, or a partial path that cannot reach a goal 7 m beyond
        // the edge.
        ASSERT_FALSE(walker.SetDestination(annex) && !walker.IsPathPartial()) << "nothing is there yet";
    }

    // The new square covers x 5 to 15 and touches the old one at 5, so the rebuilt surface is one
    // piece and includes x 12.
    Floor({10.f, 0.f, 0.f}, {10.f, 1.f, 10.f});  // the ground grows by a second square along x
    engine::LogCapture log;
    Build();
    ASSERT_TRUE(walker.SetDestination(annex));
    StepSeconds(6.0);

    EXPECT_LT(glm::distance(walker.GetNode().Position(), annex), 0.3f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "NavMeshSurface on 'Level': built"));
}

// ---- Building when the scene starts ---------------------------------------------------------

// Binds the scene's surface, for whoever places things on it.
struct PastureInstaller : engine::di::SceneInstaller {
    void InstallBindings(engine::di::Container& container) override {
        // The scene has to contain a surface, as the pointer is dereferenced right away.
        container.BindInstance(*GetScene().FindComponent<engine::NavMeshSurface>());
    }
};

// Makes a cow with a detection volume as the scene is injected, the way a spawner set up at injection
// would, while the surface it is given is not built yet.
struct CowSpawner : engine::LogicComponent {
    // Names Construct as the method to call at injection, with the bound surface as its argument.
    static void Describe(engine::TypeInfo<CowSpawner>& t) { t.Inject(&CowSpawner::Construct); }
    void Construct(engine::NavMeshSurface& surface) {
        builtBefore = surface.HasData();
        engine::Node& cow = GetScene().CreateNode("Cow");
        cow.SetPosition({-4.f, 0.f, 0.f});
        auto& range = cow.AddComponent<engine::SphereCollider>();
        range.SetTrigger(true);
        // No surface is built at this point, so the agent waits and joins when one is.
        cow.AddComponent<engine::NavMeshAgent>();
    }
    // Starts as true so that the test fails if Construct is never called.
    bool builtBefore = true;
};

// Sends every agent across the pasture at its start; it comes before the surface in the scene.
struct Herder : engine::LogicComponent {
    void Start() override {
        std::vector<engine::NavMeshAgent*> agents;
        GetWorld().FindComponents(agents);
        for (engine::NavMeshAgent* agent : agents) {
            // Counts accepted destinations; an agent that is not on a surface refuses and adds 0.
            sent += agent->SetDestination({4.f, 0.f, 0.f}) ? 1 : 0;
        }
    }
    int sent = 0;
};

// Counts what enters its trigger volume.
struct Gate : engine::LogicComponent {
    void OnContactEnter(engine::Collider&, engine::Collider& other) override {
        entered.push_back(other.GetNode().Name());
    }
    std::vector<std::string> entered;
};

// These globals are initialised before the tests run, so the scene text can use the names given
// here.
const engine::ComponentRegistration<PastureInstaller> kPastureInstaller("NavTest.PastureInstaller");
const engine::ComponentRegistration<CowSpawner> kCowSpawner("NavTest.CowSpawner");
const engine::ComponentRegistration<Herder> kHerder("NavTest.Herder");
const engine::ComponentRegistration<Gate> kGate("NavTest.Gate");

TEST(BuildOnStartTest, AnAgentMadeAtInjectionWalksOnTheSurfaceBuiltAtTheStart) {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    content_test::TempAssets assets;
    assets.Write("Pasture", R"({"kind": "scene", "nodes": [
        {"name": "Herder", "components": [{"type": "NavTest.Herder"}]},
        {"name": "Spawner", "components": [{"type": "NavTest.PastureInstaller"}, {"type": "NavTest.CowSpawner"}]},
        {"name": "Gate", "position": [4, 0, 0], "components": [
            {"type": "BoxCollider", "_isTrigger": true}, {"type": "NavTest.Gate"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "NavMeshSource", "_walkable": true},
            {"type": "BoxCollider", "_size": [12, 1, 12]},
            {"type": "NavMeshSurface", "_collectObjects": "Children", "_buildOnStart": true}]}]})");
    engine::testing::TestWorld test;
    auto& scenes = test.GetWorld().Service<engine::SceneManager>();
    scenes.Register(2, "Pasture");
    // Captured before loading, so that a build anywhere in the start-up is counted below.
    engine::LogCapture log;
    scenes.LoadScene(2);
    test.Step(2);  // loaded and injected, then started

    engine::Scene& pasture = *scenes.FindScene(2);
    auto& surface = *pasture.FindRoot("Ground")->GetComponent<engine::NavMeshSurface>();
    EXPECT_TRUE(surface.BuildsOnStart());
    EXPECT_FALSE(pasture.FindRoot("Spawner")->GetComponent<CowSpawner>()->builtBefore);
    EXPECT_TRUE(surface.HasData());
    EXPECT_EQ(pasture.FindRoot("Herder")->GetComponent<Herder>()->sent, 1) << "on the surface at every Start";
    test.StepSeconds(4.0);

    EXPECT_LT(glm::distance(pasture.FindRoot("Cow")->Position(), glm::vec3(4.f, 0.f, 0.f)), 0.3f);
    // The gate lies at the cow's goal. Comparing the exact list also means that the cow enters
    // once and nothing else is reported.
    EXPECT_EQ(pasture.FindRoot("Gate")->GetComponent<Gate>()->entered, std::vector<std::string>{"Cow"})
        << "a volume the agent moves, without a body, is heard by a trigger that stands still";
    int builds = 0;
    for (const auto& line : log.Lines()) {
        // The bool adds 1 for each matching line, so a second build of the ground would make the
        // count 2.
        builds += line.level == engine::LogLevel::Info &&
                  line.text.find("'Ground': built") != std::string::npos &&
                  line.text.find(" ms") != std::string::npos;
    }
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace navigation_test
