/*
 * Checks the camera rig at 60 updates a second: projecting points to the screen and back, virtual
 * cameras that follow and aim, blending between them, and keeping the view on the ground. A target
 * moves a virtual camera, and the brain carries the pose and lens of the live one, chosen by
 * priority among the active ones, to the real camera on its own node. Tests set up that chain or
 * part of it, step the world and read the results. The screen size is global state, so the fixture
 * sets it again for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraGround.h"
#include "engine/camera/CameraTypes.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::Camera;
using engine::CameraBrain;
using engine::Node;
using engine::VirtualCamera;

// 60 frames a second, as the game runs.
class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest() : test({}, 1.f / 60) {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    VirtualCamera& AddVirtual(const char* name, const glm::vec3& position, int priority) {
        Node& node = test.CreateNode(name);
        node.SetPosition(position);
        auto& camera = node.AddComponent<VirtualCamera>();
        camera.SetPriority(priority);
        return camera;
    }
    Node& AddBrain() {
        Node& node = test.CreateNode("Main Camera");
        node.AddComponent<Camera>();
        // A blend of 1 s makes the expected blend fractions equal to the seconds stepped.
        node.AddComponent<CameraBrain>().SetDefaultBlend(1.f);
        return node;
    }

    engine::testing::TestWorld test;
};

struct ViewportCase {
    glm::vec3 world;
    // x and y run from 0 at the bottom left to 1 at the top right, and z is the distance in front
    // of the camera.
    glm::vec3 viewport;
};

TEST_F(CameraRigTest, WorldPointsLandWhereTheCameraSeesThem) {
    Node& node = test.CreateNode("Camera");
    Camera& camera = node.AddComponent<Camera>();
    camera.SetFieldOfView(90.f);
    // With a 90-degree field of view a point 1 m up at 1 m distance sits on the top edge.
    const float halfWidth = engine::Screen::Aspect();
    // The 90 degrees are vertical, and the half width grows with the aspect ratio: at 2 m the
    // right edge lies at twice that ratio, so the third point lands on x = 1.
    const ViewportCase cases[] = {
        {{0.f, 0.f, 5.f}, {0.5f, 0.5f, 5.f}},
        {{0.f, 1.f, 1.f}, {0.5f, 1.f, 1.f}},
        {{halfWidth * 2.f, 0.f, 2.f}, {1.f, 0.5f, 2.f}},   // +x is the right edge
        {{-halfWidth * 3.f, -3.f, 3.f}, {0.f, 0.f, 3.f}},  // the bottom left
    };
    for (const ViewportCase& each : cases) {
        const glm::vec3 got = camera.WorldToViewportPoint(each.world);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(got, each.viewport, 1e-4f)))
            << "world (" << each.world.x << ", " << each.world.y << ", " << each.world.z << ") gave ("
            << got.x << ", " << got.y << ", " << got.z << ")";
    }

    node.SetPosition({3.f, 4.f, -2.f});
    node.LookAt({0.f, 0.f, 6.f});
    const glm::vec3 screen = camera.WorldToScreenPoint({1.f, 1.f, 1.f});
    glm::vec3 origin;
    glm::vec3 direction;
    camera.ScreenPointToRay({screen.x, screen.y}, origin, direction);
    // Finds the point on the ray nearest to (1, 1, 1), which takes a unit-length direction. The
    // two agree only if the ray passes through that point.
    const glm::vec3 back = origin + direction * glm::dot(glm::vec3(1.f) - origin, direction);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(back, glm::vec3(1.f), 1e-3f)))
        << "the ray runs back through the point";
}

// There is no brain here, so the virtual camera's own node is what moves. Its first update places
// it exactly at the offset; damping shows from the next move on.
TEST_F(CameraRigTest, AVirtualCameraFollowsWithDampingAndLooksAtItsTarget) {
    Node& target = test.CreateNode("Vampire");
    VirtualCamera& camera = AddVirtual("Follow", {}, 10);
    camera.SetFollow(&target);
    camera.SetLookAt(&target);
    camera.SetFollowOffset({0.f, 10.f, -8.f});
    camera.SetPositionDamping(0.25f);

    test.Step();
    EXPECT_EQ(camera.GetNode().Position(), glm::vec3(0.f, 10.f, -8.f))
        << "cut to the target when it goes live";

    target.SetPosition({4.f, 0.f, 0.f});
    test.Step();
    const float afterOne = camera.GetNode().Position().x;
    EXPECT_GT(afterOne, 0.f);
    EXPECT_LT(afterOne, 0.5f) << "one frame closes only part of the gap";
    test.StepSeconds(3.0);
    EXPECT_NEAR(camera.GetNode().Position().x, 4.f, 1e-3f);
    const glm::vec3 towards = glm::normalize(target.Position() - camera.GetNode().Position());
    EXPECT_GT(glm::dot(camera.GetNode().Forward(), towards), 0.9999f);
}

TEST_F(CameraRigTest, TheBrainBlendsToTheHigherPriorityCameraAndCutsToTheFirst) {
    VirtualCamera& left = AddVirtual("Left", {-10.f, 5.f, 0.f}, 10);
    left.Lens().FieldOfView = 30.f;
    VirtualCamera& right = AddVirtual("Right", {10.f, 5.f, 0.f}, 5);
    right.Lens().FieldOfView = 70.f;
    Node& brain = AddBrain();

    test.Step();
    EXPECT_EQ(brain.Position(), left.GetNode().Position()) << "the first live camera is cut to";
    EXPECT_EQ(brain.GetComponent<Camera>()->FieldOfView(), 30.f);

    // Right now outranks Left by 20 to 10 and counts as live from the start of the blend. Half of
    // the 1 s blend puts x midway between -10 and 10, and the field of view midway between 30 and
    // 70.
    right.SetPriority(20);
    test.StepSeconds(0.5);
    EXPECT_EQ(brain.GetComponent<CameraBrain>()->LiveCamera(), &right);
    EXPECT_TRUE(brain.GetComponent<CameraBrain>()->IsBlending());
    EXPECT_NEAR(brain.Position().x, 0.f, 0.5f) << "half way at half the blend time";
    EXPECT_NEAR(brain.GetComponent<Camera>()->FieldOfView(), 50.f, 1.f);

    // Brings the total to 1.05 s, past the 1 s blend, so the values must match exactly.
    test.StepSeconds(0.55);
    EXPECT_FALSE(brain.GetComponent<CameraBrain>()->IsBlending());
    EXPECT_EQ(brain.Position(), right.GetNode().Position());
    EXPECT_EQ(brain.GetComponent<Camera>()->FieldOfView(), 70.f);

    // Right still has the higher priority, but its inactive node takes it out of the choice.
    right.GetNode().SetActive(false);
    test.Step();
    EXPECT_EQ(brain.GetComponent<CameraBrain>()->LiveCamera(), &left) << "an inactive camera never goes live";
}

TEST_F(CameraRigTest, TheDefaultGameCameraLooksDownAtItsTargetFromBehind) {
    engine::RegisterCameraTypes();
    auto rig = engine::Instantiate("Cameras/GameCamera", test.GetScene());
    ASSERT_TRUE(rig) << rig.Error().ToString();
    Node& player = test.CreateNode("Vampire");
    player.SetPosition({3.f, 0.f, 2.f});
    rig.Value()->Find("Follow Camera")->GetComponent<VirtualCamera>()->SetFollow(&player);

    test.Step();

    const Camera& camera = *rig.Value()->Find("Main Camera")->GetComponent<Camera>();
    const glm::vec3 seen = camera.WorldToViewportPoint(player.Position());
    EXPECT_NEAR(seen.x, 0.5f, 0.01f);
    EXPECT_NEAR(seen.y, 0.5f, 0.1f) << "near the middle of the screen";
    EXPECT_GT(camera.GetNode().Position().y, player.Position().y + 5.f) << "above";
    EXPECT_LT(camera.GetNode().Position().z, player.Position().z - 5.f) << "behind";
}

struct GroundCase {
    const char* name;
    glm::vec3 target;
    bool slides;  // the camera leaves the plain follow offset
};

// Where the four corners of the real camera's view meet the ground, as x and z.
std::vector<glm::vec2> ViewCorners(const Camera& camera) {
    std::vector<glm::vec2> corners;
    const glm::vec2 size(engine::Screen::Width(), engine::Screen::Height());
    for (const glm::vec2 corner : {glm::vec2(0.f), glm::vec2(size.x, 0.f), glm::vec2(0.f, size.y), size}) {
        glm::vec3 origin;
        glm::vec3 direction;
        camera.ScreenPointToRay(corner, origin, direction);
        // Solves for height 0: with the origin at y 22 and a direction y of -0.5 the factor is
        // -44, so subtracting moves 44 units forward. A level ray would divide by zero.
        const glm::vec3 hit = origin - direction * (origin.y / direction.y);
        // The second component holds the world z, so callers read `corner.y` as z.
        corners.emplace_back(hit.x, hit.z);
    }
    return corners;
}

// The game's follow camera over a 40 m square of ground and a 10 m one: wherever its target walks on
// the large one, the view's corners stay on it, and it follows plainly where it need not slide; the
// small one cannot hold the view, which is then centred on it; off every ground it just follows.
TEST_F(CameraRigTest, ACameraThatKeepsToTheGroundNeverShowsPastItsEdges) {
    // This square spans -20 to 20 in x and z; the pen, centred at z 60, spans -5 to 5 in x and 55
    // to 65 in z.
    test.CreateNode("Base").AddComponent<engine::CameraGround>().SetSize({40.f, 40.f});
    Node& pen = test.CreateNode("Pen");
    pen.SetPosition({0.f, 0.f, 60.f});
    pen.AddComponent<engine::CameraGround>().SetSize({10.f, 10.f});
    Node& target = test.CreateNode("Vampire");
    VirtualCamera& follow = AddVirtual("Follow", {}, 10);
    follow.SetFollow(&target);
    follow.SetLookAt(&target);
    // With the 50-degree lens, this offset sees from about z -10.8 to 19.1 around a target at the
    // origin. That fits the large square without a slide but is far too deep for the pen.
    follow.SetFollowOffset({0.f, 22.f, -13.f});
    follow.Lens().FieldOfView = 50.f;
    follow.SetKeepToGround(true);
    const Camera& camera = *AddBrain().GetComponent<Camera>();

    const GroundCase cases[] = {
        {"the middle", {0.f, 0.f, 0.f}, false},
        {"the north-east corner", {19.f, 0.f, 19.f}, true},
        {"the south-west corner", {-19.f, 0.f, -19.f}, true},
        {"the west edge", {-15.f, 0.f, 0.f}, true},
        {"the small pen", {3.f, 0.f, 62.f}, true},
        {"no ground", {100.f, 0.f, 0.f}, false},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        target.SetPosition(c.target);
        // Targets jump between cases, so snapping keeps the last case's camera position out of
        // this one.
        follow.SnapToTargets();
        test.Step();
        const glm::vec3 slide = follow.GetNode().Position() - c.target - follow.FollowOffset();
        EXPECT_EQ(glm::length(slide) > 1e-3f, c.slides) << "slid by " << slide.x << ", " << slide.z;
        // Shifting the aim point by the same slide leaves the direction that the offset alone
        // gives, so a camera that turned back towards its target would fail.
        const glm::vec3 towards = glm::normalize(c.target + slide - camera.GetNode().Position());
        EXPECT_GT(glm::dot(camera.GetNode().Forward(), towards), 0.9999f) << "a slide never tilts the view";
        const std::vector<glm::vec2> corners = ViewCorners(camera);
        // Targets past z 50 stand in the pen; the one past x 50 is on no ground and has no edges
        // to check.
        if (c.target.z > 50.f) {
            glm::vec2 middle(0.f);
            for (const glm::vec2& corner : corners) {
                middle += corner * 0.25f;
            }
            EXPECT_NEAR(middle.x, 0.f, 1e-2f) << "the pen's view is centred on it";
        } else if (c.target.x < 50.f) {
            for (const glm::vec2& corner : corners) {
                EXPECT_LE(std::max(std::abs(corner.x), std::abs(corner.y)), 20.f + 1e-2f)
                    << "corner at " << corner.x << ", " << corner.y;
            }
        }
    }
}

}  // namespace
