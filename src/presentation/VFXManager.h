#pragma once

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "presentation/VFXType.h"

class ParticlePooler;

// Shows the effects gameplay raises through `GameplayEvents::VFXAction`, while it is active.
class VFXManager : public engine::LogicComponent {
public:
    void Construct(ParticlePooler& particlePooler);
    void SpawnVFX(VFXType type, glm::vec3 position);  // nothing before injection

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<VFXManager>& t) { t.Inject(&VFXManager::Construct); }

private:
    ParticlePooler* _particlePooler = nullptr;
};
