/*
 * Counts additions to one storage and completes the step when the count reaches `_targetBlood`.
 * Listening follows activation, and `_listening` keeps the subscription single.
 */
#include "tutorial/FtueGoToOrb.h"

#include <string>

#include "engine/core/Log.h"
#include "items/TransportableStorage.h"
#include "tutorial/FtueStepChecks.h"

void FtueGoToOrb::Show() {
    const TransportableStorage* storage = _transportableStorage.Get();
    engine::Log("<color=green>CAPACITY IS</color>" + std::to_string(storage ? storage->Count() : 0));
    FTUEBaseItem::Show();
}

void FtueGoToOrb::CompleteFTUE() {
    FTUEBaseItem::CompleteFTUE();
    Hide();
}

void FtueGoToOrb::Start() {
    if (!_transportableStorage) {
        ReportStepField(*this, "_transportableStorage", "is not set; no stacked item completes the step");
    }
}

void FtueGoToOrb::OnActivate() {
    ListenToStorage(true);
}

void FtueGoToOrb::OnDeactivate() {
    ListenToStorage(false);
}

void FtueGoToOrb::CountItem() {
    ++_currentBlood;
    // With a target of 3 the first two items return here and the third completes the step; with 0
    // or 1 the first item does.
    if (_currentBlood < _targetBlood) {
        return;
    }
    // Reset and unsubscribe come before the completion, so an item added while that runs is not
    // counted.
    _currentBlood = 0;
    ListenToStorage(false);
    CompleteFTUE();
}

void FtueGoToOrb::ListenToStorage(bool listen) {
    TransportableStorage* storage = _transportableStorage.Get();
    // CountItem and OnDeactivate may both ask to stop; the second request finds the flag already
    // down and does nothing.
    if (!storage || listen == _listening) {
        return;
    }
    if (listen) {
        storage->ItemAddedAction.Subscribe(this, &FtueGoToOrb::CountItem);
    } else {
        storage->ItemAddedAction.Unsubscribe(this, &FtueGoToOrb::CountItem);
    }
    _listening = listen;
}

void FtueGoToOrb::Describe(engine::TypeInfo<FtueGoToOrb>& t) {
    t.Base<FTUEBaseItem>()
        .Field("_transportableStorage", &FtueGoToOrb::_transportableStorage)
        .Field("_targetBlood", &FtueGoToOrb::_targetBlood);
}
