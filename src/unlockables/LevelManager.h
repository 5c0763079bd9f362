#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "unlockables/UnlockableState.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class GameManager;
class UnlockableBase;

// The scene's registry of unlockables: gives each its saved state when it registers and saves the
// whole state map under "UnlockableStates" after every change.
class LevelManager : public engine::LogicComponent {
public:
    static constexpr const char* UNLOCKABLE_STATE_ID = "UnlockableStates";

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager);

    void AddUnlockable(UnlockableBase& unlockable);
    bool UnlockableExists(const std::string& id) const;
    UnlockableBase* GetUnlockable(const std::string& id) const;  // warns and gives null when unknown
    bool IsUnlocked(const std::string& id) const;
    const std::map<std::string, UnlockableState>& SavedStates() const { return savedUnlockableStates; }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<LevelManager>& t);

private:
    struct Watch {
        engine::Ref<UnlockableBase> unlockable;
        engine::EventHandle handle;
    };

    void SaveState(const UnlockableBase& unlockable);
    static void OfferIfPrerequisitesOpen(UnlockableBase& unlockable);

    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    engine::Ref<GameManager> _gameManager;
    std::map<std::string, engine::Ref<UnlockableBase>> unlockables;
    std::map<std::string, UnlockableState> savedUnlockableStates;
    std::vector<Watch> _watches;  // the state subscriptions, left again when the registry goes
};
