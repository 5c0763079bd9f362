#include "tutorial/FTUEController.h"

#include <algorithm>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUESaveSystem.h"

using Ostravine::Lite::Utils::SaveMode;

void FTUEController::Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    _tutorialCompleted = ReadTutorialCompleted();
    if (!_tutorialCompleted) {
        HideSteps();
    }
}

bool FTUEController::ReadTutorialCompleted() const {
    const std::string* text = _saveSystem->GetValueText(TUTORIAL_COMPLETED_ID);
    if (!text) {
        return false;
    }
    const nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
    if (saved.is_boolean()) {
        return saved.get<bool>();
    }
    engine::LogWarning(std::string("FTUEController: saved \"") + TUTORIAL_COMPLETED_ID + "\" is " + *text +
                       ", not true or false; the tutorial counts as not finished");
    return false;
}

// The controller starts last, so that what others do at their start (the vampire rebuilding its
// carried stack) counts for no step; a step authored active would hear it all the same. Its object
// goes off already here, before any start, and only the current step's comes on again.
void FTUEController::HideSteps() {
    for (const engine::Ref<FTUEBaseItem>& step : _items) {
        if (step) {
            step->GetNode().SetActive(false);
        }
    }
}

std::int32_t FTUEController::CurrentFTUELevel() {
    FindCurrentStep();
    return _currentIndex;
}

void FTUEController::FinishTutorial() {
    _tutorialCompleted = true;
    if (_saveSystem) {
        _saveSystem->SetValue(TUTORIAL_COMPLETED_ID, true, SaveMode::Force);
    }
}

void FTUEController::Start() {
    IntiializeFTUE();
}

void FTUEController::IntiializeFTUE() {
    if (_tutorialCompleted) {
        engine::Log(COMPLETED_LOG);
        return;
    }
    ReportMissingItems();
    ReportUnlistedSteps();
    for (const engine::Ref<FTUEBaseItem>& step : _items) {
        if (step) {
            step->OnCompletedAction.Subscribe(this, &FTUEController::OnFtueCompleted);
            _subscribed.push_back(step);
            step->GetNode().SetActive(false);
        }
    }
    FindCurrentStep();
    ShowCurrentStep();
}

// An empty entry has no step to wait for: it counts as done, so that the steps after it still come.
void FTUEController::ReportMissingItems() const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (!_items[i]) {
            engine::LogError("FTUEController on node '" + GetNode().Path() + "': _items[" +
                             std::to_string(i) + "] names no step; it counts as done");
        }
    }
}

void FTUEController::ReportUnlistedSteps() const {
    if (!_ftueSaveSystem) {
        return;
    }
    for (FTUEBaseItem* step : _ftueSaveSystem->RegisteredSteps()) {
        const bool listed =
            std::any_of(_items.begin(), _items.end(),
                        [step](const engine::Ref<FTUEBaseItem>& each) { return each == step; });
        if (!listed) {
            engine::LogWarning("FTUEController on node '" + GetNode().Path() + "': the step \"" +
                               step->GetID() + "\" on node '" + step->GetNode().Path() +
                               "' is not in _items; it is never shown");
        }
    }
}

// Only a step still to do stops the search: a step stored as `Default` is passed, and with every step
// done the index stays where it is.
void FTUEController::FindCurrentStep() {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        FTUEBaseItem* step = _items[i].Get();
        if (step && step->FTUEState() == FTUEState::Locked) {
            _currentIndex = static_cast<std::int32_t>(i);
            step->GetNode().SetActive(true);
            return;
        }
    }
}

void FTUEController::ShowCurrentStep() {
    if (_currentIndex >= 0 && static_cast<std::size_t>(_currentIndex) < _items.size()) {
        FTUEBaseItem* step = _items[static_cast<std::size_t>(_currentIndex)].Get();
        if (step && step->FTUEState() == FTUEState::Locked) {
            engine::Log("show current ftue" + std::to_string(_currentIndex));
            step->Show();
        }
        return;
    }
    engine::Log("cant show" + std::to_string(_currentIndex));
    if (ListLost()) {
        return;
    }
    MarkCompleted();
}

// A list that names a node it cannot find is dropped whole by the loader. Marked finished for it, the
// tutorial would be skipped for good on this save, though the scene holds steps to show.
bool FTUEController::ListLost() const {
    const std::size_t registered = _ftueSaveSystem ? _ftueSaveSystem->RegisteredSteps().size() : 0;
    if (!_items.empty() || registered == 0) {
        return false;
    }
    engine::LogError("FTUEController on node '" + GetNode().Path() + "': _items is empty while " +
                     std::to_string(registered) +
                     " steps are registered; the tutorial is not marked finished");
    return true;
}

void FTUEController::MarkCompleted() {
    _tutorialCompleted = true;
    if (_saveSystem) {
        _saveSystem->SetValue(TUTORIAL_COMPLETED_ID, true, SaveMode::Force);
    }
}

// Only the current step moves the tutorial on. A step done earlier can still report completion (the
// fight area completes its steps at every entry); counted, it would skip the current step and leave
// that step's object listening beside the next one.
void FTUEController::OnFtueCompleted(FTUEBaseItem& step) {
    engine::Log("ftuecomplete");
    if (!IsListed(_currentIndex) || _items[static_cast<std::size_t>(_currentIndex)] != &step) {
        return;
    }
    StopAllSequences();
    if (!IsActiveAndEnabled()) {
        return;
    }
    try {
        StartSequence(Co_NextFtue(engine::Ref<FTUEBaseItem>(&step)));
    } catch (const std::exception& error) {
        engine::LogError("FTUEController on node '" + GetNode().Path() + "': moving on from \"" +
                         step.GetID() + "\" failed: " + error.what());
    }
}

engine::Sequence FTUEController::Co_NextFtue(engine::Ref<FTUEBaseItem> completed) {
    co_await engine::Wait(_delay);
    AdvanceFrom(completed.Get());
}

void FTUEController::AdvanceFrom(FTUEBaseItem* completed) {
    if (_currentIndex < 0 || static_cast<std::size_t>(_currentIndex) >= _items.size()) {
        return;
    }
    if (completed) {
        completed->OnCompletedAction.Unsubscribe(this, &FTUEController::OnFtueCompleted);
        completed->GetNode().SetActive(false);
    }
    ++_currentIndex;
    while (static_cast<std::size_t>(_currentIndex) < _items.size() && !IsListed(_currentIndex)) {
        ++_currentIndex;
    }
    if (IsListed(_currentIndex)) {
        FTUEBaseItem& next = *_items[static_cast<std::size_t>(_currentIndex)];
        next.GetNode().SetActive(true);
        next.Show();
    }
}

bool FTUEController::IsListed(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _items.size() &&
           _items[static_cast<std::size_t>(index)];
}

void FTUEController::OnDestroy() {
    for (const engine::Ref<FTUEBaseItem>& step : _subscribed) {
        if (step) {
            step->OnCompletedAction.Unsubscribe(this, &FTUEController::OnFtueCompleted);
        }
    }
    _subscribed.clear();
}

void FTUEController::Describe(engine::TypeInfo<FTUEController>& t) {
    t.Field("_items", &FTUEController::_items)
        .Field("_delay", &FTUEController::_delay)
        .Operation("FinishTutorial", &FTUEController::FinishTutorial)
        .Injected("_ftueSaveSystem", &FTUEController::_ftueSaveSystem)
        .Inject(&FTUEController::Construct)
        .Registry();
}
