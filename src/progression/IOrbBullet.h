#pragma once

#include <cstdint>

class CharacterBehaviour;
class Pool;
enum class TeamType : std::int32_t;
namespace engine {
class Node;
class RigidBody;
}  // namespace engine

// What an orb needs of the round it fires: the bullet component on its projectile template. An orb
// whose template carries none never fires.
class IOrbBullet {
public:
    virtual void SetBonusDamage(std::int32_t bonusDamage) = 0;
    virtual void SetCharacterBehaviour(CharacterBehaviour* shooter) = 0;
    // At `spawn`'s position and rotation, at rest, returning to `pool` when it is done, on `team`'s side.
    virtual void Reset(Pool& pool, TeamType team, const engine::Node& spawn) = 0;
    virtual engine::RigidBody* Rigidbody() const = 0;

protected:
    ~IOrbBullet() = default;
};
