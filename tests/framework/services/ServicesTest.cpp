/*
 * Tests the small shared services: the service locator, singleton components, scene loading by
 * build index, the guard for unique objects, the build number, and helpers for maths and component
 * references. Creating, destroying and loading often take effect only when a frame runs, so tests
 * act, run a frame with Frame or Step, and then check. Several of these services are reached
 * through a static Instance, so a test cannot count on an instance of its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/content/ContentFixture.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "framework/services/BuildNumberContainer.h"
#include "framework/services/LoadScene.h"
#include "framework/services/MathUtils.h"
#include "framework/services/OnlyOneInstanceOfThisGameobject.h"
#include "framework/services/ServiceLocator.h"
#include "framework/services/SingletonComponent.h"
#include "framework/services/TKExtension.h"

namespace services_test {

using namespace Ostravine::Lite;

struct IAudio {
    virtual ~IAudio() = default;
};
// Is an IAudio but gets registered as Audio, so a lookup by the interface has to miss.
struct Audio : IAudio {};
struct Haptics {};

// Keeps the default strategy, under which a surplus instance removes only its component and leaves
// the node in place.
class Music : public AntiPattern::SingletonComponent<Music> {};
class Sounds : public AntiPattern::SingletonComponent<Sounds> {
public:
    // With this strategy the surplus instance takes its whole node with it.
    DestroyStrategy MultipleInstanceDestroyStrategy() const override { return DestroyStrategy::SceneObject; }
};

namespace {

// Counts lines whose whole text matches; a line that merely contains the text does not count.
int CountLines(const engine::LogCapture& log, const std::string& text) {
    int count = 0;
    for (const auto& line : log.Lines()) {
        count += line.text == text;
    }
    return count;
}

TEST(ServiceLocatorTest, TheFirstRegistrationOfATypeStaysAndLookupIsByTheExactType) {
    content_test::QuietLog quiet;
    auto& locator = AntiPattern::ServiceLocator::Instance();
    Audio first;
    Audio second;
    locator.RegisterService(first);
    locator.RegisterService(second);
    // The second registration is not an error for the caller: it is logged and ignored, and the
    // lookup below still finds the first object.
    EXPECT_EQ(CountLines(quiet.capture, "Service of type services_test::Audio already registered!"), 1);

    Audio* found = nullptr;
    ASSERT_TRUE(locator.TryGetService(found));
    EXPECT_EQ(found, &first);
    // Starts out non-null so that the null afterwards proves a failed lookup clears the pointer it
    // was given.
    IAudio* asInterface = &first;
    EXPECT_FALSE(locator.TryGetService(asInterface));
    EXPECT_EQ(asInterface, nullptr);
    EXPECT_EQ(CountLines(quiet.capture, "Service of type services_test::IAudio not found!"), 1);
    Haptics* haptics = nullptr;
    EXPECT_FALSE(locator.TryGetService(haptics));
}

TEST(ServiceLocatorTest, IndestructibleObjectsAreListedOnce) {
    engine::testing::TestWorld world;
    auto& locator = AntiPattern::ServiceLocator::Instance();
    engine::Node& node = world.CreateNode("Keeper");
    locator.AddToIndestructible(node);
    // Added twice but removed once below: if the list kept duplicates, the node would still count
    // as indestructible at the end.
    locator.AddToIndestructible(node);
    EXPECT_TRUE(locator.IsIndestructible(node));
    locator.RemoveFromNonDestroyable(node);
    EXPECT_FALSE(locator.IsIndestructible(node));
}

// A world whose scenes 1 and 2 are built in code, so that a single load can replace one by the other.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : _scenes(_world.Service<engine::SceneManager>()) {
        _scenes.Register(1, "First", [](engine::Scene& scene) { scene.CreateNode("Ground"); });
        _scenes.Register(2, "Second", [](engine::Scene& scene) { scene.CreateNode("Ground"); });
    }
    // LoadScene only asks for the change; the frame after it lets the new scene take the place of
    // the old one.
    void Load(int buildIndex) {
        (void)_scenes.LoadScene(buildIndex);
        _world.Frame(0.02f);
    }
    // Must stay declared before _scenes: members are initialised in this order, and _scenes is a
    // reference obtained from the world.
    engine::World _world;
    engine::SceneManager& _scenes;
};

using SingletonTest = SceneFixture;

TEST_F(SingletonTest, InstanceMakesANamedObjectThatSurvivesASceneChange) {
    Load(1);
    Music* music = Music::Instance();
    ASSERT_NE(music, nullptr);
    // An instance made on demand names its node after its type, in angle brackets. Later tests use
    // this name to tell it from one placed by hand.
    EXPECT_EQ(music->GetNode().Name(), "<services_test::Music>");
    EXPECT_EQ(Music::Instance(), music);
    Load(2);
    _world.Frame(0.02f);
    EXPECT_EQ(Music::Instance(), music);
    // Living in the persistent scene is what lets it outlast the replacement of scene 1 by scene
    // 2.
    EXPECT_EQ(&music->GetNode().GetScene(), &_world.PersistentScene());
}

TEST_F(SingletonTest, ASecondInstanceRemovesItselfOrItsObject) {
    Load(1);
    engine::Scene& scene = *_scenes.ActiveScene();
    // A component added by hand claims the singleton's place, so Instance() returns this one and
    // makes none of its own.
    Music& first = scene.CreateNode("Music").AddComponent<Music>();
    engine::Node& second = scene.CreateNode("Music again");
    second.AddComponent<Music>();
    // Creates the first Sounds, which makes the one added below the surplus instance.
    Sounds::Instance();
    engine::Node& third = scene.CreateNode("Sounds again");
    third.AddComponent<Sounds>();
    _world.Frame(0.02f);

    EXPECT_EQ(Music::Instance(), &first);
    EXPECT_EQ(second.GetComponent<Music>(), nullptr);    // only the component went
    EXPECT_EQ(scene.FindRoot("Sounds again"), nullptr);  // the whole object went
    _world.Destroy(first.GetNode());
    _world.Frame(0.02f);
    // With its holder destroyed the place is empty, so Instance() makes a new object. The
    // generated name shows that it is not the old "Music" node.
    Music* made = Music::Instance();  // the place is free again
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetNode().Name(), "<services_test::Music>");
}

using LoadSceneTest = SceneFixture;

TEST_F(LoadSceneTest, ScenesLoadOnTopOrInPlaceAndUnloadByBuildIndex) {
    Load(1);
    // The component sits in the persistent scene because the scenes it loads and unloads come and
    // go, and it has to survive LoadSceneNormal replacing scene 1.
    auto& buttons = _world.PersistentScene().CreateNode("Buttons").AddComponent<LoadScene>();
    buttons.LoadSceneAdditive(2);
    _world.Frame(0.02f);
    EXPECT_NE(_scenes.FindScene(1), nullptr);
    EXPECT_NE(_scenes.FindScene(2), nullptr);
    buttons.UnloadScene(2);
    _world.Frame(0.02f);
    EXPECT_EQ(_scenes.FindScene(2), nullptr);
    buttons.LoadSceneNormal(2);
    _world.Frame(0.02f);
    EXPECT_EQ(_scenes.FindScene(1), nullptr);
    EXPECT_EQ(_scenes.ActiveScene(), _scenes.FindScene(2));
}

TEST(OnlyOneInstanceTest, ANameStaysTakenForTheWholeRun) {
    engine::testing::TestWorld world;
    auto add = [&world] {
        // Each node gets the same name, since the name is what the guard goes by.
        engine::Node& node = world.CreateNode("services_test.Guarded");
        node.AddComponent<AntiPattern::OnlyOneInstanceOfThisGameobject>();
        return &node;
    };
    engine::Node* first = add();
    add();
    world.Step();
    EXPECT_EQ(world.GetScene().RootCount(), 1u);
    world.GetWorld().Destroy(*first);
    world.Step();
    add();
    world.Step();
    // The holder was destroyed, yet its name was not given back, so the third node is removed as
    // well and no root is left.
    EXPECT_EQ(world.GetScene().RootCount(), 0u);
}

TEST(BuildNumberTest, TheBuildWritesTheCommitCount) {
    // The number grows with the commits, so only its being above zero can be checked.
    EXPECT_GT(Utils::BuildNumberContainer::Instance().BuildNumber(), 0);
}

TEST(BuildNumberTest, WithoutTheAssetTheNumberIsZeroAndSaidSo) {
    content_test::QuietLog quiet;
    content_test::TempAssets assets;
    // The root is a setting shared by the whole process. It is kept here and put back after both
    // loads, or later tests would not find the generated assets.
    const auto generated = engine::GeneratedAssetsRoot();
    engine::SetGeneratedAssetsRoot({});
    const auto missing = Utils::BuildNumberContainer::Load();
    // The asset now exists, but its number is a text, so this load fails on the field instead of
    // on a missing file.
    assets.Write("Ostravine/BuildNumber",
                 R"({"kind": "asset", "type": "BuildNumberContainer", "fields": {"_buildNumber": "x"}})");
    const auto broken = Utils::BuildNumberContainer::Load();
    engine::SetGeneratedAssetsRoot(generated);

    EXPECT_EQ(missing->BuildNumber(), 0);
    EXPECT_EQ(broken->BuildNumber(), 0);
    // One line for the missing asset and one for the broken one: both end in a new container with
    // number 0.
    EXPECT_EQ(
        CountLines(quiet.capture, "OSTRAVINE LITE: There's no build number container. Creating a new one."),
        2);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "_buildNumber"));
}

TEST(MathUtilsTest, Percentages) {
    struct Case {
        int target, current;
        float expected;
    };
    // Whole numbers give a result rounded to two decimals, so 1 of 3 is 0.33, and a target of 0
    // gives 0 instead of a division by zero. The last row guards against overflow: 2147483647
    // times 100 does not fit an int, while 2147483647 / 7 is about 306783378.14.
    for (const Case& c : std::vector<Case>{
             {3, 1, 0.33f}, {0, 5, 0.f}, {4, 4, 1.f}, {3, -1, -0.33f}, {7, 2147483647, 306783378.14f}}) {
        EXPECT_FLOAT_EQ(MathUtils::GetPercentage(c.target, c.current), c.expected)
            << c.current << " of " << c.target;
    }
    EXPECT_FLOAT_EQ(MathUtils::GetPercentage(4.f, 1.f), 0.25f);
    // The float form does not round: 1 of 3 stays a full third, not 0.33.
    EXPECT_FLOAT_EQ(MathUtils::GetPercentage(3.f, 1.f), 1.f / 3.f);
    EXPECT_EQ(MathUtils::GetPercentage(0.f, 5.f), 0.f);
}

TEST(MathUtilsTest, RandomCircleLiesOnTheCircleInTheXYPlane) {
    // A fixed seed gives the same 200 points on each run, so the spread checks at the end cannot
    // fail by chance.
    engine::Random::Seed(11);
    const glm::vec3 center{1.f, 2.f, 3.f};
    // With centre 1 and radius 2, x runs from -1 to 3. Both starting values lie outside that
    // range, so the first point replaces them.
    float smallestX = 10.f;
    float largestX = -10.f;
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 point = MathUtils::RandomCircle(center, 2.f);
        EXPECT_NEAR(glm::distance(point, center), 2.f, 1e-5f);
        EXPECT_EQ(point.z, center.z);
        smallestX = std::min(smallestX, point.x);
        largestX = std::max(largestX, point.x);
    }
    EXPECT_LT(smallestX, -0.5f);  // around the whole circle, not one side of it
    EXPECT_GT(largestX, 2.5f);
}

class Marker : public engine::Component {};

TEST(TKExtensionTest, EnsureFillsOnlyEmptyReferences) {
    engine::testing::TestWorld world;
    engine::Node& parent = world.CreateNode("Parent");
    Marker& onParent = parent.AddComponent<Marker>();
    engine::Node& child = parent.CreateChild("Child");
    Marker& onChild = child.AddComponent<Marker>();

    engine::Ref<Marker> reference;
    // Both nodes carry a Marker, so the result shows which one the search meets first.
    TKExtension::EnsureComponentInParent(child, reference);
    EXPECT_EQ(reference.Get(), &onChild);  // itself first
    reference = &onParent;
    TKExtension::EnsureComponent(child, reference);
    EXPECT_EQ(reference.Get(), &onParent);  // set already: left alone
    reference.Reset();
    // Starts at the node itself here too: the parent's own Marker wins over the child's.
    TKExtension::EnsureComponentInChildren(parent, reference);
    EXPECT_EQ(reference.Get(), &onParent);
    engine::Ref<Marker> found;
    TKExtension::EnsureAndFindComponent(child, found);
    // The child has a Marker of its own, yet the parent's is found, so this helper does not prefer
    // the node it is given.
    EXPECT_EQ(found.Get(), &onParent);
}

TEST(TKExtensionTest, ClearChildrenDestroysEveryChildAtTheEndOfTheFrame) {
    engine::testing::TestWorld world;
    engine::Node& parent = world.CreateNode("Parent");
    for (int i = 0; i < 3; ++i) {
        parent.CreateChild("Child").CreateChild("Grandchild");
    }
    TKExtension::ClearChildren(parent);
    // Destruction waits for the frame, so all three are still there. Grandchildren are not
    // counted, or this would be 6.
    EXPECT_EQ(parent.ChildCount(), 3u);
    world.Step();
    EXPECT_EQ(parent.ChildCount(), 0u);
}

}  // namespace
}  // namespace services_test
