#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/debug/DebugOptions.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace Ostravine::Analytics {
class AnalyticsManager;
}
namespace engine {
class SceneManager;
}

// The property-changed arguments in the platform's standard form.
struct PropertyChangedEventArgs {
    std::string PropertyName;
};

// What testers reach in the debug panel: the build's version and number, a wipe of all saved
// progress and five test analytics events. One instance for the run, registered with the panel once
// the first scene has loaded.
//
// The save store and the analytics manager are handed in by whoever builds the container
// (`AddFrameworkLiteDependencies`, `AddAnalyticsDependencies`) and handed out again before they go.
// Without a store the service locator is asked on first use; without a manager the analytics buttons
// do nothing. With the scene loader handed in too, a wipe starts the game anew from the bootstrap
// scene, and the store writes nothing of the game it leaves: what that game holds in memory would
// otherwise undo the wipe.
class DebugOptions : public engine::IDebugOptionsContainer {
public:
    static constexpr const char* kFrameworkCategory = "Framework Lite Utils";
    static constexpr const char* kAnalyticsCategory = "Analytics Utils";

    // ---- Panel attributes ----------------------------------------------------------
    // What an option may tell the panel beyond its category, each handed on unchanged to the panel's
    // own attribute of that meaning. The options here need only their sort priority.
    struct DisplayNameAttribute {
        std::string displayName;
    };
    struct IncrementAttribute {
        double increment = 1.0;  // the step of a number's buttons
    };
    struct NumberRangeAttribute {
        double min = 0.0;
        double max = 0.0;
    };
    struct SortAttribute {
        int priority = 0;  // lower first
    };
    static constexpr SortAttribute kBuildSort{0};
    static constexpr SortAttribute kWipeSort{1};
    static constexpr SortAttribute kAnalyticsSort{2};

    // ---- Start-up ------------------------------------------------------------------
    static void AddFrameworkLiteDependencies(Ostravine::Lite::Utils::ISaveSystem* saveSystem);
    static void AddAnalyticsDependencies(Ostravine::Analytics::AnalyticsManager* analyticsManager);
    static void AddSceneManager(engine::SceneManager* sceneManager);  // restarts the game after a wipe
    static void OnStartup();  // once: makes the instance, `Current`, and registers it with the panel
    static DebugOptions* Current() { return _current; }

    // ---- Options -------------------------------------------------------------------
    std::string VersionNumber() const;
    std::int32_t BuildNumber() const;
    void RemoveAllSavedData();
    void SendGameStartEvent();
    void SendGameCompletedEvent();
    void SendGameFailedEvent();
    void SendCustomEvent();
    void SendCustomEventWithValue();
    void ListOptions(std::vector<engine::DebugOption>& out) const override;

    // ---- Change notification -------------------------------------------------------
    using DebugOptionsPropertyChanged = engine::Event<DebugOptions&, const std::string&>;  // sender, name
    DebugOptionsPropertyChanged PropertyChanged;
    engine::Event<DebugOptions&, const PropertyChangedEventArgs&> InterfacePropertyChangedEventHandler;
    void OnPropertyChanged(const std::string& propertyName);

private:
    static bool FindSaveSystem();
    static bool WipeSaveFile();
    static bool WriteToDisk();  // what the store holds; false, and says why, when the disk refuses it
    static void RestartGame();

    static inline Ostravine::Analytics::AnalyticsManager* _analyticsManager = nullptr;
    static inline Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    static inline engine::SceneManager* _sceneManager = nullptr;
    static inline DebugOptions* _current = nullptr;
};
