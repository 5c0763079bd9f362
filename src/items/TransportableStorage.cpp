#include "items/TransportableStorage.h"

#include <algorithm>

#include "engine/core/Grid.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/save/ISaveSystem.h"
#include "items/Transportable.h"
#include "presentation/ScaleAnimations.h"
#include "progression/StatManager.h"

// ---- Queries -----------------------------------------------------------------------

int TransportableStorage::MaxCapacity() const {
    const StatManager* stats = _statManager.Get();
    if (_capacityStatKey.empty() || !stats) {
        return _maxCapacity;
    }
    if (!stats->IfStatExits(_capacityStatKey)) {
        return kMissingStatCapacity;
    }
    const SimpleStat stat = stats->GetSimpleStat(_capacityStatKey);
    return engine::RoundHalfToEven(stat.BaseValue + stat.BonusValue);
}

bool TransportableStorage::IsFull() const {
    const int capacity = MaxCapacity();
    if (Disabled || capacity < 0) {
        return false;
    }
    return IncomingCount() >= capacity;
}

std::vector<Transportable*> TransportableStorage::Items() const {
    std::vector<Transportable*> items;
    items.reserve(_items.size());
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        items.push_back(it->Get());
    }
    return items;
}

// The item the next Take would give: entries whose item was destroyed under the stack are skipped,
// as Take skips them, so a dead top entry cannot block every later transfer.
Transportable* TransportableStorage::PeekNext() const {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (Transportable* item = it->Get()) {
            return item;
        }
    }
    return nullptr;
}

bool TransportableStorage::NextItemCanBeSold() const {
    const Transportable* top = PeekNext();
    return top && top->CanBeSold();
}

engine::Node& TransportableStorage::MovementRoot() const {
    engine::Node* parent = _overrideParent.Get();
    return parent ? *parent : GetNode();
}

::ItemType TransportableStorage::AcceptedItemType() const {
    const Transportable* item = _transportable.Get();
    return item ? item->GetItemType() : ::ItemType::Size;
}

bool TransportableStorage::IsStacked(const Transportable* item) const {
    return std::find(_items.begin(), _items.end(), item) != _items.end();
}

bool TransportableStorage::IsIncoming(const Transportable* item) const {
    return std::find(_incomingTransportables.begin(), _incomingTransportables.end(), item) !=
           _incomingTransportables.end();
}

glm::vec3 TransportableStorage::GetLocation(const Transportable* item) const {
    const auto found = std::find(_incomingTransportables.begin(), _incomingTransportables.end(), item);
    return GetPosition(Count() + static_cast<int>(found - _incomingTransportables.begin()));
}

glm::vec3 TransportableStorage::GetPosition(int index) const {
    const engine::Grid* grid = _grid.Get();
    if (!grid) {
        return static_cast<float>(index) * engine::kUp;
    }
    const int perRow = std::max(_layout.x, 1);
    const int perLayer = perRow * std::max(_layout.y, 1);
    const glm::ivec3 cell(index % perRow, index / perLayer, (index / perRow) % std::max(_layout.y, 1));
    return grid->GetCellCenterLocal(cell);
}

// ---- Commands ----------------------------------------------------------------------

void TransportableStorage::Construct(StatManager& statManager,
                                     Ostravine::Lite::Utils::ISaveSystem& saveSystem) {
    _statManager = &statManager;
    _saveSystem = &saveSystem;
    // A misspelt stat id would quietly leave the stack at the fallback size; say where it is.
    if (!_capacityStatKey.empty() && !statManager.IfStatExits(_capacityStatKey)) {
        engine::LogError("TransportableStorage on " + GetNode().Name() + ": _capacityStatKey \"" +
                         _capacityStatKey + "\" names no stat in the stat database; the capacity is " +
                         std::to_string(kMissingStatCapacity));
    }
}

bool TransportableStorage::Add(Transportable* item) {
    if (!item) {
        ForgetDeadIncoming();
        return false;
    }
    const auto incoming = std::find(_incomingTransportables.begin(), _incomingTransportables.end(), item);
    if (incoming != _incomingTransportables.end()) {
        _incomingTransportables.erase(incoming);
    }
    // One object in two slots would be counted, carried and paid twice.
    if (IsStacked(item)) {
        engine::LogError("Trying to stack item " + item->GetNode().Name() + " twice!");
        return false;
    }
    _items.emplace_back(item);
    OnCapacityMax.Raise(IsFull());
    if (HasDeadEntries()) {
        Relayout();
    } else {
        PlaceOnTop(*item);
    }
    OnItemAdded.Raise(item);
    OnCountChanged.Raise(Count());
    OnCapacityChangedAction.Raise(Count());
    if (auto* pop = item->GetNode().GetComponentInChildren<ScaleStepAnim>()) {
        pop->Pulse();
    }
    ItemAddedAction.Raise();
    return true;
}

// A receipt is what earns its money, so an item that will not be stacked is not announced.
bool TransportableStorage::Receive(Transportable* item) {
    if (!item || IsStacked(item)) {
        return Add(item);
    }
    engine::Log("recieve");
    ItemRecieveAction.Raise();
    return Add(item);
}

void TransportableStorage::RegisterIncoming(Transportable& item) {
    if (IsIncoming(&item)) {
        engine::LogError("Trying to insert item " + item.GetNode().Name() + " twice!");
        return;
    }
    _incomingTransportables.emplace_back(item);
    OnIncomingAdded.Raise(static_cast<int>(_incomingTransportables.size()));
}

Transportable* TransportableStorage::Take() {
    Transportable* item = PopTop();
    if (!item) {
        return nullptr;
    }
    LeaveStack();
    item->GetNode().SetParent(nullptr, true);
    AnnounceRemoval(*item);
    ItemRemovedAction.Raise();
    return item;
}

Transportable* TransportableStorage::Sink() {
    Transportable* item = PopTop();
    if (!item) {
        return nullptr;
    }
    LeaveStack();
    ItemSinkAction.Raise();
    item->GetNode().SetParent(nullptr, true);
    AnnounceRemoval(*item);
    return item;
}

void TransportableStorage::Dispose() {
    if (Transportable* item = Take()) {
        GetWorld().Destroy(item->GetNode());
    }
}

void TransportableStorage::SinkItem(Transportable& item) {
    if (std::find(_sinkItems.begin(), _sinkItems.end(), &item) != _sinkItems.end()) {
        return;
    }
    _sinkItems.emplace_back(item);
    OnSinkAdded.Raise(static_cast<int>(_sinkItems.size()));
}

void TransportableStorage::Clear() {
    for (const auto& entry : _items) {
        if (Transportable* item = entry.Get()) {
            item->GetNode().SetActive(false);
            GetWorld().Destroy(item->GetNode(), 1.f);
        }
    }
    _items.clear();
}

// ---- Callbacks ---------------------------------------------------------------------

void TransportableStorage::Start() {
    engine::Grid* grid = _grid.Get();
    const Transportable* item = _transportable.Get();
    if (grid && item) {
        grid->SetCellSize(item->Size());
        // A saved stack may have been rebuilt before this first step, laid out in the old cells.
        Relayout();
    }
}

void TransportableStorage::FixedUpdate() {
    _timer += engine::Time::DeltaTime();
    if (_timer > _delay) {
        _timer = 0.f;
        OnCapacityMax.Raise(IsFull());
    }
}

// ---- Internals ---------------------------------------------------------------------

Transportable* TransportableStorage::PopTop() {
    _droppedDeadOnPop = false;
    while (!_items.empty()) {
        Transportable* item = _items.back().Get();
        _items.pop_back();
        if (item) {
            return item;
        }
        _droppedDeadOnPop = true;
    }
    return nullptr;
}

// What a pop does to the stack itself, before the item is let go: leaving the full state is told
// first, then the rest closes up. In a stack of live items taking the top one moves nobody; dead
// entries, dropped on the way or left below, make the rest close up.
void TransportableStorage::LeaveStack() {
    if (MaxCapacity() - Count() == 1) {
        OnCapacityMax.Raise(IsFull());
    }
    if (_droppedDeadOnPop || HasDeadEntries()) {
        Relayout();
    } else {
        SyncGridPositions();
    }
}

void TransportableStorage::AnnounceRemoval(Transportable& item) {
    OnItemTaken.Raise(&item);
    OnCountChanged.Raise(Count());
    OnCapacityChangedAction.Raise(Count());
}

void TransportableStorage::Relayout() {
    SyncGridPositions();
    int index = Count();
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (Transportable* item = it->Get()) {
            PlaceAt(*item, --index);
        }
    }
}

bool TransportableStorage::HasDeadEntries() const {
    return std::any_of(_items.begin(), _items.end(),
                       [](const engine::Ref<Transportable>& item) { return !item; });
}

// On a stack of live items laid out, a new top takes the last cell and those below keep theirs: a
// stack of hundreds lays out one item per arrival, not all of them.
void TransportableStorage::PlaceOnTop(Transportable& item) {
    SyncGridPositions();
    PlaceAt(item, Count() - 1);
}

void TransportableStorage::PlaceAt(Transportable& item, int index) {
    engine::Node& root = MovementRoot();
    engine::Node& node = item.GetNode();
    if (node.Parent() != &root) {
        node.SetParent(&root, false);
    }
    node.SetLocalPosition(GetPosition(index));
    node.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

// One marker object per capacity slot. Unlimited storages have no slots to mark.
void TransportableStorage::SyncGridPositions() {
    const int capacity = MaxCapacity();
    if (capacity < 0 || static_cast<int>(_gridPositions.size()) == capacity) {
        return;
    }
    for (std::size_t i = static_cast<std::size_t>(capacity); i < _gridPositions.size(); ++i) {
        if (engine::Node* marker = _gridPositions[i].Get()) {
            GetWorld().Destroy(*marker);
        }
    }
    _gridPositions.resize(static_cast<std::size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        PlacePositionMarker(i);
    }
}

void TransportableStorage::PlacePositionMarker(int index) {
    engine::Ref<engine::Node>& slot = _gridPositions[static_cast<std::size_t>(index)];
    if (!slot) {
        engine::Grid* grid = _grid.Get();
        engine::Node& parent = grid ? grid->GetNode() : GetNode();
        slot = parent.CreateChild("Grid " + std::to_string(index));
    }
    slot->SetLocalPosition(GetPosition(index));
    slot->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

// A flight whose item was destroyed on the way lands nothing; its reservation must not hold a slot
// for ever.
void TransportableStorage::ForgetDeadIncoming() {
    std::erase_if(_incomingTransportables, [](const engine::Ref<Transportable>& item) { return !item; });
}

void TransportableStorage::Describe(engine::TypeInfo<TransportableStorage>& t) {
    t.Field("Disabled", &TransportableStorage::Disabled)
        .Field("_maxCapacity", &TransportableStorage::_maxCapacity)
        .Field("_capacityStatKey", &TransportableStorage::_capacityStatKey)
        .Field("_overrideParent", &TransportableStorage::_overrideParent)
        .Field("_grid", &TransportableStorage::_grid)
        .Field("_transportable", &TransportableStorage::_transportable)
        .Field("_layout", &TransportableStorage::_layout)
        .Field("_delay", &TransportableStorage::_delay)
        .Field("_isConverter", &TransportableStorage::_isConverter)
        .Field("_inputItemType", &TransportableStorage::_inputItemType)
        .Field("_outputItemType", &TransportableStorage::_outputItemType)
        .Field("OnCapacityMax", &TransportableStorage::OnCapacityMax)
        .Field("OnCountChanged", &TransportableStorage::OnCountChanged)
        .Field("OnIncomingAdded", &TransportableStorage::OnIncomingAdded)
        .Field("OnCountChangedIncoming", &TransportableStorage::OnCountChangedIncoming)
        .Field("OnItemAdded", &TransportableStorage::OnItemAdded)
        .Field("OnItemTaken", &TransportableStorage::OnItemTaken)
        .Inject(&TransportableStorage::Construct);
}
