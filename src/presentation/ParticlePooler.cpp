/*
 * Lends out pooled effects and takes them back when their time is up. Start copies the database
 * entries and gives each a pool. SpawnVFX goes through GetParticle, which pairs the lent element
 * with a PoolTimer, and Update drives those timers. A timer that runs out returns its element and
 * then calls RemoveTimer through its event.
 */
#include "presentation/ParticlePooler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "presentation/Pool.h"

void ParticlePooler::InitializePool() {
    if (!_particleDataBase) {
        engine::LogError("ParticlePooler on " + GetNode().Name() +
                         ": _particleDataBase is not set; no effects");
        return;
    }
    // Pools are made in the copy, and running timers hold plain pointers to them, so this list
    // must not be refilled while a timer runs.
    _particles = _particleDataBase->Particles;
    for (PoolObject& entry : _particles) {
        entry.InitPool(GetNode());
    }
}

PoolObject* ParticlePooler::EntryOf(VFXType type) {
    // The first entry of the kind wins. A kind without an entry shows nothing: another kind's effect
    // in its place would be plainly wrong on screen.
    const auto found = std::find_if(_particles.begin(), _particles.end(),
                                    [type](const PoolObject& entry) { return entry.VFXType == type; });
    return found == _particles.end() ? nullptr : &*found;
}

Pool* ParticlePooler::PoolOf(VFXType type) {
    PoolObject* entry = EntryOf(type);
    return entry ? entry->Pool.get() : nullptr;
}

engine::Node* ParticlePooler::GetParticle(VFXType type) {
    PoolObject* entry = EntryOf(type);
    // An entry has no pool until InitPool has run on it.
    if (!entry || !entry->Pool) {
        return nullptr;
    }
    engine::Node* element = entry->Pool->GetElement();
    if (!element) {
        return nullptr;
    }
    auto timer = std::make_unique<PoolTimer>(entry->Pool.get(), *element, entry->Duration);
    // The subscription captures the timer object, not the unique_ptr, so it stays valid when
    // ownership moves into `_timers` below.
    PoolTimer& running = *timer;
    (void)running.OnTimerComplete.Subscribe([this, &running] { RemoveTimer(running); });
    _poolTimers.push_back(&running);
    _timers.push_back(std::move(timer));
    return element;
}

void ParticlePooler::SpawnVFX(VFXType type, const glm::vec3& position) {
    if (engine::Node* element = GetParticle(type)) {
        element->SetPosition(position);
        element->SetActive(true);
    }
}

void ParticlePooler::RemoveTimer(PoolTimer& completed) {
    if (!_poolTimers.empty()) {
        _poolTimers.pop_front();
    }
    const auto found = std::find_if(_timers.begin(), _timers.end(), [&](const std::unique_ptr<PoolTimer>& t) {
        return t.get() == &completed;
    });
    if (found != _timers.end()) {
        // The completed timer is still inside its own Update, raising the event that led here.
        // Erasing it outright would destroy it in mid-call, so it is parked until the walk is
        // over.
        _completed.push_back(std::move(*found));
        _timers.erase(found);
    }
}

void ParticlePooler::Start() {
    InitializePool();
}

void ParticlePooler::Update() {
    if (_poolTimers.empty()) {
        return;
    }
    // From the last to the first: a completed timer leaves the list without skipping another.
    for (std::size_t i = _timers.size(); i-- > 0;) {
        // Completing a timer shrinks the list during the walk, so the index is checked again
        // before use.
        if (i < _timers.size()) {
            _timers[i]->Update();
        }
    }
    // No timer's Update is on the stack any more, so the parked ones can be freed.
    _completed.clear();
}

void ParticlePooler::Describe(engine::TypeInfo<ParticlePooler>& t) {
    t.Field("_particleDataBase", &ParticlePooler::_particleDataBase);
}
