#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

// How a finished flight ends: stacked on the destination, or consumed by it (sinks, buildings).
enum class TransferType : std::int32_t { Drop = 0, Sink = 1 };
// Which items of the source's top a trigger moves.
enum class Mode : std::int32_t { All = 0, OnlySellable = 1, OnlyNonSellable = 2 };

inline void Describe(engine::EnumInfo<TransferType>& e) {
    e.Value("Drop", TransferType::Drop).Value("Sink", TransferType::Sink);
}
inline void Describe(engine::EnumInfo<Mode>& e) {
    e.Value("All", Mode::All)
        .Value("OnlySellable", Mode::OnlySellable)
        .Value("OnlyNonSellable", Mode::OnlyNonSellable);
}

// One item in the air between two stacks.
struct Transfer {
    double StartTime = 0.0;
    float Duration = 0.f;
    engine::Ref<Transportable> Item;
    glm::vec3 StartPosition{0.f};  // world, at the start
    glm::vec3 TargetPosition{
        0.f};  // drop: the landing slot (local); sink: the target's world position at the start
    engine::Ref<TransportableStorage> Target;
    bool HandedOver = false;  // sink flights: the target has the item already

    float Progress(double now) const { return static_cast<float>((now - StartTime) / Duration); }
};

// A trigger volume that moves items one by one between a fixed stack (`_from`: give out, or `_to`:
// take in) and whatever stack stands inside it. Starts are gated by absolute time, so at most one
// item leaves per interval at any frame rate.
class TransferTrigger : public engine::LogicComponent {
public:
    static constexpr float TransferDuration = 0.2f;

    // Wired: calls set up in content as well as code subscribers.
    engine::WiredEvent<bool> OnDestinationCapacityMax;     // true: a new transfer made the destination full
    engine::WiredEvent<Transportable*> OnItemTransferred;  // a flight ended
    engine::Event<> OnItemRemoved;                         // a drop flight ended

    bool TryTransfer(TransportableStorage* other);
    bool DestinationFull(const TransportableStorage* destination) const;
    void AddTransfer(Transportable* item, TransportableStorage* target);
    void SinkTransfer(Transportable* item, TransportableStorage* target);

    // Per-flight steps; a derived trigger may shape its flights differently.
    virtual void UpdateTransfer(Transfer& transfer);
    virtual void SinkTransfer(Transfer& transfer);

    TransportableStorage* Destination() const { return _destination.Get(); }
    int QueuedDropFlights() const { return static_cast<int>(_transfers.size()); }
    int QueuedSinkFlights() const { return static_cast<int>(_sinkTransfer.size()); }

    // Editor values, for triggers built in code.
    void SetFrom(TransportableStorage* from) { _from = from; }
    void SetTo(TransportableStorage* to) { _to = to; }
    void SetTransferMode(TransferType mode) { _transferMode = mode; }
    void SetAcceptMode(Mode mode) { _acceptMode = mode; }
    void SetTransferInterval(float seconds) { _transferInterval = seconds; }

    void OnContactStay(engine::Collider& own, engine::Collider& other) override;
    void Update() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<TransferTrigger>& t);

private:
    bool Accepts(const Transportable& item) const;
    int SinkFlightsTo(const TransportableStorage* target) const;
    static glm::vec3 ArcPoint(const Transfer& transfer, const glm::vec3& end, double now);
    void HandOver(Transfer& transfer);
    void LandDropFlight(Transfer& transfer);
    void EndSinkFlight(Transfer& transfer);
    void LandDueFlights(double now);
    void LandAllFlights();

    engine::Ref<TransportableStorage> _from;
    engine::Ref<TransportableStorage> _to;
    float _transferInterval = 0.1f;
    TransferType _transferMode = TransferType::Drop;
    Mode _acceptMode = Mode::All;
    float _minTargetDistance = 0.3f;
    engine::Ref<TransportableStorage> _destination;
    // Oldest first. Plain vectors keep their room between flights, so a steady stream of flights
    // allocates nothing.
    std::vector<Transfer> _transfers;
    std::vector<Transfer> _sinkTransfer;
    double _nextTransfer = 0.0;
};
