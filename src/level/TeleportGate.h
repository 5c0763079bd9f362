#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "level/PortalType.h"

namespace engine {
class Collider;
class Node;
}  // namespace engine
class GameManager;

// A portal trigger: the player walking in announces a teleport through this gate's kind, and the bat
// base carries it out. The gate then stays shut for a while, so that a player standing at the far end
// is not sent straight back. An arena's gate tells the base it is the way home from the loaded level.
class TeleportGate : public engine::LogicComponent {
public:
    static constexpr const char* PLAYER_TAG = "Player";
    static constexpr float kDefaultTimer = 5.f;  // s the gate stays shut after use

    void Construct(GameManager& gameManager);

    // ---- Properties ----------------------------------------------------------------
    engine::Node* SpawnPoint() const { return _spawnPoint.Get(); }  // where arrivals are put
    ::PortalType PortalType() const { return _portalType; }
    bool IsOpen() const { return !_closed; }

    // ---- Callbacks -----------------------------------------------------------------
    void Start() override;
    void OnActivate() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<TeleportGate>& t);

private:
    void RegisterAsArenaPortal();
    void Close();
    void Reopen();
    engine::Sequence Co_Reopen();

    ::PortalType _portalType = ::PortalType::BASE;
    float _minDistance = 0.f;  // kept for the editor, not read
    engine::Ref<engine::Node> _spawnPoint;
    engine::Ref<engine::Collider> _collider;
    float _timer = kDefaultTimer;  // s. [Limit: >= 0]
    bool _canToggle = true;        // false: the gate is single-use
    engine::Ref<GameManager> _gameManager;
    // Shut since its last use: entries are refused even before the collider's switch-off reaches the
    // physics world, as when two of the player's colliders touch the gate in one step.
    bool _closed = false;
};
