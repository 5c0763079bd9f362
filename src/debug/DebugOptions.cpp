/*
 * Gives the debug panel its rows and carries out their actions. The collaborators are static
 * pointers, so they can be handed in before OnStartup has made the instance. ListOptions describes
 * each row to the panel, and the buttons act through `_current`. A wipe runs as a chain in which
 * each step depends on the one before: find the store, write the progress, remove it, write again,
 * and restart only if that last write succeeded.
 */
#include "debug/DebugOptions.h"

#include <exception>
#include <memory>
#include <utility>

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "framework/save/ISaveSystem.h"
#include "framework/services/BuildNumberContainer.h"
#include "framework/services/GameStartup.h"
#include "framework/services/ServiceLocator.h"

using Ostravine::Lite::Utils::ISaveSystem;

void DebugOptions::AddFrameworkLiteDependencies(ISaveSystem* saveSystem) {
    _saveSystem = saveSystem;
}

void DebugOptions::AddAnalyticsDependencies(Ostravine::Analytics::AnalyticsManager* analyticsManager) {
    _analyticsManager = analyticsManager;
}

void DebugOptions::AddSceneManager(engine::SceneManager* sceneManager) {
    _sceneManager = sceneManager;
}

void DebugOptions::OnStartup() {
    // A function-local static keeps the instance until the program ends; later calls find it and
    // register nothing twice.
    static std::unique_ptr<DebugOptions> instance;
    if (instance) {
        return;
    }
    instance = std::make_unique<DebugOptions>();
    // Set before the panel hears of the instance, because the buttons listed for it act through
    // `_current`.
    _current = instance.get();
    engine::DebugOptionRegistry::Instance().AddOptionContainer(*instance);
}

std::string DebugOptions::VersionNumber() const {
    return std::string(engine::Device::ApplicationVersion());
}

std::int32_t DebugOptions::BuildNumber() const {
    return Ostravine::Lite::Utils::BuildNumberContainer::Instance().BuildNumber();
}

void DebugOptions::RemoveAllSavedData() {
    if (!FindSaveSystem()) {
        engine::LogWarning("Save system not found");
        return;
    }
    if (WipeSaveFile()) {
        RestartGame();
    }
}

bool DebugOptions::FindSaveSystem() {
    // A store that was handed in wins; otherwise the locator fills `_saveSystem` itself, so the
    // lookup is not repeated on the next wipe.
    return _saveSystem || Ostravine::Lite::AntiPattern::ServiceLocator::Instance().TryGetService(_saveSystem);
}

// The wipe is on the disk when the panel returns. The progress is put on the disk first, so that a
// wipe that fails can load it back: the game goes on with all it had, and no later write of it leaves
// half a wipe behind.
bool DebugOptions::WipeSaveFile() {
    // If this write fails nothing has been removed yet, so there is nothing to load back.
    if (!WriteToDisk()) {
        return false;
    }
    _saveSystem->RemoveAllData();
    if (WriteToDisk()) {
        return true;
    }
    bool saveDataValid = false;
    // The disk still holds the progress written above, so loading it undoes the removal in memory.
    // The result stays false whatever the load reports, and the game is not restarted.
    _saveSystem->InitSaveData(saveDataValid);
    return false;
}

bool DebugOptions::WriteToDisk() {
    // The store reports a refused write by throwing; turning that into a bool lets the wipe choose
    // between going on and loading back.
    try {
        _saveSystem->WritePendingChange();
        return true;
    } catch (const std::exception& error) {
        engine::LogError(std::string("Saved data was not wiped, the game goes on as it was: ") +
                         error.what());
        return false;
    }
}

// Without a scene loader only the file is cleared: what the running game holds in memory comes back
// with its next write.
void DebugOptions::RestartGame() {
    if (!_sceneManager) {
        return;
    }
    // The hold comes before the load, so a write asked for while the old scene is being left is
    // already held back.
    _saveSystem->HoldWritesUntilLoad();
    _sceneManager->LoadScene(Ostravine::Lite::Bootstrap::GameStartup::kBootstrapScene);
}

void DebugOptions::SendGameStartEvent() {
    if (_analyticsManager) {
        _analyticsManager->OnGameStarted("0");
    }
}

void DebugOptions::SendGameCompletedEvent() {
    if (_analyticsManager) {
        _analyticsManager->OnGameCompleted(100.f, "0");
    }
}

void DebugOptions::SendGameFailedEvent() {
    if (_analyticsManager) {
        _analyticsManager->OnGameFailed("0");
    }
}

void DebugOptions::SendCustomEvent() {
    if (_analyticsManager) {
        _analyticsManager->OnCustomEvent("Analytics:TestEvent");
    }
}

void DebugOptions::SendCustomEventWithValue() {
    if (_analyticsManager) {
        _analyticsManager->OnCustomEvent("Analytics:TestEvent:Value", 300.f);
    }
}

void DebugOptions::ListOptions(std::vector<engine::DebugOption>& out) const {
    out.push_back(
        {kFrameworkCategory, kBuildSort.priority, "VersionNumber", [this] { return VersionNumber(); }, {}});
    out.push_back({kFrameworkCategory,
                   kBuildSort.priority,
                   "BuildNumber",
                   [this] { return std::to_string(BuildNumber()); },
                   {}});
    // A row with an action and no value getter; the two rows above are the reverse.
    out.push_back({kFrameworkCategory, kWipeSort.priority, "RemoveAllSavedData", {}, [] {
                       if (_current) {
                           _current->RemoveAllSavedData();
                       }
                   }});
    using Send = void (DebugOptions::*)();
    const std::pair<const char*, Send> analyticsActions[] = {
        {"SendGameStartEvent", &DebugOptions::SendGameStartEvent},
        {"SendGameCompletedEvent", &DebugOptions::SendGameCompletedEvent},
        {"SendGameFailedEvent", &DebugOptions::SendGameFailedEvent},
        {"SendCustomEvent", &DebugOptions::SendCustomEvent},
        {"SendCustomEventWithValue", &DebugOptions::SendCustomEventWithValue}};
    for (const auto& [name, send] : analyticsActions) {
        // The member pointer is copied into the lambda because the array it comes from is gone by
        // the time the button is pressed.
        out.push_back({kAnalyticsCategory, kAnalyticsSort.priority, name, {}, [action = send] {
                           if (_current) {
                               (_current->*action)();
                           }
                       }});
    }
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    // Listeners of both events get the same name, those of PropertyChanged first.
    PropertyChanged.Raise(*this, propertyName);
    InterfacePropertyChangedEventHandler.Raise(*this, PropertyChangedEventArgs{propertyName});
}
