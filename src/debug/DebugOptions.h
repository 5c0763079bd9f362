#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/debug/DebugOptions.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}

// The property-changed arguments in the platform's standard form.
struct PropertyChangedEventArgs {
    std::string PropertyName;
};

// What testers reach in the debug panel: the build's version and number and a wipe of all saved
// progress. One instance for the run, registered with the panel once the first scene has loaded.
//
// The save store is handed in by whoever builds the container (`AddFrameworkLiteDependencies`) and
// handed out again before it goes; without one, the service locator is asked on first use.
class DebugOptions : public engine::IDebugOptionsContainer {
public:
    static constexpr const char* kFrameworkCategory = "Framework Lite Utils";

    // ---- Start-up ------------------------------------------------------------------
    static void AddFrameworkLiteDependencies(Ostravine::Lite::Utils::ISaveSystem* saveSystem);
    static void OnStartup();  // once: makes the instance, `Current`, and registers it with the panel
    static DebugOptions* Current() { return _current; }

    // ---- Options -------------------------------------------------------------------
    std::string VersionNumber() const;
    std::int32_t BuildNumber() const;
    void RemoveAllSavedData();
    void ListOptions(std::vector<engine::DebugOption>& out) const override;

    // ---- Change notification -------------------------------------------------------
    engine::Event<DebugOptions&, const std::string&> PropertyChanged;
    engine::Event<DebugOptions&, const PropertyChangedEventArgs&> InterfacePropertyChangedEventHandler;
    void OnPropertyChanged(const std::string& propertyName);

private:
    static inline Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    static inline DebugOptions* _current = nullptr;
};
