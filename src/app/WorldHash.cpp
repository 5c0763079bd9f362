/*
 * Folds the world into one 64-bit FNV-1a value. The persistent scene goes first, then the others
 * by index; each scene's roots are walked depth first, a node's own values before its components
 * and children. The running hash is the only state, so the order of visits is part of the result.
 */
#include "app/WorldHash.h"

#include <cstddef>

#include "characters/Bat.h"
#include "characters/Cow.h"
#include "characters/HumanEnemy.h"
#include "core/GameManager.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "player/Vampire.h"
#include "tutorial/FTUEBaseItem.h"
#include "unlockables/UnlockableBase.h"

std::uint64_t WorldHash::Of(engine::World& world) {
    WorldHash hash;
    hash.MixScene(world.PersistentScene());
    for (std::size_t i = 0; i < world.SceneCount(); ++i) {
        hash.MixScene(world.SceneAt(i));
    }
    return hash._hash;
}

void WorldHash::MixScene(const engine::Scene& scene) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        MixNode(scene.RootAt(i));
    }
}

void WorldHash::Mix(const void* bytes, std::size_t size) {
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // The xor comes before the multiply, as FNV-1a asks; swapping them gives other digests.
        _hash = (_hash ^ at[i]) * kPrime;
    }
}

void WorldHash::MixNode(const engine::Node& node) {
    Mix(node.Name().data(), node.Name().size());
    Mix(node.IsActiveSelf());
    // Raw bytes are mixed, so even 0.0 and -0.0 give different digests.
    Mix(node.LocalPosition());
    Mix(node.LocalRotation());
    Mix(node.LocalScale());
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        MixStates(node.ComponentAt(i));
    }
    // The count keeps tree shapes apart: a child with its own child mixes 1, 1, 0 along the way,
    // two childless siblings mix 2, 0, 0.
    Mix(node.ChildCount());
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        MixNode(node.ChildAt(i));
    }
}

// The first matching type wins, and a component of none of these types adds nothing to the digest.
void WorldHash::MixStates(const engine::Component& component) {
    if (const auto* manager = dynamic_cast<const GameManager*>(&component)) {
        Mix(manager->Money());
    } else if (const auto* vampire = dynamic_cast<const Vampire*>(&component)) {
        Mix(vampire->CurrentState());
    } else if (const auto* bat = dynamic_cast<const Bat*>(&component)) {
        Mix(bat->State());
    } else if (const auto* cow = dynamic_cast<const Cow*>(&component)) {
        Mix(cow->CurrentState());
    } else if (const auto* enemy = dynamic_cast<const HumanEnemy*>(&component)) {
        Mix(enemy->CurrentState());
    } else if (const auto* unlockable = dynamic_cast<const UnlockableBase*>(&component)) {
        Mix(unlockable->CurrentState());
    } else if (const auto* step = dynamic_cast<const FTUEBaseItem*>(&component)) {
        Mix(step->FTUEState());
    }
}
