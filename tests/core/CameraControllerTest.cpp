/*
 * Plays the camera tour of CameraController in a small scene loaded from JSON and checks the lens,
 * the follow target and the pause events. Sending the camera event turns the camera to an object
 * at once; stepping the world then zooms in, holds, and zooms out on the player. PauseEvent
 * carries false when a tour starts and true when it has ended, so the recorded list shows whether
 * the animation was held and released. Tests call Load first, as the world does not exist before
 * it.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CameraController.h"
#include "core/CoreTypes.h"
#include "core/GameplayEvents.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Node.h"
#include "engine/debug/DebugPanel.h"
#include "engine/testing/TestWorld.h"

namespace camera_test {
namespace {

constexpr float kSixtieth = 1.f / 60.f;

// A follow camera with a 50-degree lens on the player, a step's object to show, and the controller.
class CameraTour : public ::testing::Test {
protected:
    // Builds a fresh world, so a test may call it repeatedly, but neither `paused` nor the old
    // subscription is cleared here. `controllerFields` is spliced in after a comma, so it must
    // hold at least one JSON field and no trailing comma. The types are registered before the
    // scene that names them is loaded.
    void Load(float frameSeconds, const std::string& controllerFields) {
        engine::RegisterCameraTypes();
        RegisterCoreTypes();
        world.emplace(engine::WorldConfig{}, frameSeconds);
        assets.Write("Scenes/Tour", R"({"kind": "scene", "nodes": [
            {"id": "player", "name": "Player"},
            {"id": "cow", "name": "Cow", "position": [6, 0, 3]},
            {"id": "follow", "name": "Follow", "components": [{"type": "VirtualCamera",
               "_follow": {"ref": "player"}, "_lens": {"FieldOfView": 50, "OrthographicSize": 7}}]},
            {"name": "Tour", "components": [{"type": "CameraController", )" +
                                        controllerFields + "}]}]}");
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Tour", world->GetScene());
        // A failed ASSERT leaves only this function, which is why callers wrap Load in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        world->Step();
        pauses = GameplayEvents::PauseEvent.Subscribe([this](bool value) { paused.push_back(value); });
    }
    // The handler captures the fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { GameplayEvents::PauseEvent.Unsubscribe(pauses); }

    // The result is dereferenced unchecked, so the name must be that of a root node in the scene.
    engine::Node& Node(const std::string& name) { return *world->GetScene().FindRoot(name); }
    engine::VirtualCamera& Camera() { return *Node("Follow").GetComponent<engine::VirtualCamera>(); }
    float FOV() { return Camera().Lens().FieldOfView; }
    float Ortho() { return Camera().Lens().OrthographicSize; }
    // Frames stepped until the field of view is (or, with `is` false, is no longer) `fov`, at most
    // `limit`; -1 when it never is.
    int FramesUntil(float fov, bool is = true, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            world->Step();
            // Exact comparison of floats works here because a zoom must end precisely on its lens,
            // not just near it.
            if ((FOV() == fov) == is) {
                return frame;
            }
        }
        return -1;
    }

    // Leaves out _zoomDuration, so tests using these fields alone run with the controller's own
    // default unless they write the field.
    static constexpr const char* kWired =
        R"("_camera": {"ref": "follow"}, "_playerTransform": {"ref": "player"}, "_targetFOV": 35,
           "_targetOrthoSize": 4, "_holdDelay": 1.0)";

    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    std::optional<engine::testing::TestWorld> world;
    engine::EventHandle pauses;
    std::vector<bool> paused;
};

TEST_F(CameraTour, TurnsToTheObjectZoomsInHoldsAndComesBackToThePlayerWithTheAnimationHeldMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(Load(kSixtieth, kWired));
    // The event is handled inside this call: the target and the pause are checked before the world
    // steps again.
    GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
    EXPECT_EQ(Camera().Follow(), &Node("Cow"));
    EXPECT_EQ(Camera().LookAt(), &Node("Cow"));
    EXPECT_EQ(paused, std::vector<bool>{false});

    const int zoomIn = FramesUntil(35.f) + 1;  // the first step ran with the event
    // Half a second at 60 frames per second is 30 frames; rounding in the summed frame times may
    // cost one more.
    EXPECT_TRUE(zoomIn == 30 || zoomIn == 31) << zoomIn << " frames";
    EXPECT_EQ(Ortho(), 4.f);
    // 0.9 s stays inside the hold of 1.0 s, so neither the lens nor the target may have changed
    // yet.
    world->StepSeconds(0.9);  // holding
    EXPECT_EQ(FOV(), 35.f);
    EXPECT_EQ(Camera().Follow(), &Node("Cow"));

    // About 0.1 s of the hold is left, some 6 frames, so a limit of 20 is ample. The camera must
    // be back on the player by the first frame of the zoom out.
    const int held = FramesUntil(35.f, false, 20);
    ASSERT_GT(held, 0) << "it never zoomed out";
    EXPECT_EQ(Camera().Follow(), &Node("Player"));
    EXPECT_EQ(Camera().LookAt(), &Node("Player"));
    const int zoomOut = FramesUntil(50.f) + 1;  // counting the first step of the zoom out
    EXPECT_TRUE(zoomOut == 30 || zoomOut == 31) << zoomOut << " frames";
    EXPECT_EQ(Ortho(), 7.f);
    EXPECT_EQ(paused, std::vector<bool>{false});  // the frame after the last step ends it
    world->Step();
    EXPECT_EQ(paused, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Node("Tour").GetComponent<CameraController>()->IsShowing());
}

// A frame that carries t past 1 must still leave the lens at the end, and a zoom of no length jumps.
TEST_F(CameraTour, EveryZoomEndsExactlyOnItsLensWhateverTheFrameTimeAndDuration) {
    struct Case {
        float frameSeconds;
        const char* zoom;
    };
    // Frames of 0.2 s take t through 0.4 and 0.8 to 1.2, and frames of 0.3 s through 0.6 to 1.2,
    // so both overshoot. 0.33 s is 16.5 frames of 0.02 s. Dividing by a duration of 0 would give
    // no finite t, and -1 would give a negative one.
    for (const Case& c : {Case{kSixtieth, "0.5"}, Case{0.2f, "0.5"}, Case{0.3f, "0.5"}, Case{0.02f, "0.33"},
                          Case{kSixtieth, "0"}, Case{kSixtieth, "-1"}}) {
        SCOPED_TRACE(testing::Message() << "frames of " << c.frameSeconds << " s, zoom " << c.zoom);
        ASSERT_NO_FATAL_FAILURE(
            Load(c.frameSeconds, kWired + std::string(R"(, "_zoomDuration": )") + c.zoom));
        // Drops what the previous pass recorded, since the loop below counts on two entries
        // meaning start and end.
        paused.clear();
        GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
        bool zoomedIn = false;
        for (int frame = 0; frame < 200 && paused.size() < 2; ++frame) {
            ASSERT_TRUE(std::isfinite(FOV()) && std::isfinite(Ortho()));
            // Looked at before each step, so a zoom that jumps within the event itself is seen
            // too. The limit of 200 frames ends the loop if the tour never does.
            zoomedIn = zoomedIn || (FOV() == 35.f && Ortho() == 4.f);
            world->Step();
        }
        EXPECT_TRUE(zoomedIn);
        EXPECT_EQ(paused, (std::vector<bool>{false, true}));
        EXPECT_EQ(FOV(), 50.f);
        EXPECT_EQ(Ortho(), 7.f);
        // The next Load overwrites the handle; without this the old handler would stay subscribed
        // and each event would be recorded twice.
        GameplayEvents::PauseEvent.Unsubscribe(pauses);
    }
}

TEST_F(CameraTour, ANewObjectMidwayStartsAgainFromTheUnzoomedLensWithoutReleasingTheAnimation) {
    ASSERT_NO_FATAL_FAILURE(Load(kSixtieth, kWired));
    GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
    world->Step(20);
    const float midway = FOV();
    // Shows that the zoom is well under way after 20 frames, so the check for more than 49 below
    // can pass only if the lens went back.
    ASSERT_LT(midway, 45.f);

    GameplayEvents::SendFtueCameraEvent(&Node("Player"));
    EXPECT_EQ(Camera().Follow(), &Node("Player"));
    // Not exactly 50, because the first step of the new zoom already runs with the event.
    EXPECT_GT(FOV(), 49.f) << "the lens starts again from the unzoomed values";
    // Two starts with no true between them: the animation stays held across the change of object.
    EXPECT_EQ(paused, (std::vector<bool>{false, false}));
    // Long enough for the whole second tour: 0.5 s in, 1.0 s of hold and 0.5 s out make 2 s.
    world->StepSeconds(3.0);
    EXPECT_EQ(paused, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(FOV(), 50.f);
}

// The lens to come back to is the camera's as the scene made it, not one the tour has changed.
TEST_F(CameraTour, TheUnzoomedLensIsTheCamerasAtCreation) {
    ASSERT_NO_FATAL_FAILURE(Load(kSixtieth, kWired));
    const CameraController& tour = *Node("Tour").GetComponent<CameraController>();
    EXPECT_EQ(tour.OriginalFOV(), 50.f);
    EXPECT_EQ(tour.OriginalOrthoSize(), 7.f);
    GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
    world->Step(10);
    // Read again while the zoom is changing the lens, to show that the stored value does not
    // follow it.
    EXPECT_EQ(tour.OriginalFOV(), 50.f);
}

TEST_F(CameraTour, AMissingCameraOrWayBackIsNamedAndTheMomentIsLeftOut) {
    struct Case {
        const char* fields;
        const char* named;
    };
    for (const Case& c : {Case{R"("_playerTransform": {"ref": "player"})", "_camera is not set"},
                          Case{R"("_camera": {"ref": "follow"})", "_playerTransform is not set"}}) {
        SCOPED_TRACE(c.named);
        ASSERT_NO_FATAL_FAILURE(Load(kSixtieth, c.fields));
        // The error is expected from loading and the first step, before any event is sent.
        EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error,
                                           std::string("CameraController on node 'Tour': ") + c.named));
        paused.clear();
        GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
        world->Step(100);
        // The player is the target the scene gave the camera, so this shows that it was never
        // turned to the cow.
        EXPECT_EQ(Camera().Follow(), &Node("Player"));
        EXPECT_EQ(FOV(), 50.f);
        EXPECT_TRUE(paused.empty()) << "the player's animation was held for nothing";
        GameplayEvents::PauseEvent.Unsubscribe(pauses);
    }
}

TEST_F(CameraTour, AZoomOfNoFiniteLengthIsNamedAndZoomsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Load(kSixtieth, kWired));
    CameraController& tour = *Node("Tour").GetComponent<CameraController>();
    // Written after loading because JSON has no literal for NaN.
    EXPECT_EQ(engine::DebugPanel::WriteField(tour, "_zoomDuration", std::nan("")), "");
    EXPECT_TRUE(
        quiet.capture.Contains(engine::LogLevel::Error, "CameraController on node 'Tour': _zoomDuration"));
    GameplayEvents::SendFtueCameraEvent(&Node("Cow"));
    EXPECT_EQ(FOV(), 35.f);
    // With zooms that take no time, the 1.0 s hold is all that has to pass before the lens is back
    // at 50.
    world->StepSeconds(1.5);
    EXPECT_EQ(FOV(), 50.f);
    EXPECT_EQ(paused, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace camera_test
