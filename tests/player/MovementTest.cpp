#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsTypes.h"
#include "level/LevelTypes.h"
#include "player/MovementController.h"
#include "player/PlayerTypes.h"
#include "player/VirtualJoystick.h"

namespace {

using Ostravine::Lite::Utils::SaveMode;

constexpr int kPlayerLayer = 8;

// A vampire with its capsule, joystick, turning body and a ground probe 0.6 m ahead of the body, on
// a 10 × 10 m floor (x and z from -5 to 5, top at y = 0), in the economy's game scene.
class MovementTest : public economy_test::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::RegisterPhysicsTypes();
        RegisterPlayerTypes();
        RegisterLevelTypes();
        extraNodes = {InputNode(), Box("Floor", {0, -0.5f, 0}, {10, 1, 10})};
    }

    static nlohmann::json InputNode() {
        return {{"id", "input"},
                {"name", "Input"},
                {"components",
                 {{{"type", "InputSystem"}},
                  {{"type", "InputSystemInstaller"}, {"_inputSystem", {{"ref", "input"}}}}}}};
    }

    static nlohmann::json Box(const std::string& name, glm::vec3 at, glm::vec3 size) {
        return {{"name", name},
                {"position", {at.x, at.y, at.z}},
                {"components", {{{"type", "BoxCollider"}, {"_size", {size.x, size.y, size.z}}}}}};
    }

    nlohmann::json Vampire(glm::vec3 feet) const {
        nlohmann::json probe = {{"id", "probe"}, {"name", "Probe"}, {"position", {0, 1, 0.6}}};
        probe["components"] = {{{"type", "GroundDetect"}, {"_groundLayer", 1u << 0}}};
        nlohmann::json body = {{"id", "body"}, {"name", "Body"}};
        body["children"] = nlohmann::json::array({probe});
        nlohmann::json movement = {{"type", "MovementController"},
                                   {"_moveSpeed", moveSpeed},
                                   {"_rotateSpeed", 10},
                                   {"_body", {{"ref", "body"}}},
                                   {"_groundDetect", {{"ref", "probe"}}},
                                   {"_virtualJoystick", {{"ref", "player"}}}};
        nlohmann::json controller = {
            {"type", "CharacterController"}, {"_center", {0, 1, 0}}, {"_radius", 0.5}, {"_height", 2}};
        nlohmann::json player = {{"id", "player"},
                                 {"name", "Player"},
                                 {"layer", kPlayerLayer},
                                 {"position", {feet.x, feet.y, feet.z}}};
        player["components"] = nlohmann::json::array({controller, {{"type", "VirtualJoystick"}}, movement});
        player["children"] = nlohmann::json::array({body});
        return player;
    }

    void StartWith(glm::vec3 feet, bool tutorialFightDone = false) {
        extraNodes.push_back(Vampire(feet));
        if (tutorialFightDone) {
            Start();
            Store().SetValue(MovementController::TUTORIAL_FIGHT_ID, true, SaveMode::Force);
        }
        Start();
    }

    void Play(const std::string& script) {
        Scene().GetWorld().Service<engine::ScriptedInput>().Play(engine::ParseInputScript(script));
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5)); }

    MovementController& Movement() { return Find<MovementController>("Player"); }
    engine::Node& Player() { return *Scene().FindRoot("Player"); }
    glm::vec3 Feet() { return Player().Position(); }
    glm::quat BodyRotation() { return Player().FindChild("Body")->Rotation(); }

    float moveSpeed = 5.f;
};

// Finger down in the middle, then dragged the given way and held.
std::string DragTowards(const char* dx, const char* dy) {
    return std::string("0 down 0 500 500\n0.02 move 0 ") + dx + " " + dy;
}

TEST_F(MovementTest, ANewPlayerStandsUntilTapToPlayAndAReturningOneWalksAtOnce) {
    StartWith({0, 0, 0});
    Play(DragTowards("600", "500"));
    StepSeconds(0.5);
    EXPECT_FALSE(Movement().IsTutorialOn());
    EXPECT_NEAR(Feet().x, 0.f, 1e-3f);

    GameplayEvents::SendTapToPlayEvent();
    StepSeconds(0.5);
    EXPECT_GT(Feet().x, 2.f);

    WipeSave();
    extraNodes.pop_back();
    StartWith({0, 0, 0}, true);
    Play(DragTowards("600", "500"));
    StepSeconds(0.5);
    EXPECT_TRUE(Movement().IsTutorialOn());
    EXPECT_GT(Feet().x, 2.f);
}

TEST_F(MovementTest, SpeedIsTheBaseSpeedPlusTheRoundedStat) {
    moveSpeed = 4.f;
    stats = nlohmann::json::parse(R"([{"StatId": "player_speed", "BaseValue": 1.5, "UpgradeTiers": []}])");
    StartWith({-4, 0, 0}, true);
    EXPECT_EQ(Movement().BonusSpeed(), 2.f);  // 1.5 rounds to the even 2
    Play(DragTowards("700", "500"));
    // The press and the move reach the joystick in frames 1 and 2, so the walk starts in frame 3.
    Step(52);
    EXPECT_EQ(Movement().CurrentMoveSpeed(), 6.f);
    EXPECT_NEAR(Feet().x, -4.f + 6.f, 0.15f);
}

TEST_F(MovementTest, WithoutTheStatTheBonusIsNothing) {
    stats = nlohmann::json::array();
    StartWith({0, 0, 0}, true);
    EXPECT_EQ(Movement().BonusSpeed(), 0.f);
    Play(DragTowards("600", "500"));
    StepSeconds(0.2);
    EXPECT_EQ(Movement().CurrentMoveSpeed(), 5.f);
}

TEST_F(MovementTest, AReleasedJoystickNeitherTurnsNorMovesAndKeepsTheLastSpeed) {
    StartWith({0, 0, 0}, true);
    Play(DragTowards("500", "600") + "\n0.3 up 0 500 600");
    StepSeconds(0.4);
    const glm::vec3 stopped = Feet();
    const glm::quat facing = BodyRotation();
    EXPECT_GT(stopped.z, 1.f);
    StepSeconds(0.5);
    EXPECT_EQ(Feet(), stopped);
    EXPECT_EQ(BodyRotation(), facing);
    EXPECT_EQ(Movement().CurrentMoveSpeed(), 8.f);  // 5 plus the fixture's speed stat of 3
}

TEST_F(MovementTest, TheBodyTurnsSmoothlyTowardsTheWalkingDirection) {
    StartWith({0, 0, 0}, true);
    Play(DragTowards("600", "500"));  // +x: a quarter turn from the start facing +z
    Step(3);                          // one physics step of walking
    const float firstStep = engine::AngleDegrees(BodyRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(firstStep, 90.f * 10 * 0.02f, 3.f);  // a blend of _rotateSpeed × step of the quarter turn
    StepSeconds(1.0);
    EXPECT_LT(engine::AngleDegrees(BodyRotation(), engine::LookRotation(engine::kRight)), 1.f);
    EXPECT_LT(engine::AngleDegrees(Movement().LastRotation(), engine::LookRotation(engine::kRight)), 1e-3f);
}

TEST_F(MovementTest, NoGroundAheadStopsTheWalkAtTheEdgeButStillTurns) {
    StartWith({3, 0, 0}, true);
    Play(DragTowards("600", "500"));
    StepSeconds(2.0);
    // The probe 0.6 m ahead leaves the floor at x = 5: the character stops with its feet still on it.
    EXPECT_GT(Feet().x, 4.2f);
    EXPECT_LT(Feet().x, 4.6f);
    EXPECT_NEAR(Feet().y, 0.f, 0.05f);
    EXPECT_LT(engine::AngleDegrees(BodyRotation(), engine::LookRotation(engine::kRight)), 1.f);
}

TEST_F(MovementTest, TheShopsToggleStopsTheCharacterWhileTheFingerIsDown) {
    StartWith({-4, 0, 0}, true);
    Play(DragTowards("600", "500"));
    StepSeconds(0.2);
    GameplayEvents::SendToggleMovementAction(false);
    const glm::vec3 stopped = Feet();
    StepSeconds(0.5);
    EXPECT_EQ(Feet(), stopped);
    EXPECT_FALSE(Movement().CanMove());
    GameplayEvents::SendToggleMovementAction(true);
    StepSeconds(0.2);
    EXPECT_GT(Feet().x, stopped.x + 0.5f);
}

TEST_F(MovementTest, ScriptedDragsWalkTheCharacterAroundAWallToAPoint) {
    // A wall 6 m wide across the way from (0, 0) to the goal (0, 6); the character goes forward into
    // it, right past its end, forward beyond it and back left to the goal.
    // At 5 m/s each leg's length is its time × 5.
    stats = nlohmann::json::array();
    extraNodes = {InputNode(), Box("Floor", {0, -0.5f, 3}, {12, 1, 14}),
                  Box("Wall", {0, 1, 3}, {6, 2, 0.5f})};
    StartWith({0, 0, 0}, true);
    Play(
        "0    down 0 500 500\n"
        "0.02 move 0 500 600\n"  // forward, into the wall
        "0.8  move 0 600 500\n"  // right 4.5 m, along it and past its end
        "1.7  move 0 500 600\n"  // forward 3.75 m, beyond it
        "2.45 move 0 400 500\n"  // left 4.5 m, to the goal
        "3.35 up   0 400 500\n");
    std::vector<glm::vec3> path;
    for (int frame = 0; frame < 190; ++frame) {
        Step();
        path.push_back(Feet());
    }
    const auto throughWall = std::find_if(path.begin(), path.end(), [](const glm::vec3& p) {
        return std::abs(p.x) < 3.5f && p.z > 2.25f + 0.02f && p.z < 3.75f - 0.02f;
    });
    EXPECT_EQ(throughWall, path.end()) << "at (" << throughWall->x << ", " << throughWall->z << ")";
    EXPECT_NEAR(path[38].z, 2.25f, 0.05f);  // stopped by the wall's face, 0.5 m of radius before it
    EXPECT_NEAR(Feet().x, 0.f, 0.3f);
    EXPECT_NEAR(Feet().z, 6.f, 0.5f);
    EXPECT_NEAR(Feet().y, 0.f, 0.05f);
}

}  // namespace
