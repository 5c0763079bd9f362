#pragma once

#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/sequence/Sequence.h"

class CharacterBehaviour;
namespace engine {
class MeshRenderer;
}

// Keeps a character's own materials so that a hit can flash it white and give them back.
class DamageIndicator : public engine::LogicComponent {
public:
    static constexpr float kFlashSeconds = 0.2f;

    void SetWhiteMaterial(const engine::AssetRef<engine::Material>& white) { _whiteMaterial = white; }
    void Flash();  // white for a moment; nothing without a character's renderer or a white material
    const std::vector<engine::Material>& KeptMaterials() const { return _materials; }

    void Start() override;

    static void Describe(engine::TypeInfo<DamageIndicator>& t);

private:
    engine::Sequence Co_Flash();

    engine::Ref<CharacterBehaviour> _characterBehaviour;
    engine::AssetRef<engine::Material> _whiteMaterial;
    std::vector<engine::Material> _materials;
    engine::Ref<engine::MeshRenderer> _skinnedMeshRenderer;
    bool _multiMaterials = false;
};
