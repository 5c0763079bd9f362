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
// do nothing.
class DebugOptions : public engine::IDebugOptionsContainer {
public:
    static constexpr const char* kFrameworkCategory = "Framework Lite Utils";
    static constexpr const char* kAnalyticsCategory = "Analytics Utils";

    // ---- Start-up ------------------------------------------------------------------
    static void AddFrameworkLiteDependencies(Ostravine::Lite::Utils::ISaveSystem* saveSystem);
    static void AddAnalyticsDependencies(Ostravine::Analytics::AnalyticsManager* analyticsManager);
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
    engine::Event<DebugOptions&, const std::string&> PropertyChanged;
    engine::Event<DebugOptions&, const PropertyChangedEventArgs&> InterfacePropertyChangedEventHandler;
    void OnPropertyChanged(const std::string& propertyName);

private:
    static inline Ostravine::Analytics::AnalyticsManager* _analyticsManager = nullptr;
    static inline Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    static inline DebugOptions* _current = nullptr;
};
