#pragma once

namespace engine {
class NavMeshSurface;
}

// The bat base as the level loader sees it: it walks on the level's one navigation surface, and it
// opens up once enough levels are behind the player.
class IExpandableBase {
public:
    virtual ~IExpandableBase() = default;
    virtual void ExpandBase(int levelNum) = 0;
    virtual void SetCurrentBaseNavmesh(engine::NavMeshSurface* surface) = 0;
};
