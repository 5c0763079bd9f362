#include "progression/Shop.h"

#include <glm/geometric.hpp>

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "player/Vampire.h"

namespace {

// The vampire's body, not its detection volume: that reaches metres further and would close the shop
// long after the vampire left it, or keep the exit from ever counting while it still overlaps.
bool IsVampireBody(const engine::Collider& collider) {
    return !collider.IsTrigger() && collider.GetNode().GetComponent<Vampire>() != nullptr;
}

}  // namespace

void Shop::Start() {
    StartSequence(Co_WarmUp());
}

engine::Sequence Shop::Co_WarmUp() {
    co_await engine::Wait(kWarmUpSeconds);
    _canFunction = true;
}

engine::Sequence Shop::Co_LeaveRange() {
    co_await engine::Wait(kReopenSeconds);
    _isInRange = false;
}

void Shop::OnContactEnter(engine::Collider&, engine::Collider&) {
    _canFunction = true;
}

void Shop::OnContactStay(engine::Collider&, engine::Collider& other) {
    if (_isInRange || !_canFunction || !IsVampireBody(other)) {
        return;
    }
    if (glm::distance(GetNode().Position(), other.GetNode().Position()) < kOpenDistance) {
        _isInRange = true;
        GameplayEvents::SendOpenShopEvent();
    }
}

void Shop::OnContactExit(engine::Collider&, engine::Collider& other) {
    if (!IsVampireBody(other)) {
        return;
    }
    _canFunction = false;
    StartSequence(Co_LeaveRange());
    GameplayEvents::SendCloseShopEvent();
}

void Shop::Describe(engine::TypeInfo<Shop>& t) {
    t.Field("_canFunction", &Shop::_canFunction).Field("_isInRange", &Shop::_isInRange);
}
