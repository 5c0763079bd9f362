#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "presentation/ParticleDataBase.h"
#include "presentation/PoolTimer.h"

// Owns one pool per effect kind of the database and shows effects at world positions, each for its
// kind's duration of scaled game time. The pools are made before the first frame, as inactive
// children of the pooler; until then, and for a kind the database lacks, effects show nothing.
class ParticlePooler : public engine::LogicComponent {
public:
    void InitializePool();                    // a pool per database entry, rooted at this node
    engine::Node* GetParticle(VFXType type);  // an active element with its timer running, or null
    void SpawnVFX(VFXType type, const glm::vec3& position);
    void RemoveTimer(PoolTimer& completed);

    void SetParticleDataBase(engine::AssetRef<ParticleDataBase> dataBase) {
        _particleDataBase = std::move(dataBase);
    }
    std::size_t RunningTimers() const { return _timers.size(); }
    Pool* PoolOf(VFXType type);  // the pool that shows `type`, or null

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<ParticlePooler>& t);

private:
    PoolObject* EntryOf(VFXType type);

    engine::AssetRef<ParticleDataBase> _particleDataBase;
    // The database is a shared read-only asset, so the pools live in the pooler's own copy of its list.
    std::vector<PoolObject> _particles;
    std::deque<PoolTimer*> _poolTimers;
    std::vector<std::unique_ptr<PoolTimer>> _timers;
    std::vector<std::unique_ptr<PoolTimer>> _completed;  // freed after the walk that completed them
};
