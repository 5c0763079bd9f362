#pragma once

#include "engine/di/Installer.h"

namespace Ostravine::Analytics {

class AnalyticsSettings;
struct GameAnalyticsConfig;

// The project installer of analytics: the settings (a copy of `AnalyticsSettings::Instance`), the
// three service wrappers and the one `AnalyticsManager`, all for the whole run. It needs the main save
// store bound before it. The debug options get the manager for as long as the installer lives, which
// is as long as the manager.
class AnalyticsInstaller : public engine::di::Installer {
public:
    AnalyticsInstaller() = default;
    ~AnalyticsInstaller() override;
    AnalyticsInstaller(const AnalyticsInstaller&) = delete;
    AnalyticsInstaller& operator=(const AnalyticsInstaller&) = delete;

    void InstallBindings(engine::di::Container& container) override;

    // What the GameAnalytics client is started with. The Android keys are the ones it signs with on
    // every platform, as they are the ones that decide whether it runs at all.
    static GameAnalyticsConfig ConfigFor(const AnalyticsSettings& settings);
};

}  // namespace Ostravine::Analytics
