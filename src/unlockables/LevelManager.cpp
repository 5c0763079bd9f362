#include "unlockables/LevelManager.h"

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "framework/save/ISaveSystem.h"
#include "unlockables/UnlockableBase.h"

using Ostravine::Lite::Utils::SaveMode;

void LevelManager::Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager) {
    _saveSystem = &saveSystem;
    _gameManager = &gameManager;
    savedUnlockableStates =
        _saveSystem->GetValue<std::map<std::string, UnlockableState>>(UNLOCKABLE_STATE_ID, {});
}

void LevelManager::AddUnlockable(UnlockableBase& unlockable) {
    const std::string& id = unlockable.UnlockableId;
    if (UnlockableExists(id)) {
        engine::LogWarning("Unlockable " + id + " already exists!");
        return;
    }
    unlockables[id] = &unlockable;
    const auto saved = savedUnlockableStates.find(id);
    const bool wasSaved = saved != savedUnlockableStates.end();
    unlockable.Initialize(wasSaved ? saved->second : UnlockableState::Default);
    if (!wasSaved) {
        SaveState(unlockable);
    }
    if (unlockable.CurrentState() != UnlockableState::Unlocked) {
        engine::Ref<UnlockableBase> watched(&unlockable);
        const engine::EventHandle handle =
            unlockable.OnStateChanged.Subscribe([this, watched](UnlockableState) {
                if (watched) {
                    SaveState(*watched);
                }
            });
        _watches.push_back({watched, handle});
    }
    // Registered after the scene's first frame began (made at run time): nothing else would offer it.
    if (HasStarted()) {
        OfferIfPrerequisitesOpen(unlockable);
    }
}

bool LevelManager::UnlockableExists(const std::string& id) const {
    const auto found = unlockables.find(id);
    return found != unlockables.end() && found->second;
}

UnlockableBase* LevelManager::GetUnlockable(const std::string& id) const {
    if (!UnlockableExists(id)) {
        engine::LogWarning("Unlockable " + id + " does not exist!");
        return nullptr;
    }
    return unlockables.at(id).Get();
}

bool LevelManager::IsUnlocked(const std::string& id) const {
    return UnlockableExists(id) && unlockables.at(id)->CurrentState() == UnlockableState::Unlocked;
}

// A hidden unlockable only listens for its prerequisites opening; one whose prerequisites were all
// open already when it registered (saved so by an older build, or opened in the same session before
// it was made) would wait for that forever.
void LevelManager::Start() {
    for (const auto& [id, unlockable] : unlockables) {
        if (unlockable) {
            OfferIfPrerequisitesOpen(*unlockable);
        }
    }
}

void LevelManager::OfferIfPrerequisitesOpen(UnlockableBase& unlockable) {
    if (unlockable.CurrentState() == UnlockableState::Hidden &&
        !unlockable.UnlockRequirements().requiredToUnlock.empty() && unlockable.ShouldBeVisible()) {
        unlockable.SetUnlockState(UnlockableState::Locked);
    }
}

void LevelManager::SaveState(const UnlockableBase& unlockable) {
    savedUnlockableStates[unlockable.UnlockableId] = unlockable.CurrentState();
    if (!_saveSystem) {
        return;  // the registry's own injection failed, which was reported then
    }
    _saveSystem->SetValue(UNLOCKABLE_STATE_ID, savedUnlockableStates, SaveMode::Force);
}

void LevelManager::OnDestroy() {
    for (const Watch& watch : _watches) {
        if (watch.unlockable) {
            watch.unlockable->OnStateChanged.Unsubscribe(watch.handle);
        }
    }
    _watches.clear();
}

void LevelManager::Describe(engine::TypeInfo<LevelManager>& t) {
    t.Inject(&LevelManager::Construct).Registry();
}
