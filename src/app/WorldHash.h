#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Component;
class Node;
class Scene;
class World;
}  // namespace engine

// A digest of the world as one frame left it: every node of every scene (name, activity, local
// position, rotation and scale, to the bit), the money, and the states the game's actors are in
// (vampire, bats, cows, enemies, unlockables, tutorial steps). Two runs whose digests agree frame
// after frame played the same game; the first frame they differ in is where one went its own way.
class WorldHash {
public:
    static std::uint64_t Of(engine::World& world);

private:
    void Mix(const void* bytes, std::size_t size);
    template <class T>
    void Mix(const T& value) {
        Mix(&value, sizeof value);
    }
    void MixScene(const engine::Scene& scene);
    void MixNode(const engine::Node& node);
    void MixStates(const engine::Component& component);

    std::uint64_t _hash = 0xcbf29ce484222325ull;  // FNV-1a's offset basis
};
