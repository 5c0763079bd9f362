#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "presentation/VFXType.h"

class Pool;
namespace engine {
class Node;
}

// One effect kind of the effect database: its template, how many copies are made at start and how
// long a shown effect stays out.
struct PoolObject {
    ::VFXType VFXType = ::VFXType::collect;
    engine::TemplateRef Prefab;    ///< The effect template.
    std::shared_ptr<::Pool> Pool;  ///< Made by `InitPool`; not part of the content.
    std::int32_t Amount = 1;       ///< Copies made at start. [Limit: >= 0]
    float Duration = 1.f;          ///< Seconds a shown effect stays out. [Limit: >= 0]

    void InitPool(engine::Node& root);  // a dynamic pool of `Amount` copies of `Prefab` under `root`

    static void Describe(engine::TypeInfo<PoolObject>& t);
};

// The effect database, authored as a data asset ("Effects/ParticleDataBase").
struct ParticleDataBase {
    std::vector<PoolObject> Particles;

    static void Describe(engine::TypeInfo<ParticleDataBase>& t);
};
