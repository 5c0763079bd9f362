/*
 * Keeps the state of one unlockable and moves it between hidden, locked and unlocked. Construct
 * stores the services and registers with the LevelManager, Initialize sets the first state, and
 * every change goes through SetUnlockState, which raises OnStateChanged and switches the listening
 * to prerequisites on or off. A prerequisite's event arrives in OnPrerequisiteChanged, which can
 * turn Hidden into Locked and so raise this object's own event in turn.
 */
#include "unlockables/UnlockableBase.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"
#include "unlockables/LevelManager.h"

void UnlockRequirements::Describe(engine::TypeInfo<UnlockRequirements>& t) {
    t.Field("money", &UnlockRequirements::money)
        .Field("requiredToUnlock", &UnlockRequirements::requiredToUnlock);
}

void UnlockableBase::Construct(GameManager& gameManager, LevelManager& levelManager,
                               Ostravine::Lite::Utils::ISaveSystem& saveSystem) {
    _gameManager = &gameManager;
    _levelManager = &levelManager;
    _saveSystem = &saveSystem;
    if (Price() < 0) {
        engine::LogError("Unlockable " + UnlockableId + " on " + GetNode().Name() +
                         ": _unlockRequirements.money is negative (" + std::to_string(Price()) +
                         "); it can never be paid");
    }
    levelManager.AddUnlockable(*this);
}

void UnlockableBase::Initialize(UnlockableState state) {
    if (_defaultState == UnlockableState::Default) {
        engine::LogWarning("Unlockable default state should not be Default!");
    }
    SetUnlockState(state == UnlockableState::Default ? _defaultState : state);
}

void UnlockableBase::Unlock() {
    // Opening what is already open would only take the price a second time.
    if (_currentState == UnlockableState::Unlocked) {
        return;
    }
    GameManager* manager = _gameManager.Get();
    // RemoveMoney stands last because it is the step that charges: a closed prerequisite or too
    // little money stops the chain before it. A manager is needed even when the price is 0.
    if (CanUnlock() && manager && manager->RemoveMoney(Price())) {
        SetUnlockState(UnlockableState::Unlocked);
    }
}

void UnlockableBase::SetUnlockState(UnlockableState state) {
    // Stored before the event is raised, because listeners read it back: ShouldBeVisible of a
    // dependent unlockable asks CurrentState during that very event.
    _currentState = state;
    OnStateChanged.Raise(state);
    ListenToPrerequisites(state != UnlockableState::Unlocked);
}

// An empty list gives true. A reference that is not set counts as closed, so it blocks both
// CanUnlock and the step from Hidden to Locked.
bool UnlockableBase::ShouldBeVisible() {
    const auto& required = _unlockRequirements.requiredToUnlock;
    return std::all_of(required.begin(), required.end(), [](const engine::Ref<UnlockableBase>& each) {
        return each && each->CurrentState() == UnlockableState::Unlocked;
    });
}

bool UnlockableBase::CanUnlock() {
    const GameManager* manager = _gameManager.Get();
    if (Price() != 0 && (!manager || manager->Money() < Price())) {
        return false;
    }
    return ShouldBeVisible();
}

void UnlockableBase::OnPrerequisiteChanged(UnlockableState state) {
    // With two prerequisites, the first to open still fails ShouldBeVisible and the second passes.
    if (state == UnlockableState::Unlocked && _currentState == UnlockableState::Hidden && ShouldBeVisible()) {
        SetUnlockState(UnlockableState::Locked);
    }
}

void UnlockableBase::ListenToPrerequisites(bool listen) {
    // Going from Hidden to Locked asks to listen again; returning here keeps it at one
    // subscription for each prerequisite.
    if (listen == _hasListeners) {
        return;
    }
    _hasListeners = listen;
    for (const engine::Ref<UnlockableBase>& required : _unlockRequirements.requiredToUnlock) {
        if (!required) {
            continue;
        }
        if (listen) {
            required->OnStateChanged.Subscribe(this, &UnlockableBase::OnPrerequisiteChanged);
        } else {
            required->OnStateChanged.Unsubscribe(this, &UnlockableBase::OnPrerequisiteChanged);
        }
    }
}

void UnlockableBase::OnDestroy() {
    // Prerequisites may outlive this object, and their events must not reach it once it is gone.
    ListenToPrerequisites(false);
}

void UnlockableBase::Describe(engine::TypeInfo<UnlockableBase>& t) {
    t.Field("UnlockableId", &UnlockableBase::UnlockableId)
        .Field("_unlockRequirements", &UnlockableBase::_unlockRequirements)
        .Field("_defaultState", &UnlockableBase::_defaultState)
        .Inject(&UnlockableBase::Construct);
}
