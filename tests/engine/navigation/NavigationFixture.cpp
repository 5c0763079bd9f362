/*
 * Builds small levels for navigation tests: boxes hung under the level node are the geometry, one
 * surface on that node is built from them, and agents get nodes of their own outside it. Boxes go
 * in before `Build`.
 */
#include "NavigationFixture.h"

namespace navigation_test {

NavigationTest::NavigationTest() : _level(&_test.CreateNode("Level")) {
    _level->AddComponent<engine::NavMeshSource>();
    _surface = &_level->AddComponent<engine::NavMeshSurface>();
}

engine::BoxCollider& NavigationTest::Floor(const glm::vec3& center, const glm::vec3& size) {
    // `center` is the middle of the top face: with y = 0 and a height of 1, the box is centred at
    // -0.5.
    return Block({center - glm::vec3(0.f, size.y * 0.5f, 0.f), size});
}

engine::BoxCollider& NavigationTest::Block(const Wall& wall) {
    engine::Node& node = _level->CreateChild("Block" + std::to_string(_level->ChildCount()));
    node.SetPosition(wall.center);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize(wall.size);
    return box;
}

void NavigationTest::Build() {
    const engine::NavMeshBuildResult result = _surface->BuildNavMesh();
    ASSERT_TRUE(result) << result.message;
}

engine::NavMeshAgent& NavigationTest::Agent(const std::string& name, const glm::vec3& position) {
    engine::Node& node = _test.CreateNode(name);
    node.SetPosition(position);
    return node.AddComponent<engine::NavMeshAgent>();
}

}  // namespace navigation_test
