/*
 * Opens an unlockable by counting the items its storage reports, with the price read as a number
 * of items. Start subscribes to the storage, reloads the saved count and tries to open; after that
 * each OnSinkAdded raises the count, saves it, refreshes the display and the storage's capacity,
 * and tries again. Money and prerequisites play no part in opening, since CanUnlock and Unlock
 * replace the base versions without calling them.
 */
#include "unlockables/UnlockableSinkObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

using Ostravine::Lite::Utils::SaveMode;

int UnlockableSinkObject::RemainingResources() const {
    // At a price of 10, 7 items leave 3 and 12 items leave 0, so neither the tag nor the capacity
    // goes below zero.
    return std::max(0, Price() - _collectedResources);
}

bool UnlockableSinkObject::CanUnlock() {
    return _collectedResources >= Price();
}

void UnlockableSinkObject::Unlock() {
    // Opened once: an item that still lands afterwards is counted, but opens nothing again.
    if (CurrentState() == UnlockableState::Unlocked || !CanUnlock()) {
        return;
    }
    OnUnlocked.Raise();
    if (_storage) {
        _storage->ClearSinkItem();
    }
    SetUnlockState(UnlockableState::Unlocked);
}

void UnlockableSinkObject::SetUnlockState(UnlockableState state) {
    UnlockableObject::SetUnlockState(state);
    // Must follow the base call, whose Locked case writes the full price: with 4 of 10 delivered
    // the tag gets 10 first and then 6.
    ShowPrice(RemainingResources());
}

engine::Event<>& UnlockableSinkObject::OnReset() {
    throw std::logic_error("UnlockableSinkObject does not implement OnReset");
}

void UnlockableSinkObject::Start() {
    if (_storage) {
        _storage->OnSinkAdded.Subscribe(this, &UnlockableSinkObject::OnSinkAdded);
    } else {
        engine::LogError("UnlockableSinkObject on " + GetNode().Name() +
                         ": _storage is not set; it receives nothing");
    }
    // Read before the calls below, which all work from the count: 7 saved of 10 gives the storage
    // a capacity of 3.
    if (HasSaveKey()) {
        _collectedResources = SaveSystem()->GetValue<std::int32_t>(_id, 0);
    }
    ShowProgress();
    LimitStorage();
    // A count saved at the price opens the sink now rather than on an item it no longer needs.
    Unlock();
}

// The argument is ignored and each event counts as one item.
void UnlockableSinkObject::OnSinkAdded(int /*sinkCount*/) {
    engine::Log("sinking resource");
    ++_collectedResources;
    if (HasSaveKey()) {
        SaveSystem()->SetValue(_id, _collectedResources, SaveMode::Force);
    }
    ShowProgress();
    LimitStorage();
    Unlock();
}

void UnlockableSinkObject::ShowProgress() {
    ProgressBar.Raise(static_cast<float>(Price()), static_cast<float>(_collectedResources));
    ShowPrice(RemainingResources());
}

void UnlockableSinkObject::LimitStorage() {
    if (_storage) {
        _storage->SetMaxCapacity(RemainingResources());
    }
}

// Without a save system the count is neither loaded nor saved, and nothing is logged; an empty _id
// logs its error on every call, so at Start and again for each item.
bool UnlockableSinkObject::HasSaveKey() const {
    if (!SaveSystem()) {
        return false;
    }
    if (_id.empty()) {
        engine::LogError("UnlockableSinkObject on " + GetNode().Name() +
                         ": _id is empty; the delivered count is kept for this session only");
        return false;
    }
    return true;
}

void UnlockableSinkObject::OnDestroy() {
    if (_storage) {
        _storage->OnSinkAdded.Unsubscribe(this, &UnlockableSinkObject::OnSinkAdded);
    }
    // Still needed after the storage is let go, because the base version drops the subscriptions
    // to prerequisites.
    UnlockableObject::OnDestroy();
}

void UnlockableSinkObject::Describe(engine::TypeInfo<UnlockableSinkObject>& t) {
    t.Base<UnlockableObject>()
        .Field("_storage", &UnlockableSinkObject::_storage)
        .Field("_id", &UnlockableSinkObject::_id);
}
