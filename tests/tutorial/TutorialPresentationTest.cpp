/*
 * Plays the tutorial's message screen, target arrow and portal in small scenes written as JSON,
 * and reads back what shows: active nodes, the text and positions. A test loads its nodes, which
 * also runs one frame, then raises a gameplay event or calls the portal's contact handler,
 * advances the world and checks. Derived fixtures load one fixed scene in SetUp, while tests of
 * incomplete or special scenes use the base fixture and load their own.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "core/GameplayEvents.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Node.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "level/LevelTypes.h"
#include "player/MovementController.h"
#include "player/PlayerTypes.h"
#include "tutorial/FtueArrow.h"
#include "tutorial/FtuePortal.h"
#include "tutorial/TutorialTypes.h"
#include "unlockables/UnlockablesTypes.h"

namespace tutorial_presentation_test {
namespace {

class TutorialPresentation : public ::testing::Test {
protected:
    // The scenes name their components by type, so these registrations come before any Load. The
    // unlockables are left to the one test that needs them.
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        engine::RegisterUiTypes();
        RegisterPlayerTypes();
        RegisterLevelTypes();
        RegisterTutorialTypes();
    }

    // `nodes` is the inside of the scene's node array: node objects separated by commas, without
    // the brackets. The fatal assertion leaves only this function, so after a failed load the
    // frame is skipped but the caller goes on.
    void Load(const std::string& nodes) {
        assets.Write("Scenes/Tutorial", R"({"kind": "scene", "nodes": [)" + nodes + "]}");
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Tutorial", world.GetScene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        world.Step();
    }
    // Finds root nodes only, so a child such as the portal scene's Arrival is out of reach. The
    // name must exist, because the result is dereferenced without a check.
    engine::Node& Node(const std::string& name) { return *world.GetScene().FindRoot(name); }
    bool Active(const std::string& name) { return Node(name).IsActiveSelf(); }

    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
};

// ---- Message screen ------------------------------------------------------------------

class MessageScreen : public TutorialPresentation {
protected:
    void SetUp() override {
        TutorialPresentation::SetUp();
        // The panel starts inactive, so seeing it active proves that a message opened it. The text
        // sits on a root of its own rather than under the panel and can be read while the panel is
        // hidden.
        Load(
            R"({"name": "Screen", "components": [{"type": "FtueScreen", "_ftueMessageScreen": {"ref": "panel"},
                   "_messageText": {"ref": "text"}, "_textTime": 2}]},
                {"id": "panel", "name": "Panel", "active": false},
                {"id": "text", "name": "Text", "components": [{"type": "Text"}]})");
    }
    std::string Shown() { return Node("Text").GetComponent<engine::Text>()->GetText(); }
};

TEST_F(MessageScreen, ShowsATextForItsTimeAndANewerOneForAFullTimeAgain) {
    GameplayEvents::SendFtueMessageAction("drink");
    EXPECT_TRUE(Active("Panel"));
    EXPECT_EQ(Shown(), "drink");
    world.StepSeconds(1.5);
    GameplayEvents::SendFtueMessageAction("pay");
    EXPECT_EQ(Shown(), "pay");
    // Now 1.5 + 1.9 = 3.4 s after the first text and 1.9 s after the second. A timer left over
    // from the first would have closed the panel at 2 s; the last 0.2 s bring the second to 2.1 s,
    // past its time.
    world.StepSeconds(1.9);
    EXPECT_TRUE(Active("Panel")) << "the first text's time must not end the second one";
    world.StepSeconds(0.2);
    EXPECT_FALSE(Active("Panel"));
}

TEST_F(MessageScreen, TheHideRequestTakesThePanelAwayAtOnceAndAnInactiveScreenHearsNothing) {
    GameplayEvents::SendFtueMessageAction("drink");
    GameplayEvents::SendFtueHideEvent();
    EXPECT_FALSE(Active("Panel"));
    // The old text still standing at the end shows that the inactive screen did not take the
    // message at all, which the closed panel alone would not prove.
    Node("Screen").SetActive(false);
    GameplayEvents::SendFtueMessageAction("pay");
    EXPECT_FALSE(Active("Panel"));
    EXPECT_EQ(Shown(), "drink");
}

TEST_F(TutorialPresentation, AScreenWithoutItsPanelOrTextSaysWhichFieldIsMissing) {
    Load(R"({"name": "Screen", "components": [{"type": "FtueScreen"}]})");
    EXPECT_TRUE(
        quiet.capture.Contains(engine::LogLevel::Error, "'Screen' of scene 'Test': _ftueMessageScreen"));
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "_messageText is not set"));
    // No expectation follows: the test passes if a message and a frame with both fields unset do
    // not crash.
    GameplayEvents::SendFtueMessageAction("drink");
    world.Step();
}

// ---- Arrow ---------------------------------------------------------------------------

class Arrow : public TutorialPresentation {
protected:
    void SetUp() override {
        TutorialPresentation::SetUp();
        Load(R"({"name": "Arrow", "components": [{"type": "FtueArrow", "_arrowModel": {"ref": "model"},
                   "_zone": {"ref": "zone"}}]},
                {"id": "model", "name": "Model", "active": false},
                {"id": "zone", "name": "Zone", "active": false},
                {"name": "Target", "position": [6, 0, 8]})");
    }
    FtueArrow& Pointer() { return *Node("Arrow").GetComponent<FtueArrow>(); }
};

TEST_F(Arrow, PointsAtItsTargetLeaningUpAndMarksTheTargetsSpot) {
    GameplayEvents::SendFtueArrowAction(&Node("Target"));
    EXPECT_TRUE(quiet.capture.Contains("set target"));
    // Read before any frame runs: the zone moves to the target as the event is handled, while
    // which of the two marks shows is read after the next frame.
    EXPECT_EQ(Node("Zone").Position(), glm::vec3(6.f, 0.f, 8.f));
    world.Step();
    EXPECT_TRUE(Active("Model"));
    EXPECT_FALSE(Active("Zone"));
    const glm::vec3 facing = Node("Arrow").Forward();
    // The offset to the target is (6, 0, 8), and the arrow aims 1 unit higher. Both vectors have
    // length 1, so a dot product of 1 means the same direction.
    const glm::vec3 wanted = glm::normalize(glm::vec3(6.f, 1.f, 8.f));
    EXPECT_NEAR(glm::dot(facing, wanted), 1.f, 1e-4f);
}

// Each row puts the arrow at some distance from the target and reads what shows after one frame.
struct DistanceCase {
    const char* name;
    float distance;
    bool model;
    bool zone;
    bool keepsTarget;
};

class ArrowDistance : public Arrow, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(ArrowDistance, ShowsTheArrowFarTheZoneNearAndNothingOnArrival) {
    const DistanceCase& row = GetParam();
    Node("Arrow").SetPosition({6.f, 0.f, 8.f - row.distance});
    GameplayEvents::SendFtueArrowAction(&Node("Target"));
    world.Step();
    EXPECT_EQ(Active("Model"), row.model);
    EXPECT_EQ(Active("Zone"), row.zone);
    EXPECT_EQ(Pointer().Target() != nullptr, row.keepsTarget);
}

INSTANTIATE_TEST_SUITE_P(Distances, ArrowDistance,
                         ::testing::Values(DistanceCase{"Far", 2.01f, true, false, true},
                                           DistanceCase{"JustInsideTheToggle", 1.99f, false, true, true},
                                           DistanceCase{"JustOutsideArrival", 0.11f, false, true, true},
                                           DistanceCase{"Arrived", 0.09f, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bat building's pointer names its target every frame; close by, the zone must still be what shows.
TEST_F(TutorialPresentation, AnArrowAskedForItsTargetEveryFrameStillGivesWayToTheZoneCloseBy) {
    RegisterUnlockablesTypes();
    Load(R"({"name": "Arrow", "components": [{"type": "FtueArrow", "_arrowModel": {"ref": "model"},
               "_zone": {"ref": "zone"}}]},
            {"id": "model", "name": "Model", "active": false},
            {"id": "zone", "name": "Zone", "active": false},
            {"id": "target", "name": "Target", "position": [1, 0, 0]},
            {"name": "Pointer", "components": [{"type": "ArrowBatProduce", "target": {"ref": "target"}}]})");
    // The target is 1 unit away, inside 2 and outside 0.1. Several frames are run so that repeated
    // requests have their chance to bring the model back.
    world.Step(3);
    EXPECT_FALSE(Active("Model"));
    EXPECT_TRUE(Active("Zone"));
}

TEST_F(Arrow, HidesOnTheTutorialsHideRequestAndStaysHiddenUntilTheNextTarget) {
    GameplayEvents::SendFtueArrowAction(&Node("Target"));
    world.Step();
    GameplayEvents::SendFtueHideEvent();
    world.Step(3);
    EXPECT_FALSE(Active("Model"));
    EXPECT_FALSE(Active("Zone"));
    EXPECT_EQ(Pointer().Target(), nullptr);
    GameplayEvents::SendFtueArrowAction(nullptr);
    world.Step();
    EXPECT_FALSE(Active("Model"));
    GameplayEvents::SendFtueArrowAction(&Node("Target"));
    world.Step();
    EXPECT_TRUE(Active("Model"));
}

// ---- Portal --------------------------------------------------------------------------

class Portal : public TutorialPresentation {
protected:
    void SetUp() override {
        TutorialPresentation::SetUp();
        // The arrival is a child at (0, 0, 4) of the gate at (30, 0, 0), so it stands at (30, 0,
        // 4) in the world. Two nodes lack one condition each: Stranger has the Player tag but no
        // MovementController, Walker has the controller but no tag.
        Load(R"({"id": "portal", "name": "Portal", "components": [
                   {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 2, 2]},
                   {"type": "FtuePortal", "_basePortal": {"ref": "gate"}, "_movementController": {"ref": "hero"}}]},
                {"id": "gate", "name": "Gate", "position": [30, 0, 0], "components": [
                   {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 2, 2]},
                   {"type": "TeleportGate", "_spawnPoint": {"ref": "arrival"}}],
                 "children": [{"id": "arrival", "name": "Arrival", "position": [0, 0, 4]}]},
                {"id": "hero", "name": "Hero", "tag": "Player", "position": [0, 0, 0.5], "components": [
                   {"type": "CharacterController", "_center": [0, 1, 0]}, {"type": "VirtualJoystick"},
                   {"type": "MovementController", "_virtualJoystick": {"ref": "hero"}}]},
                {"name": "Stranger", "tag": "Player", "components": [{"type": "CapsuleCollider"}]},
                {"name": "Walker", "components": [{"type": "CharacterController"}, {"type": "VirtualJoystick"},
                   {"type": "MovementController"}]})");
    }
    // Calls the handler as a contact would, with the portal's collider first. The named node needs
    // a component that is found as a Collider; for the hero that is its CharacterController.
    void Enter(const std::string& name) {
        Node("Portal").GetComponent<FtuePortal>()->OnContactEnter(
            *Node("Portal").GetComponent<engine::Collider>(), *Node(name).GetComponent<engine::Collider>());
    }
};

TEST_F(Portal, PutsThePlayerAtTheBaseGatesArrivalAndLetsItWalkOnThere) {
    Enter("Hero");
    EXPECT_EQ(Node("Hero").Position(), glm::vec3(30.f, 0.f, 4.f));
    EXPECT_TRUE(Node("Hero").GetComponent<engine::CharacterController>()->IsEnabled());
    // A frame lets the character controller act after the move; the tolerance of 0.05 allows a
    // little motion but not a return over the 30 units.
    world.Step();
    EXPECT_NEAR(glm::distance(Node("Hero").Position(), glm::vec3(30.f, 0.f, 4.f)), 0.f, 0.05f)
        << "the capsule must not sweep back from where it was";
}

TEST_F(Portal, IgnoresAnythingButThePlayerWithAMovementController) {
    Node("Stranger").SetPosition({1.f, 0.f, 0.f});
    Node("Walker").SetPosition({-1.f, 0.f, 0.f});
    Enter("Stranger");
    Enter("Walker");
    EXPECT_EQ(Node("Stranger").Position(), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(Node("Walker").Position(), glm::vec3(-1.f, 0.f, 0.f));
}

TEST_F(TutorialPresentation, APortalWithoutItsGateSaysSoAndLeavesThePlayerWhereItIs) {
    Load(R"({"id": "portal", "name": "Portal", "components": [
               {"type": "BoxCollider", "_isTrigger": true}, {"type": "FtuePortal"}]},
            {"id": "hero", "name": "Hero", "tag": "Player", "position": [0, 0, 0.5], "components": [
               {"type": "CharacterController"}, {"type": "VirtualJoystick"},
               {"type": "MovementController", "_virtualJoystick": {"ref": "hero"}}]})");
    EXPECT_TRUE(
        quiet.capture.Contains(engine::LogLevel::Error, "'Portal' of scene 'Test': _basePortal is not set"));
    // The hero has both the tag and the controller, so a portal that ignored its missing gate
    // would have a player to act on.
    auto& portal = *Node("Portal").GetComponent<FtuePortal>();
    portal.OnContactEnter(*Node("Portal").GetComponent<engine::Collider>(),
                          *Node("Hero").GetComponent<engine::Collider>());
    EXPECT_EQ(Node("Hero").Position(), glm::vec3(0.f, 0.f, 0.5f));
}

}  // namespace
}  // namespace tutorial_presentation_test
