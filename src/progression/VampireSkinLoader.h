#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Node;
}

// The objects the vampire wears from a level on.
struct CharacterSkinData {
    std::int32_t Index = 0;  ///< The level.
    std::vector<engine::Ref<engine::Node>> Skins;

    static void Describe(engine::TypeInfo<CharacterSkinData>& t);
};

// Dresses the vampire for its character level: the saved skin before the first frame, and the skin of
// every level the character reaches. Exactly one entry's objects are shown at a time.
class VampireSkinLoader : public engine::LogicComponent {
public:
    static constexpr const char* VAMPIRE_SKIN_ID = "vampire_skin_id";

    void CharacterUpdateData(int index);  // shows, saves and logs skin `index`
    // The entry shown for `index`: its own, else the nearest one below it, else the lowest; null when
    // there are none. A level without a skin of its own must not leave the vampire without a body, and
    // an entry whose objects are all gone (or were named wrongly) counts as none.
    const CharacterSkinData* SkinFor(int index) const;
    const std::vector<CharacterSkinData>& Skins() const { return _characterData; }

    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;

    static void Describe(engine::TypeInfo<VampireSkinLoader>& t);

private:
    void ShowSkin(const CharacterSkinData* shown);
    static bool HasSkin(const CharacterSkinData& entry);

    std::vector<CharacterSkinData> _characterData;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
};
