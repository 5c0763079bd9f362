#include "items/TransferTrigger.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

// ---- Starting flights --------------------------------------------------------------

void TransferTrigger::OnContactStay(engine::Collider&, engine::Collider& other) {
    const double now = engine::Time::TimeSinceStart();
    if (now + engine::kClockSlack < _nextTransfer) {
        return;
    }
    auto* storage = other.GetNode().GetComponent<TransportableStorage>();
    if (storage && TryTransfer(storage)) {
        _nextTransfer = now + _transferInterval;
    }
}

bool TransferTrigger::TryTransfer(TransportableStorage* other) {
    TransportableStorage* source = nullptr;
    TransportableStorage* destination = nullptr;
    if (_from) {
        source = _from.Get();
        destination = other;
    } else if (_to) {
        source = other;
        destination = _to.Get();
    } else {
        engine::LogError("Assign at least a From or a To storage to " + GetNode().Name() + "!");
        return false;
    }
    _destination = destination;
    if (!source || !destination || source->Count() == 0 || !source->PeekNext() ||
        !Accepts(*source->PeekNext()) || DestinationFull(destination)) {
        return false;
    }
    if (_transferMode == TransferType::Drop) {
        AddTransfer(source->Take(), destination);
    } else {
        SinkTransfer(source->Sink(), destination);
    }
    return true;
}

bool TransferTrigger::Accepts(const Transportable& item) const {
    switch (_acceptMode) {
        case Mode::OnlySellable:
            return item.CanBeSold();
        case Mode::OnlyNonSellable:
            return !item.CanBeSold();
        default:
            return true;
    }
}

// Flights already on their way count against the room, so a stack never gets more than fits. Sink
// flights count too: a sink that limits its storage to what it still lacks must not be overpaid by
// items in the air.
bool TransferTrigger::DestinationFull(const TransportableStorage* destination) const {
    const int capacity = destination->MaxCapacity();
    if (capacity < 0) {
        return false;
    }
    return destination->Count() + QueuedDropFlights() + SinkFlightsTo(destination) >= capacity;
}

int TransferTrigger::SinkFlightsTo(const TransportableStorage* target) const {
    int flights = 0;
    for (const Transfer& transfer : _sinkTransfer) {
        flights += transfer.Target.Get() == target ? 1 : 0;
    }
    return flights;
}

void TransferTrigger::AddTransfer(Transportable* item, TransportableStorage* target) {
    if (!item) {
        return;
    }
    if (!target) {
        target = _to.Get();
    }
    if (!target) {
        return;
    }
    target->RegisterIncoming(*item);
    Transfer& transfer = _transfers.emplace_back();
    transfer.StartTime = engine::Time::TimeSinceStart();
    transfer.Duration = TransferDuration;
    transfer.Item = item;
    transfer.StartPosition = item->GetNode().Position();
    transfer.TargetPosition = target->GetLocation(item);
    transfer.Target = target;
    if (DestinationFull(target)) {
        OnDestinationCapacityMax.Raise(true);
    }
}

void TransferTrigger::SinkTransfer(Transportable* item, TransportableStorage* target) {
    if (!item) {
        return;
    }
    if (!target) {
        target = _to.Get();
    }
    if (!target) {
        return;
    }
    Transfer& transfer = _sinkTransfer.emplace_back();
    transfer.StartTime = engine::Time::TimeSinceStart();
    transfer.Duration = TransferDuration;
    transfer.Item = item;
    transfer.StartPosition = item->GetNode().Position();
    transfer.TargetPosition = target->GetNode().Position();
    transfer.Target = target;
    if (DestinationFull(target)) {
        OnDestinationCapacityMax.Raise(true);
    }
}

// ---- Flying ------------------------------------------------------------------------

void TransferTrigger::Update() {
    for (Transfer& transfer : _transfers) {
        UpdateTransfer(transfer);
    }
    for (Transfer& transfer : _sinkTransfer) {
        SinkTransfer(transfer);
    }
    LandDueFlights(engine::Time::TimeSinceStart());
}

// A quadratic arc through a point two units above the target, ending on the target's position of
// this frame, so it follows a stack that walks away.
glm::vec3 TransferTrigger::ArcPoint(const Transfer& transfer, const glm::vec3& end, double now) {
    const float t = engine::Clamp01(transfer.Progress(now));
    const glm::vec3 control = end + 2.f * engine::kUp;
    const glm::vec3 a = glm::mix(transfer.StartPosition, control, t);
    const glm::vec3 b = glm::mix(control, end, t);
    return glm::mix(a, b, t);
}

void TransferTrigger::UpdateTransfer(Transfer& transfer) {
    Transportable* item = transfer.Item.Get();
    const TransportableStorage* target = transfer.Target.Get();
    if (!item || !target) {
        return;  // destroyed in the air: the others fly on
    }
    item->GetNode().SetPosition(
        ArcPoint(transfer, target->GetNode().Position(), engine::Time::TimeSinceStart()));
}

void TransferTrigger::SinkTransfer(Transfer& transfer) {
    Transportable* item = transfer.Item.Get();
    const TransportableStorage* target = transfer.Target.Get();
    if (!item || !target || transfer.HandedOver) {
        return;
    }
    const glm::vec3 position =
        ArcPoint(transfer, target->GetNode().Position(), engine::Time::TimeSinceStart());
    item->GetNode().SetPosition(position);
    if (glm::distance(position, transfer.TargetPosition) < _minTargetDistance) {
        HandOver(transfer);
    }
}

// Once per flight: the sink counts what it is handed, and a second hand-over would pay it twice.
void TransferTrigger::HandOver(Transfer& transfer) {
    Transportable* item = transfer.Item.Get();
    TransportableStorage* target = transfer.Target.Get();
    transfer.HandedOver = true;
    if (!item || !target) {
        return;
    }
    item->GetNode().SetActive(false);
    target->SinkItem(*item);
}

// ---- Landing -----------------------------------------------------------------------

void TransferTrigger::LandDueFlights(double now) {
    const auto due = [now](const Transfer& transfer) {
        return now - transfer.StartTime + engine::kClockSlack >= transfer.Duration;
    };
    std::size_t landed = 0;
    while (landed < _transfers.size() && due(_transfers[landed])) {
        LandDropFlight(_transfers[landed++]);
    }
    _transfers.erase(_transfers.begin(), _transfers.begin() + static_cast<std::ptrdiff_t>(landed));
    landed = 0;
    while (landed < _sinkTransfer.size() && due(_sinkTransfer[landed])) {
        EndSinkFlight(_sinkTransfer[landed++]);
    }
    _sinkTransfer.erase(_sinkTransfer.begin(), _sinkTransfer.begin() + static_cast<std::ptrdiff_t>(landed));
}

void TransferTrigger::LandDropFlight(Transfer& transfer) {
    Transportable* item = transfer.Item.Get();
    TransportableStorage* target = transfer.Target.Get();
    if (target) {
        target->Add(item);
    }
    OnItemTransferred.Raise(item);
    OnItemRemoved.Raise();
}

// The item was paid for when it left the carrier's stack; a flight whose target walked away from the
// arc's start still ends on the target, so it is handed over there rather than left lying about.
void TransferTrigger::EndSinkFlight(Transfer& transfer) {
    const engine::Ref<Transportable> item = transfer.Item;  // hand-over listeners may queue flights
    if (!transfer.HandedOver) {
        HandOver(transfer);
    }
    OnItemTransferred.Raise(item.Get());
}

// Switched off with items in the air: they land now instead of hanging where they were.
void TransferTrigger::OnDeactivate() {
    LandAllFlights();
}

void TransferTrigger::LandAllFlights() {
    // Landing raises notices whose listeners may start new flights; land only these.
    std::vector<Transfer> drops;
    std::vector<Transfer> sinks;
    drops.swap(_transfers);
    sinks.swap(_sinkTransfer);
    for (Transfer& transfer : drops) {
        LandDropFlight(transfer);
    }
    for (Transfer& transfer : sinks) {
        EndSinkFlight(transfer);
    }
}

void TransferTrigger::Describe(engine::TypeInfo<TransferTrigger>& t) {
    t.Field("_from", &TransferTrigger::_from)
        .Field("_to", &TransferTrigger::_to)
        .Field("_transferInterval", &TransferTrigger::_transferInterval)
        .Field("_transferMode", &TransferTrigger::_transferMode)
        .Field("_acceptMode", &TransferTrigger::_acceptMode)
        .Field("_minTargetDistance", &TransferTrigger::_minTargetDistance)
        .Field("OnDestinationCapacityMax", &TransferTrigger::OnDestinationCapacityMax)
        .Field("OnItemTransferred", &TransferTrigger::OnItemTransferred);
}
