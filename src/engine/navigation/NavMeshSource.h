#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeInfo;

// Marks a node whose colliders a navigation surface is built from: its own, and with
// `_includeChildren` those of its whole subtree (a nearer mark below decides for its own part).
// Walkable sources give ground and obstacles; the others only block, their tops are never walked.
class NavMeshSource final : public Component {
public:
    bool IsWalkable() const { return _walkable; }
    void SetWalkable(bool walkable) { _walkable = walkable; }
    bool IncludesChildren() const { return _includeChildren; }
    void SetIncludeChildren(bool include) { _includeChildren = include; }

    // The mark that decides for a collider on `node`: the nearest on it or above it that reaches it,
    // or null when the node is no source at all.
    static const NavMeshSource* Governing(const Node& node);

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<NavMeshSource>& t);

    bool _walkable = true;
    bool _includeChildren = true;
};

}  // namespace engine
