/*
 * Keeps two maps keyed by step id: the steps registered here, and the last state known for each
 * id. Construct fills the second from the save, AddFTUE hands a step its state out of it, and a
 * subscription then carries later changes through SaveState into the map and on to the save.
 * Construct has to run before the first AddFTUE, or that step starts from Default whatever the
 * save holds.
 */
#include "tutorial/FTUESaveSystem.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"
#include "tutorial/FTUEBaseItem.h"

using Ostravine::Lite::Utils::SaveMode;

namespace {

std::string StepWhere(const FTUEBaseItem& step) {
    return "node '" + step.GetNode().Path() + "'";
}

}  // namespace

void FTUESaveSystem::Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    LoadSavedStates();
}

// Read entry by entry: one bad state costs that step its progress, not every step theirs. A bad entry
// is left out, so the step registers as one with nothing saved and its state is written anew.
void FTUESaveSystem::LoadSavedStates() {
    savedFtueITems.clear();
    const std::string* text = _saveSystem->GetValueText(savedItemsID);
    if (!text) {
        return;
    }
    // With exceptions turned off, unreadable text gives a discarded value; that is not an object
    // either, so it ends in the same warning.
    const nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
    if (!saved.is_object()) {
        engine::LogWarning(std::string("FTUESaveSystem: saved \"") + savedItemsID + "\" is " + *text +
                           ", not a map of step ids to states; every step starts from its default");
        return;
    }
    for (const auto& [id, state] : saved.items()) {
        // The integer test comes first because `get` throws on a string or an object. The range
        // then lets 0, 1 and 2 through and refuses -1 and 3; 1.0 is refused too, being a float to
        // the parser.
        const bool valid = state.is_number_integer() && state.get<std::int64_t>() >= 0 &&
                           state.get<std::int64_t>() <= static_cast<std::int64_t>(FTUEState::Default);
        if (!valid) {
            engine::LogWarning(std::string("FTUESaveSystem: saved \"") + savedItemsID + "\" gives step \"" +
                               id + "\" the state " + state.dump() +
                               ", not 0, 1 or 2; it is read as Default");
            continue;
        }
        savedFtueITems[id] = static_cast<FTUEState>(state.get<std::int64_t>());
    }
}

void FTUESaveSystem::AddFTUE(FTUEBaseItem& step) {
    if (!CheckId(step)) {
        return;
    }
    const std::string& id = step.GetID();
    ftueItems[id] = &step;
    const auto saved = savedFtueITems.find(id);
    const bool wasSaved = saved != savedFtueITems.end();
    // The lines below read the state back from the step and do not reuse the value passed, since
    // Default only stands for the step's own default.
    step.Initialize(wasSaved ? saved->second : FTUEState::Default);
    if (!wasSaved) {
        SaveState(step);
    }
    // UnLocked is final, so a step that is already done needs no subscription. The others are
    // followed only after Initialize and the first save, so neither of these runs through the
    // handler.
    if (step.FTUEState() != FTUEState::UnLocked) {
        Follow(step);
    }
}

bool FTUESaveSystem::CheckId(const FTUEBaseItem& step) const {
    const std::string& id = step.GetID();
    // An empty id is reported but still registers like any other; a second step with an empty id
    // is then turned away as a duplicate.
    if (id.empty()) {
        engine::LogError("FTUESaveSystem: the step on " + StepWhere(step) +
                         " has an empty _id; its progress is saved under the empty id");
    }
    const auto registered = ftueItems.find(id);
    // An entry whose reference is empty no longer holds its id, so a new step may take it over.
    if (registered == ftueItems.end() || !registered->second) {
        return true;
    }
    engine::Log(DUPLICATE_LOG);
    engine::LogError("FTUESaveSystem: the step on " + StepWhere(step) + " has the _id \"" + id +
                     "\" of the step on " + StepWhere(*registered->second) +
                     "; it is not registered and never saved");
    return false;
}

void FTUESaveSystem::Follow(FTUEBaseItem& step) {
    engine::Ref<FTUEBaseItem> watched(&step);
    const engine::EventHandle handle = step.OnStateChanged.Subscribe([this, watched](FTUEState) {
        if (watched) {
            SaveState(*watched);
        }
    });
    _watches.push_back({watched, handle});
}

// A step that completes again while it stays in place reports the same state each physics step;
// writing the file for that would cost a full save many times a second for nothing.
void FTUESaveSystem::SaveState(const FTUEBaseItem& step) {
    // `try_emplace` leaves an existing entry alone. A new id is stored and saved; Locked in the
    // map with the step now UnLocked is overwritten and saved; UnLocked met by UnLocked returns
    // early.
    const auto [entry, added] = savedFtueITems.try_emplace(step.GetID(), step.FTUEState());
    if (!added && entry->second == step.FTUEState()) {
        return;
    }
    entry->second = step.FTUEState();
    // Until Construct has run, a change stays in the map. The whole map is written each time, so
    // saved ids that have no step in this scene are kept.
    if (_saveSystem) {
        _saveSystem->SetValue(savedItemsID, savedFtueITems, SaveMode::Force);
    }
}

bool FTUESaveSystem::FTUEExists(const std::string& id) const {
    const auto found = ftueItems.find(id);
    return found != ftueItems.end() && found->second;
}

bool FTUESaveSystem::IsFTUECompleted(const std::string& id) const {
    // The existence test guards `at`, which throws on an unknown id; an unknown step counts as not
    // completed.
    return FTUEExists(id) && ftueItems.at(id)->FTUEState() == FTUEState::UnLocked;
}

FTUEBaseItem* FTUESaveSystem::GetFTUE(const std::string& id) const {
    if (!FTUEExists(id)) {
        engine::LogWarning("FTUE " + id + " does not exist!");
        return nullptr;
    }
    return ftueItems.at(id).Get();
}

std::vector<FTUEBaseItem*> FTUESaveSystem::RegisteredSteps() const {
    std::vector<FTUEBaseItem*> steps;
    for (const auto& [id, step] : ftueItems) {
        if (step) {
            steps.push_back(step.Get());
        }
    }
    return steps;
}

// The handlers capture this registry, so they have to leave the steps' events before it goes.
// Steps that are already gone are passed over.
void FTUESaveSystem::OnDestroy() {
    for (const Watch& watch : _watches) {
        if (watch.step) {
            watch.step->OnStateChanged.Unsubscribe(watch.handle);
        }
    }
    _watches.clear();
}

void FTUESaveSystem::Describe(engine::TypeInfo<FTUESaveSystem>& t) {
    t.Inject(&FTUESaveSystem::Construct).Registry();
}
