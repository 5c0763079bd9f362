/*
 * Turns collect events into units of carried blood and keeps the saved amount equal to the stack's
 * size. A collect event or the debug key calls AddItem, the bound renderer hands a model to the
 * stack, and the stack reports its new count to AddBlood, which stores it. Construct has to run
 * before that amount can be loaded or saved.
 */
#include "items/VampireStorage.h"

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/input/Input.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::SaveMode;

void VampireStorage::Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    count = saveSystem.GetValue<int>(VAMPIRE_STORAGE, 0);
}

void VampireStorage::OnActivate() {
    GameplayEvents::CollectableEvent.Subscribe(this, &VampireStorage::OnCollect);
}

void VampireStorage::OnDeactivate() {
    GameplayEvents::CollectableEvent.Unsubscribe(this, &VampireStorage::OnCollect);
}

void VampireStorage::Start() {
    // The running tally starts at zero; the loaded amount stays in count until the stack reports.
    _currentCapacity = 0;
    if (StorageRenderer* renderer = _storageRenderer.Get()) {
        renderer->Initialize(this);
    }
    // Held from Start to OnDestroy, so deactivating this component stops collecting but not
    // saving.
    if (TransportableStorage* stack = _storage.Get()) {
        stack->OnCapacityChangedAction.Subscribe(this, &VampireStorage::AddBlood);
    }
}

void VampireStorage::OnDestroy() {
    if (TransportableStorage* stack = _storage.Get()) {
        stack->OnCapacityChangedAction.Unsubscribe(this, &VampireStorage::AddBlood);
    }
}

void VampireStorage::OnCollect(engine::Node*) {
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
    AddItem();
}

// An unset or destroyed stack counts as not full.
bool VampireStorage::IsBackFull() const {
    const TransportableStorage* stack = _storage.Get();
    return stack && stack->IsFull();
}

void VampireStorage::DebugAddBlood() {
    AddItem();
}

void VampireStorage::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::B)) {
        DebugAddBlood();
    }
}

// The amount is a total, not a difference: a report of 4 after one of 5 sets count to 4.
void VampireStorage::AddBlood(int amount) {
    count = amount;
    if (_saveSystem) {
        _saveSystem->SetValue(VAMPIRE_STORAGE, amount, SaveMode::Force);
    }
}

void VampireStorage::Describe(engine::TypeInfo<VampireStorage>& t) {
    t.Field("_gameManager", &VampireStorage::_gameManager)
        .Field("Storage", &VampireStorage::_storageRef)
        .Field("_storage", &VampireStorage::_storage)
        .Field("_storageRenderer", &VampireStorage::_storageRenderer)
        .Field("_spawnNumberOfItems", &VampireStorage::_spawnNumberOfItems)
        .Field("_maxCapacity", &VampireStorage::_maxCapacity)
        .Field("_defaultItemType", &VampireStorage::_defaultItemType)
        .Field("_spawnCollectable", &VampireStorage::_spawnCollectable)
        .Inject(&VampireStorage::Construct);
}

// Goes straight to the renderer, past the storage's AddItem. It adds to what is already there: 3
// gives three ItemAdded calls, zero or less gives none.
void VampireStorageHelper::ResetStorageAmount(int count) {
    StorageRenderer* renderer = _storage.Get();
    if (!renderer) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        renderer->OnStorageChanged(StorageChangeType::ItemAdded);
    }
}

void VampireStorageHelper::Describe(engine::TypeInfo<VampireStorageHelper>& t) {
    t.Field("_storage", &VampireStorageHelper::_storage);
}
