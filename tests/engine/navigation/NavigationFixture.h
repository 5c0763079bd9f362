#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/testing/TestWorld.h"

namespace navigation_test {

// A wall standing on the floor, as an axis-aligned box.
struct Wall {
    glm::vec3 center;
    glm::vec3 size;
};

// A world with a marked level root: boxes added through `Floor` and `Block` become its ground and
// walls, and `Build` makes the surface from them. Public, so that tables of cases can arrange it.
class NavigationTest : public ::testing::Test {
public:
    NavigationTest();

    engine::World& GetWorld() { return _test.GetWorld(); }
    void Step(int frames = 1) { _test.Step(frames); }
    void StepSeconds(double seconds) { _test.StepSeconds(seconds); }

    engine::BoxCollider& Floor(const glm::vec3& center, const glm::vec3& size);
    engine::BoxCollider& Block(const Wall& wall);
    engine::NavMeshSurface& Surface() { return *_surface; }
    void Build();  // builds the surface and expects it to work
    engine::NavMeshAgent& Agent(const std::string& name, const glm::vec3& position);

    engine::testing::TestWorld _test;
    engine::Node* _level;
    engine::NavMeshSurface* _surface;
};

}  // namespace navigation_test
