/*
 * Passes each VFXAction on to the injected pooler between OnActivate and OnDeactivate, and drops
 * requests that come before injection.
 */
#include "presentation/VFXManager.h"

#include "core/GameplayEvents.h"
#include "presentation/ParticlePooler.h"

void VFXManager::Construct(ParticlePooler& particlePooler) {
    _particlePooler = &particlePooler;
}

void VFXManager::SpawnVFX(VFXType type, glm::vec3 position) {
    if (_particlePooler) {
        _particlePooler->SpawnVFX(type, position);
    }
}

void VFXManager::OnActivate() {
    GameplayEvents::VFXAction.Subscribe(this, &VFXManager::SpawnVFX);
}

void VFXManager::OnDeactivate() {
    GameplayEvents::VFXAction.Unsubscribe(this, &VFXManager::SpawnVFX);
}
