/*
 * Swaps a character's materials for a white one and back. Start keeps a copy of the renderer's
 * materials, Flash checks that a flash is possible, and the sequence it starts does the swap, the
 * wait and the restore. What comes back is the set as it was at Start.
 */
#include "characters/DamageIndicator.h"

#include "characters/CharacterBehaviour.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"

void DamageIndicator::Start() {
    CharacterBehaviour* character = GetComponent<CharacterBehaviour>();
    _characterBehaviour = character;
    engine::MeshRenderer* renderer = character ? character->Renderer() : nullptr;
    _skinnedMeshRenderer = renderer;
    if (renderer) {
        _materials = renderer->Materials();
    }
}

void DamageIndicator::Flash() {
    // The sequence uses the white material without testing it, so it has to be tested here.
    if (_skinnedMeshRenderer && _whiteMaterial && IsActiveAndEnabled()) {
        StartSequence(Co_Flash());
    }
}

engine::Sequence DamageIndicator::Co_Flash() {
    if (engine::MeshRenderer* renderer = _skinnedMeshRenderer.Get()) {
        renderer->SetMaterial(*_whiteMaterial);
    }
    co_await engine::Wait(kFlashSeconds);
    // Looked up again because the renderer may be destroyed during the wait.
    if (engine::MeshRenderer* renderer = _skinnedMeshRenderer.Get()) {
        renderer->SetMaterials(_materials);
    }
}

void DamageIndicator::Describe(engine::TypeInfo<DamageIndicator>& t) {
    t.Field("_characterBehaviour", &DamageIndicator::_characterBehaviour)
        .Field("_whiteMaterial", &DamageIndicator::_whiteMaterial)
        .Field("_skinnedMeshRenderer", &DamageIndicator::_skinnedMeshRenderer)
        .Field("_multiMaterials", &DamageIndicator::_multiMaterials)
        .Operation("Flash", &DamageIndicator::Flash);
}
