/*
 * Builds the pool of an effect entry and lists the authored fields for content.
 */
#include "presentation/ParticleDataBase.h"

#include "presentation/Pool.h"

void PoolObject::InitPool(engine::Node& root) {
    // The leading `::` is needed because inside PoolObject the plain name Pool means the member,
    // not the class.
    Pool = std::make_shared<::Pool>(true, Prefab, Amount, root);
}

void PoolObject::Describe(engine::TypeInfo<PoolObject>& t) {
    t.Field("VFXType", &PoolObject::VFXType)
        .Field("Prefab", &PoolObject::Prefab)
        .Field("Amount", &PoolObject::Amount)
        .Field("Duration", &PoolObject::Duration);
}

void ParticleDataBase::Describe(engine::TypeInfo<ParticleDataBase>& t) {
    t.Field("Particles", &ParticleDataBase::Particles);
}
