/*
 * Drops pooled blood veils where the spawn event asks and takes them back once collected. Start
 * builds the pool and tests one veil; if that fails there is no pool, and later spawn requests do
 * nothing. Veils on the ground or in flight are listed in _handedOut, which decides both what may
 * return to the pool and which colliders are enabled. That choice is made again after each spawn
 * and on every update, as room on the back changes.
 */
#include "level/BloodVeilSpawner.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "items/Collectable.h"
#include "items/FlyingCollectOnTrigger.h"
#include "items/TransportableStorage.h"

void BloodVeilSpawner::Start() {
    if (!_bloodVeilPrefab) {
        engine::LogError("BloodVeilSpawner on node '" + GetNode().Path() +
                         "': _bloodVeilPrefab is not set; no blood is dropped");
        return;
    }
    // At least one veil is requested, even for an _amount of zero or less, because the template
    // check needs a sample.
    _pool = std::make_unique<Pool>(true, _bloodVeilPrefab, std::max<std::int32_t>(_amount, 1), GetNode());
    if (!CheckTemplate()) {
        _pool.reset();
    }
}

// A pickup that cannot be collected would lie on the ground for good: refuse the template at once.
bool BloodVeilSpawner::CheckTemplate() {
    engine::Node* sample = _pool->GetElement();
    if (!sample) {
        return false;  // the pool has said why
    }
    const bool collectable = sample->GetComponent<BloodCollectable>() != nullptr;
    if (!collectable) {
        engine::LogError("BloodVeilSpawner on node '" + GetNode().Path() + "': _bloodVeilPrefab \"" +
                         _bloodVeilPrefab.Path() + "\" has no BloodCollectable; no blood is dropped");
    }
    // Recorded from a veil that has not flown yet, so LayOut has the untouched placement to
    // restore.
    for (std::size_t i = 0; i < sample->ChildCount(); ++i) {
        const engine::Node& child = sample->ChildAt(i);
        _childPlacement.push_back({child.LocalPosition(), child.LocalRotation()});
    }
    _pool->ReturnElement(*sample);
    return collectable;
}

// A failed veil is skipped and the loop goes on, so fewer than amount may appear; zero or less
// drops none.
void BloodVeilSpawner::SpawnBloodVeil(int amount, glm::vec3 position) {
    if (!_pool) {
        return;
    }
    for (int i = 0; i < amount; ++i) {
        engine::Node* veil = _pool->GetElement();
        if (!veil) {
            engine::LogError("BloodVeilSpawner on node '" + GetNode().Path() + "': no veil to drop");
            continue;
        }
        BloodCollectable* collectable = veil->GetComponent<BloodCollectable>();
        if (!collectable) {
            engine::LogError("BloodVeilSpawner on node '" + GetNode().Path() +
                             "': a veil has no BloodCollectable");
            _pool->ReturnElement(*veil);
            continue;
        }
        // A reused veil may still have its children where the last flight left them, so they are
        // put back before it is shown at the new spot.
        LayOut(*veil);
        collectable->Reset();
        veil->SetPosition(position + _offset);
        _handedOut.emplace_back(veil);
    }
    // Settles the new veils' colliders now; otherwise they would keep their pooled state until the
    // next update.
    RefreshTouchable();
}

void BloodVeilSpawner::LayOut(engine::Node& veil) const {
    for (std::size_t i = 0; i < veil.ChildCount() && i < _childPlacement.size(); ++i) {
        veil.ChildAt(i).SetLocalPosition(_childPlacement[i].position);
        veil.ChildAt(i).SetLocalRotation(_childPlacement[i].rotation);
    }
}

void BloodVeilSpawner::Update() {
    RefreshTouchable();
}

// Unlimited or unknown capacity becomes INT_MAX, which leaves every veil touchable. The result can
// be negative when the stack already exceeds its limit; the caller's test for open > 0 covers
// that.
int BloodVeilSpawner::Room() const {
    const TransportableStorage* back = _vampireStorage.Get();
    if (!back || back->MaxCapacity() < 0) {
        return INT_MAX;
    }
    return back->MaxCapacity() - back->IncomingCount();
}

// Two veils touched in one step would both fly to a back with room for one: only as many lie open as
// there is room for once the veils in flight have landed.
void BloodVeilSpawner::RefreshTouchable() {
    // With a capacity of 4, an incoming count of 2 and one veil collecting, open goes from 2 to 1:
    // the first resting veil is enabled and the others are disabled.
    int open = Room();
    for (const engine::Ref<engine::Node>& veil : _handedOut) {
        const FlyingCollectOnTrigger* grab = veil ? veil->GetComponent<FlyingCollectOnTrigger>() : nullptr;
        if (grab && grab->IsCollecting()) {
            --open;
        }
    }
    for (const engine::Ref<engine::Node>& veil : _handedOut) {
        engine::Collider* collider = veil ? veil->GetComponent<engine::Collider>() : nullptr;
        const FlyingCollectOnTrigger* grab = veil->GetComponent<FlyingCollectOnTrigger>();
        // A veil in flight keeps its collider as it is; its place was already taken off above.
        if (!collider || (grab && grab->IsCollecting())) {
            continue;
        }
        const bool touchable = open > 0;
        // Earlier entries in _handedOut get the free places first, so the oldest veils open before
        // newer ones.
        open -= touchable ? 1 : 0;
        if (collider->IsEnabled() != touchable) {
            collider->SetEnabled(touchable);
        }
    }
}

void BloodVeilSpawner::ReturnElement(BloodCollectable& component) {
    TakeBack(component.GetNode());
}

void BloodVeilSpawner::OnCollected(engine::Node* collectable) {
    if (collectable) {
        TakeBack(*collectable);
    }
}

void BloodVeilSpawner::TakeBack(engine::Node& veil) {
    // The collect event also reports pickups laid by others; those are not in the list and must
    // not enter this pool.
    const auto mine = std::find(_handedOut.begin(), _handedOut.end(), &veil);
    if (mine == _handedOut.end() || !_pool) {
        return;
    }
    // Unlisted before it goes back, so a second report of the same veil finds nothing and cannot
    // return it twice.
    _handedOut.erase(mine);
    _pool->ReturnElement(veil);
}

void BloodVeilSpawner::OnActivate() {
    GameplayEvents::SpawnBloodAction.Subscribe(this, &BloodVeilSpawner::SpawnBloodVeil);
    GameplayEvents::CollectableEvent.Subscribe(this, &BloodVeilSpawner::OnCollected);
}

void BloodVeilSpawner::OnDeactivate() {
    GameplayEvents::SpawnBloodAction.Unsubscribe(this, &BloodVeilSpawner::SpawnBloodVeil);
    GameplayEvents::CollectableEvent.Unsubscribe(this, &BloodVeilSpawner::OnCollected);
}

void BloodVeilSpawner::Describe(engine::TypeInfo<BloodVeilSpawner>& t) {
    t.Field("_bloodVeilPrefab", &BloodVeilSpawner::_bloodVeilPrefab)
        .Field("_amount", &BloodVeilSpawner::_amount)
        .Field("_offset", &BloodVeilSpawner::_offset)
        .Field("_vampireStorage", &BloodVeilSpawner::_vampireStorage);
}
