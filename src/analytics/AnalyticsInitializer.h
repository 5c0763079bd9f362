#pragma once

#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Ostravine::Analytics {

class AnalyticsManager;

// Starts the analytics services once per component and tells whoever waits for them that they are up.
class AnalyticsInitializer : public engine::LogicComponent {
public:
    void Construct(AnalyticsManager& analyticsManager);

    // Once: initialises the manager, then reports initialised. A manager that fails to start (or is
    // missing) is logged and still counts as initialised, so that nothing waits for it for ever.
    void InitializeSDKs(bool consentGiven, const std::string& userId);
    bool IsInitialized() const { return _initialized; }
    // The current value at once on subscription, then every change.
    engine::rx::Observable<bool> Initialized() const;

    static void Describe(engine::TypeInfo<AnalyticsInitializer>& t) {
        t.Inject(&AnalyticsInitializer::Construct);
    }

private:
    void SetInitialized();

    AnalyticsManager* _analyticsManager = nullptr;  // of the project container, which outlives every scene
    bool _initialized = false;
    engine::rx::Subject<bool> _initializedChanged;
};

}  // namespace Ostravine::Analytics
