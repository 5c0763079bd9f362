#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class FTUEBaseItem;
class FTUESaveSystem;

// Runs the tutorial: one step at a time in list order, the first step not done yet at start, and a
// pause of `_delay` seconds between a step's completion and the next step's appearance. A step's
// object is active only while it is the current step, so a step listens only then.
class FTUEController : public engine::LogicComponent {
public:
    static constexpr const char* TUTORIAL_COMPLETED_ID = "FTUECompleted";
    static constexpr const char* CurrentIndex = "CurrentIndex";  // kept with the save keys, not used
    static constexpr const char* COMPLETED_LOG = "<color=yellow> Tutorial Completed </color>";
    // Starts after everything else: what other components do at their start (the vampire rebuilding
    // its carried stack) happens before any step listens, so it counts for no step.
    static constexpr int kExecutionOrder = 100000;

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    bool TutorialCompleted() const { return _tutorialCompleted; }
    std::int32_t CurrentFTUELevel();  // after the current-step search
    const std::vector<engine::Ref<FTUEBaseItem>>& Items() const { return _items; }
    void FinishTutorial();
    void DisableFtue() {}  // the tutorial has no switch of its own; kept for its callers

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<FTUEController>& t);

private:
    bool ReadTutorialCompleted() const;
    void HideSteps();
    void IntiializeFTUE();
    void ReportUnlistedSteps() const;
    void ReportMissingItems() const;
    void FindCurrentStep();
    void ShowCurrentStep();
    bool ListLost() const;  // an empty list while steps are registered
    void MarkCompleted();
    void OnFtueCompleted(FTUEBaseItem& step);
    void AdvanceFrom(FTUEBaseItem* completed);
    bool IsListed(std::int32_t index) const;  // within the list and not empty
    engine::Sequence Co_NextFtue(engine::Ref<FTUEBaseItem> completed);

    std::vector<engine::Ref<FTUEBaseItem>> _items;  // the steps in tutorial order
    float _delay = 1.f;                             // s from a completion to the next step. [Limit: >= 0]
    bool _tutorialCompleted = false;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    std::int32_t _currentIndex = 0;
    engine::Ref<FTUESaveSystem> _ftueSaveSystem;         // injected; only to find registered steps not listed
    std::vector<engine::Ref<FTUEBaseItem>> _subscribed;  // whose completions are heard
};
