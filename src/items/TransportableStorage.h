#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/ISpendableStack.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Grid.h"
#include "engine/core/Object.h"
#include "items/ItemType.h"
#include "items/Transportable.h"

namespace engine {
class Node;
}
namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class StatManager;

// The stack of physical items the game shows: blood on the vampire's back, the blood-orb pile, the
// input stacks of sinks and buildings. Last in, first out; a stack of N items fills slots 0 .. N-1 of
// its grid, bottom item at slot 0. Items flying here are registered as incoming, so capacity checks
// and landing slots already count them. The storage references its items; the scene owns them.
class TransportableStorage : public engine::LogicComponent, public ISpendableStack {
public:
    static constexpr int kDefaultMaxCapacity = 4;
    static constexpr int kMissingStatCapacity = 3;  // a named stat the database lacks
    static constexpr float kNoticeDelay = 2.f;      // seconds between repeated capacity notices

    // ---- Notifications -------------------------------------------------------------
    // The wired ones take calls set up in content as well as code subscribers.
    engine::WiredEvent<bool> OnCapacityMax;               // is full
    engine::WiredEvent<int> OnCountChanged;               // item count
    engine::WiredEvent<int> OnIncomingAdded;              // incoming count
    engine::Event<int> OnSinkAdded;                       // sink count
    engine::WiredEvent<int, int> OnCountChangedIncoming;  // never raised
    engine::WiredEvent<Transportable*> OnItemAdded;       // the item pushed
    engine::WiredEvent<Transportable*> OnItemTaken;       // the item popped
    engine::Event<> ItemAddedAction;                      // Add
    engine::Event<> ItemRemovedAction;                    // Take, Dispose; never Sink
    engine::Event<> ItemRecieveAction;                    // Receive
    engine::Event<> ItemSinkAction;                       // Sink
    engine::Event<int> OnCapacityChangedAction;           // item count

    bool Disabled = false;  // never reports itself full

    // ---- Queries -------------------------------------------------------------------
    int Count() const override { return static_cast<int>(_items.size()); }
    int CurrentCapacity() const { return Count(); }
    int IncomingCount() const { return Count() + static_cast<int>(_incomingTransportables.size()); }
    int MaxCapacity() const;  // negative: unlimited
    bool IsFull() const;
    bool IsCapacityFull() const { return IsFull(); }
    std::vector<Transportable*> Items() const;                                              // top first
    const std::vector<engine::Ref<Transportable>>& StackedItems() const { return _items; }  // bottom first
    Transportable* PeekNext() const;  // the top item still alive; null when there is none
    bool NextItemCanBeSold() const;   // the top item's flag; false when there is none
    engine::Node& MovementRoot() const;
    ::ItemType AcceptedItemType() const;
    glm::vec3 GetLocation(const Transportable* item) const;  // local landing position
    glm::vec3 GetPosition(int index) const;                  // local position of a slot
    const std::vector<engine::Ref<Transportable>>& SinkItems() const { return _sinkItems; }
    const std::vector<engine::Ref<engine::Node>>& GridPositions() const { return _gridPositions; }
    bool IsIncoming(const Transportable* item) const;
    bool IsStacked(const Transportable* item) const;

    // ---- Commands ------------------------------------------------------------------
    void Construct(StatManager& statManager, Ostravine::Lite::Utils::ISaveSystem& saveSystem);
    bool Add(Transportable* item);      // refuses a missing item and one already stacked here
    bool Receive(Transportable* item);  // logged and announced, then Add; refusals announce nothing
    void RegisterIncoming(Transportable& item);
    Transportable* Take();
    Transportable* Sink();
    void Dispose() override;
    void SinkItem(Transportable& item);
    void ClearSinkItem() { _sinkItems.clear(); }
    void Clear();

    // Editor values, for storages built in code.
    void SetMaxCapacity(int maxCapacity) { _maxCapacity = maxCapacity; }
    void SetCapacityStatKey(std::string statKey) { _capacityStatKey = std::move(statKey); }
    void SetOverrideParent(engine::Node* parent) { _overrideParent = parent; }
    void SetGrid(engine::Grid* grid) { _grid = grid; }
    void SetTemplate(Transportable* item) { _transportable = item; }
    void SetLayout(glm::ivec2 layout) { _layout = layout; }

    // ---- Callbacks -----------------------------------------------------------------
    void Start() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeInfo<TransportableStorage>& t);

private:
    Transportable* PopTop();  // drops entries whose item was destroyed under the stack
    void LeaveStack();
    void AnnounceRemoval(Transportable& item);
    void Relayout();
    bool HasDeadEntries() const;
    void PlaceOnTop(Transportable& item);
    void PlaceAt(Transportable& item, int index);
    void SyncGridPositions();
    void PlacePositionMarker(int index);
    void ForgetDeadIncoming();

    int _maxCapacity = kDefaultMaxCapacity;
    std::string _capacityStatKey;
    engine::Ref<engine::Node> _overrideParent;
    engine::Ref<engine::Grid> _grid;
    engine::Ref<Transportable> _transportable;
    glm::ivec2 _layout{1, 1};
    std::vector<engine::Ref<engine::Node>> _gridPositions;
    std::vector<engine::Ref<Transportable>> _items;  // bottom first, top last
    std::vector<engine::Ref<Transportable>> _sinkItems;
    std::vector<engine::Ref<Transportable>> _incomingTransportables;
    engine::Ref<StatManager> _statManager;  // a scene service; may go first when the scene ends
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // held for owners, not used here
    float _timer = 0.f;
    float _delay = kNoticeDelay;
    bool _droppedDeadOnPop = false;  // the last pop dropped dead entries above the item it took
    bool _isConverter = false;       // reserved converter settings: nothing reads them yet
    ::ItemType _inputItemType = ::ItemType::BloodOrb;
    ::ItemType _outputItemType = ::ItemType::BloodOrb;
};
