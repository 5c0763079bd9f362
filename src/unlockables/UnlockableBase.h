#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "unlockables/IUnlockable.h"
#include "unlockables/UnlockableState.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class GameManager;
class LevelManager;
class UnlockableBase;

// Price and prerequisites of one unlockable.
struct UnlockRequirements {
    std::int32_t money = 0;                                     ///< Price; 0 is free. [Limit: >= 0]
    std::vector<engine::Ref<UnlockableBase>> requiredToUnlock;  ///< All must be open before it is offered.

    static void Describe(engine::TypeInfo<UnlockRequirements>& t);
};

// A thing of the world that starts closed and is opened by paying for it. It registers with the
// scene's `LevelManager`, which gives it its saved state back and saves every later change. While it
// is not open it listens to its prerequisites, so that it shows its price once the last one opens.
class UnlockableBase : public engine::LogicComponent, public IUnlockable {
public:
    engine::Event<UnlockableState> OnStateChanged;  // the new state, on every assignment

    std::string UnlockableId;  // registry and save key; unique in its scene

    virtual void Initialize(UnlockableState state);
    void Unlock() override;
    void SetUnlockState(UnlockableState state) override;
    virtual bool ShouldBeVisible();
    bool CanUnlock() override;

    const ::UnlockRequirements& UnlockRequirements() const { return _unlockRequirements; }
    UnlockableState CurrentState() const { return _currentState; }
    UnlockableState GetState() const { return _currentState; }
    void Construct(GameManager& gameManager, LevelManager& levelManager,
                   Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UnlockableBase>& t);

protected:
    int Price() const { return _unlockRequirements.money; }
    Ostravine::Lite::Utils::ISaveSystem* SaveSystem() const { return _saveSystem; }

private:
    void OnPrerequisiteChanged(UnlockableState state);
    void ListenToPrerequisites(bool listen);

    engine::Ref<LevelManager> _levelManager;  // scene services; may go first when the scene ends
    engine::Ref<GameManager> _gameManager;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    ::UnlockRequirements _unlockRequirements;
    UnlockableState _defaultState = UnlockableState::Locked;
    UnlockableState _currentState = UnlockableState::Default;
    bool _hasListeners = false;
};
