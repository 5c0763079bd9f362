#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/IFacebookWrapper.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "analytics/ITenjinWrapper.h"
#include "engine/di/Installer.h"

namespace analytics_test {

using namespace Ostravine::Analytics;

// The public sandbox keys of the collection service: no secret, and what the shipped settings hold.
inline constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
inline constexpr const char* kSecretKey = "16813a12f718bc5c620f56944e1abc3ea13ccbac";

// Every call a service wrapper got, one readable line each, in one list shared by the three fakes so
// that the order across services shows.
class CallLog {
public:
    std::vector<std::string> calls;
};

inline std::string ProgressionName(GAProgression status) {
    switch (status) {
        case GAProgression::Start:
            return "Start";
        case GAProgression::Complete:
            return "Complete";
        case GAProgression::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

class FakeGameAnalytics : public IGameAnalyticsWrapper {
public:
    explicit FakeGameAnalytics(CallLog& log) : _log(log) {}
    void Initialize(const std::string& customUserId) override {
        _log.calls.push_back("ga init " + customUserId);
    }
    void SendProgressEvent(GAProgression status, const std::string& progress,
                           std::optional<std::int32_t> score) override {
        _log.calls.push_back("ga " + ProgressionName(status) + " " + progress +
                             (score ? " score " + std::to_string(*score) : ""));
    }
    void SendDesignEvent(const std::string& eventName, std::optional<float> eventValue) override {
        _log.calls.push_back("ga design " + eventName +
                             (eventValue ? " value " + std::to_string(static_cast<int>(*eventValue)) : ""));
    }

private:
    CallLog& _log;
};

class FakeFacebook : public IFacebookWrapper {
public:
    explicit FakeFacebook(CallLog& log) : _log(log) {}
    void Initialize() override {
        _log.calls.push_back("facebook init");
        if (throwOnInitialize) {
            throw std::runtime_error("no network");
        }
    }
    bool throwOnInitialize = false;

private:
    CallLog& _log;
};

class FakeTenjin : public ITenjinWrapper {
public:
    explicit FakeTenjin(CallLog& log) : _log(log) {}
    void Initialize(bool consentGiven) override {
        _log.calls.push_back(std::string("tenjin init ") + (consentGiven ? "consent" : "no consent"));
    }

private:
    CallLog& _log;
};

// Settings that list GameAnalytics (the sandbox keys), with logging on or off.
inline AnalyticsSettings SandboxSettings(bool logging = false) {
    return AnalyticsSettings::Read({{"kind", "asset"},
                                    {"fields",
                                     {{"_gameAnalyticsAndroidGameKey", kGameKey},
                                      {"_gameAnalyticsAndroidSecretKey", kSecretKey},
                                      {"_loggingEnabled", logging}}}},
                                   "sandbox settings");
}

// A project installer binding an analytics manager, already started, over the fakes: what a scene
// reports lands in `calls` at once.
class FakeAnalyticsInstaller : public engine::di::Installer {
public:
    explicit FakeAnalyticsInstaller(CallLog& calls) : _calls(calls) {}
    void InstallBindings(engine::di::Container& container) override {
        auto& settings = container.Emplace<AnalyticsSettings>(SandboxSettings());
        auto& ga = container.Emplace<FakeGameAnalytics>(_calls);
        auto& facebook = container.Emplace<FakeFacebook>(_calls);
        auto& tenjin = container.Emplace<FakeTenjin>(_calls);
        container.Emplace<AnalyticsManager>(settings, ga, facebook, tenjin).Initialize(true, "player");
        _calls.calls.clear();
    }

private:
    CallLog& _calls;
};

}  // namespace analytics_test
