/*
 * Runs NavMeshAgents over small built worlds and judges them by where their nodes end up and what
 * they report. A test typically lays floors and walls, calls Build to turn them into a surface,
 * creates agents, gives them destinations and steps the world; geometry added later counts once
 * Build runs again. MazeTest adds three walls and a check for steps that cut through them. The
 * tests on the plain fixture cover disabling, warping, missing and rebuilt surfaces, a growing
 * crowd and turning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "NavigationFixture.h"
#include "engine/core/MathUtils.h"
#include "engine/navigation/NavigationWorld.h"

namespace navigation_test {
namespace {

// Compares x and z alone, so a base offset or a small height error does not count as distance.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec3(a.x, 0.f, a.z), glm::vec3(b.x, 0.f, b.z));
}

// A 20 x 20 m yard split by three walls with a gap at alternate ends: from the south row to the
// north row is a snake, never a straight line.
class MazeTest : public NavigationTest {
protected:
    // Each wall is 15 m long on a 20 m floor and shifted 2.5 m from the middle. The outer two
    // cover x -10 to 5 and leave a gap from 5 to 10; the middle one covers -5 to 10 and leaves -10
    // to -5.
    const std::vector<Wall> kWalls = {{{-2.5f, 1.f, -4.f}, {15.f, 2.f, 0.5f}},
                                      {{2.5f, 1.f, 0.f}, {15.f, 2.f, 0.5f}},
                                      {{-2.5f, 1.f, 4.f}, {15.f, 2.f, 0.5f}}};

    // Build is left to the tests, so that one can still add a wall of its own first.
    MazeTest() {
        Floor({0.f, 0.f, 0.f}, {20.f, 1.f, 20.f});
        for (const Wall& wall : kWalls) {
            Block(wall);
        }
    }

    // Whether the straight step from `from` to `to` passes through a wall.
    bool CrossesWall(const glm::vec3& from, const glm::vec3& to) const {
        for (const Wall& wall : kWalls) {
            const float z = wall.center.z;
            // A positive product means both ends lie on the same side of the wall's centre line.
            // Equal z is skipped as well, since a step along that very line would divide by zero
            // below.
            if ((from.z - z) * (to.z - z) > 0.f || from.z == to.z) {
                continue;
            }
            // t is how far along the step the centre line is met, and x is where. From z -4.1 to
            // -3.9 at x 0, the first wall gives t 0.5 and x 0, which is 2.5 from its centre and
            // within 7.5: a crossing. At x 6 the distance is 8.5, so the step went through the
            // gap.
            const float t = (z - from.z) / (to.z - from.z);
            const float x = from.x + t * (to.x - from.x);
            if (std::abs(x - wall.center.x) < wall.size.x * 0.5f) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(MazeTest, ACrowdFindsItsWayThroughWithoutCrossingAWall) {
    Build();
    std::vector<engine::NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 6; ++i) {
        // Starts run from x -7.5 to 7.5 and the goals mirror them, so the agents get in one
        // another's way.
        const float x = -7.5f + 3.f * static_cast<float>(i);
        agents.push_back(&Agent("Walker" + std::to_string(i), {x, 0.f, -8.f}));
        agents.back()->SetRadius(0.4f);
        goals.push_back({-x, 0.f, 8.f});
        ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
    }
    std::vector<glm::vec3> last;
    for (auto* agent : agents) {
        last.push_back(agent->GetNode().Position());
    }
    for (int frame = 0; frame < 40 * 50; ++frame) {
        Step();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 now = agents[i]->GetNode().Position();
            // Checked on every frame's step, since an agent that cut through a wall would still
            // arrive.
            ASSERT_FALSE(CrossesWall(last[i], now)) << agents[i]->GetNode().Name() << " at frame " << frame;
            last[i] = now;
        }
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(Flat(agents[i]->GetNode().Position(), goals[i]), 0.5f) << agents[i]->GetNode().Name();
        EXPECT_LT(agents[i]->RemainingDistance(), 0.5f);
        EXPECT_FALSE(agents[i]->IsPathPartial());
    }
}

TEST_F(MazeTest, RemainingDistanceFollowsThePathAndTheAgentStopsShort) {
    Build();
    engine::NavMeshAgent& agent = Agent("Walker", {8.f, 0.f, -2.f});
    agent.SetStoppingDistance(1.f);
    ASSERT_TRUE(agent.SetDestination({8.f, 0.f, 2.f}));  // behind the middle wall, round its far end
    // The path is worked out during later steps. Until then the distance is infinite, not 0, so a
    // pending path cannot be mistaken for arrival.
    EXPECT_TRUE(agent.PathPending());
    EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
    for (int frame = 0; frame < 10 && agent.PathPending(); ++frame) {
        Step();
    }
    ASSERT_FALSE(agent.PathPending());
    // The gap begins at x -5, so the way is at least 13 m west and 13 m back.
    EXPECT_GT(agent.RemainingDistance(), 26.f) << "along the wall and back, not the 4 m straight across";
    EXPECT_LT(agent.RemainingDistance(), 36.f);

    StepSeconds(20.0);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 1.f, 0.25f);
    EXPECT_NEAR(Flat(agent.GetNode().Position(), {8.f, 0.f, 2.f}), 1.f, 0.25f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
}

TEST_F(MazeTest, AnUnreachableDestinationGivesAPartialPathToItsNearestPoint) {
    // This has to come before Build. The goal still lies on a surface, a cut-off strip, so
    // SetDestination accepts it and the path ends at the sealing wall.
    Block({{0.f, 1.f, 6.f}, {20.f, 2.f, 0.5f}});  // seals the north strip off
    Build();
    engine::NavMeshAgent& agent = Agent("Walker", {8.f, 0.f, 2.f});
    ASSERT_TRUE(agent.SetDestination({0.f, 0.f, 8.f}));
    StepSeconds(15.0);
    EXPECT_TRUE(agent.IsPathPartial());
    EXPECT_LT(agent.GetNode().Position().z, 6.f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
}

using AgentTest = NavigationTest;

TEST_F(AgentTest, TeleportsByDisableMoveWaitEnable) {
    Floor({0.f, 0.f, 0.f}, {30.f, 1.f, 30.f});
    Build();
    engine::NavMeshAgent& bat = Agent("Bat", {-10.f, 0.f, 0.f});
    ASSERT_TRUE(bat.SetDestination({10.f, 0.f, 0.f}));
    StepSeconds(1.0);

    // The disable comes first: it takes the agent off the surface and drops its path, so the node
    // stays where it is then put.
    bat.SetEnabled(false);
    bat.GetNode().SetPosition({0.f, 0.f, 10.f});
    StepSeconds(1.0);
    EXPECT_EQ(bat.GetNode().Position(), glm::vec3(0.f, 0.f, 10.f))
        << "a disabled agent leaves its node alone";
    EXPECT_FALSE(bat.IsOnNavMesh());
    bat.SetEnabled(true);

    EXPECT_TRUE(bat.IsOnNavMesh());
    EXPECT_FALSE(bat.HasPath()) << "the old path went with the disable";
    StepSeconds(1.0);
    EXPECT_LT(Flat(bat.GetNode().Position(), {0.f, 0.f, 10.f}), 0.05f);
    EXPECT_NEAR(bat.GetNode().Position().y, 0.f, 0.02f) << "on the ground, not a cell above it";
    ASSERT_TRUE(bat.SetDestination({0.f, 0.f, -10.f}));
    StepSeconds(8.0);
    EXPECT_LT(Flat(bat.GetNode().Position(), {0.f, 0.f, -10.f}), 0.3f);
}

TEST_F(AgentTest, StopsWhenSentToItsOwnPosition) {
    Floor({0.f, 0.f, 0.f}, {30.f, 1.f, 30.f});
    Build();
    engine::NavMeshAgent& peasant = Agent("Peasant", {-10.f, 0.f, 0.f});
    ASSERT_TRUE(peasant.SetDestination({10.f, 0.f, 0.f}));
    StepSeconds(2.0);
    // It must be moving well before it is told to stop, or the braking below would prove nothing.
    ASSERT_GT(glm::length(peasant.Velocity()), 3.f);

    const glm::vec3 stoppedAt = peasant.GetNode().Position();
    ASSERT_TRUE(peasant.SetDestination(stoppedAt));
    StepSeconds(1.0);
    const glm::vec3 standing = peasant.GetNode().Position();
    EXPECT_LT(glm::length(peasant.Velocity()), 0.05f);
    EXPECT_LT(glm::distance(standing, stoppedAt), 1.5f) << "brakes, no more";
    StepSeconds(2.0);
    EXPECT_LT(glm::distance(peasant.GetNode().Position(), standing), 0.05f);
}

TEST_F(AgentTest, OffTheSurfaceItSaysSoOnceAndRefusesDestinations) {
    Floor({0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
    Build();
    // The capture has to exist before the agent, as the error is logged while the agent is
    // created.
    engine::LogCapture log;
    engine::NavMeshAgent& lost = Agent("Lost", {50.f, 0.f, 0.f});

    EXPECT_FALSE(lost.IsOnNavMesh());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NavMeshAgent on 'Lost' at (50.0"));
    EXPECT_TRUE(log.Contains("is not on a navigation surface"));
    EXPECT_FALSE(lost.SetDestination({0.f, 0.f, 0.f}));
    EXPECT_FALSE(lost.SetDestination({0.f, 0.f, 0.f}));
    EXPECT_EQ(log.Lines().size(), 1u) << "one line, not one per call";
    Step(10);
    EXPECT_EQ(lost.GetNode().Position(), glm::vec3(50.f, 0.f, 0.f));
    EXPECT_EQ(lost.Velocity(), glm::vec3(0.f));
    EXPECT_EQ(lost.RemainingDistance(), 0.f);

    EXPECT_FALSE(lost.Warp({0.f, 0.f, 40.f}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot warp to (0.0"));
    ASSERT_TRUE(lost.Warp({1.f, 0.f, 1.f}));
    EXPECT_TRUE(lost.IsOnNavMesh());
    EXPECT_LT(Flat(lost.GetNode().Position(), {1.f, 0.f, 1.f}), 0.05f);

    // The agent itself now stands on the surface; this refusal is about the goal, 35 m beyond the
    // floor's edge.
    EXPECT_FALSE(lost.SetDestination({0.f, 0.f, 40.f}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no navigation surface within"));
    lost.SetEnabled(false);
    log.Clear();
    EXPECT_FALSE(lost.SetDestination({0.f, 0.f, 0.f}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot take a destination while disabled"));
}

TEST_F(AgentTest, AgentsWaitForTheFirstSurfaceAndFollowItsRebuilds) {
    Floor({0.f, 0.f, 0.f}, {20.f, 1.f, 20.f});
    engine::LogCapture log;
    engine::NavMeshAgent& early = Agent("Early", {-8.f, 0.f, 0.f});  // made before any surface is built
    EXPECT_FALSE(early.IsOnNavMesh());
    EXPECT_TRUE(log.Lines().empty()) << "waiting for a surface is no fault";
    _test.CreateNode("Later").AddComponent<engine::NavMeshSurface>();
    EXPECT_TRUE(log.Lines().empty()) << "nor is a surface that is not built yet";
    Build();
    ASSERT_TRUE(early.IsOnNavMesh());
    ASSERT_TRUE(early.SetDestination({8.f, 0.f, 0.f}));
    StepSeconds(1.0);

    // A wall goes up across its way; the rebuilt surface sends it round.
    const Wall wall{{2.f, 1.f, -2.f}, {0.5f, 2.f, 16.f}};
    Block(wall);
    Build();
    ASSERT_TRUE(early.IsOnNavMesh());
    EXPECT_TRUE(early.HasPath()) << "the path carries over to the new surface";
    glm::vec3 last = early.GetNode().Position();
    for (int frame = 0; frame < 15 * 50; ++frame) {
        Step();
        const glm::vec3 now = early.GetNode().Position();
        // The wall covers z -10 to 6, so the way round is the strip from 6 to 10. Changing sides
        // of x 2 below z 6 means going through it.
        const bool crossed = (last.x - 2.f) * (now.x - 2.f) < 0.f && now.z < 6.f;
        ASSERT_FALSE(crossed) << "through the new wall at frame " << frame;
        last = now;
    }
    EXPECT_LT(Flat(early.GetNode().Position(), {8.f, 0.f, 0.f}), 0.3f);

    // No step lies between these calls and the checks: the agent leaves and rejoins at once.
    Surface().GetNode().SetActive(false);
    EXPECT_FALSE(early.IsOnNavMesh()) << "a switched-off surface carries nobody";
    Surface().GetNode().SetActive(true);
    EXPECT_TRUE(early.IsOnNavMesh());
    Surface().RemoveData();
    EXPECT_FALSE(early.IsOnNavMesh());
    // Losing its surface does not unregister the agent.
    EXPECT_EQ(GetWorld().Service<engine::NavigationWorld>().AgentCount(), 1u);
}

// Detour's crowd is made for a fixed number of agents and a widest one; going past either remakes it,
// and no agent may lose its place or its path on the way.
TEST_F(AgentTest, TheCrowdGrowsPastItsSizeAndWidestAgentKeepingEveryPath) {
    Floor({0.f, 0.f, 0.f}, {60.f, 1.f, 60.f});
    Build();
    std::vector<engine::NavMeshAgent*> herd;
    for (int i = 0; i < 100; ++i) {
        const float x = -25.f + 0.5f * static_cast<float>(i % 100);
        herd.push_back(&Agent("Cow" + std::to_string(i), {x, 0.f, -20.f}));
        // The cows stand 0.5 m apart, so a radius of 0.2 leaves 0.1 m between neighbours.
        herd.back()->SetRadius(0.2f);
        ASSERT_TRUE(herd.back()->SetDestination({x, 0.f, 20.f}));
        if (i == 50) {
            Step();  // the first half is under way when the crowd has to grow
        }
    }
    // Raises the widest radius while the whole herd already has its destinations.
    herd.front()->SetRadius(1.5f);
    StepSeconds(20.0);
    for (std::size_t i = 0; i < herd.size(); ++i) {
        ASSERT_TRUE(herd[i]->IsOnNavMesh()) << i;
        EXPECT_GT(herd[i]->GetNode().Position().z, 17.f) << herd[i]->GetNode().Name();
    }
}

TEST_F(AgentTest, DrivesItsNodeAndTurnsItAtItsAngularSpeed) {
    Floor({0.f, 0.f, 0.f}, {30.f, 1.f, 30.f});
    Build();
    engine::NavMeshAgent& cow = Agent("Cow", {0.f, 0.f, 0.f});
    cow.SetBaseOffset(0.5f);
    cow.SetAngularSpeed(90.f);
    Step();
    EXPECT_NEAR(cow.GetNode().Position().y, 0.5f, 0.02f);
    ASSERT_TRUE(cow.SetDestination({0.f, 0.f, -10.f}));  // straight behind it
    StepSeconds(1.0);
    // The dot product of unit vectors can round to slightly above 1, where acos gives NaN; hence
    // the clamp. At 90 degrees a second the half turn is at most half done after one second, and
    // the lower bound leaves room for getting under way.
    const float turned =
        glm::degrees(std::acos(std::clamp(glm::dot(cow.GetNode().Forward(), {0.f, 0.f, 1.f}), -1.f, 1.f)));
    EXPECT_LE(turned, 91.f);
    EXPECT_GE(turned, 60.f);
    StepSeconds(2.0);
    EXPECT_GT(glm::dot(cow.GetNode().Forward(), {0.f, 0.f, -1.f}), 0.99f);

    // Moved by code while enabled, it carries on from where it was put.
    cow.GetNode().SetPosition({5.f, 0.5f, 0.f});
    Step();
    EXPECT_LT(Flat(cow.GetNode().Position(), {5.f, 0.f, 0.f}), 0.2f);
    StepSeconds(5.0);
    EXPECT_LT(Flat(cow.GetNode().Position(), {0.f, 0.f, -10.f}), 0.3f);
}

}  // namespace
}  // namespace navigation_test
