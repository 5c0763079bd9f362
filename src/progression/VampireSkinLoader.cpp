/*
 * Shows the one set of skin objects that fits the character's level. Both the saved level at start
 * and later level events go through CharacterUpdateData, which saves the level, picks an entry
 * with SkinFor and switches the objects with ShowSkin. The level listener is held only between
 * activation and deactivation.
 */
#include "progression/VampireSkinLoader.h"

#include <algorithm>
#include <string>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

void CharacterSkinData::Describe(engine::TypeInfo<CharacterSkinData>& t) {
    t.Field("Index", &CharacterSkinData::Index).Field("Skins", &CharacterSkinData::Skins);
}

// Saves the requested level, not the Index of the entry that stands in for it, so a fallback never
// changes the stored level.
void VampireSkinLoader::CharacterUpdateData(int index) {
    if (_saveSystem) {
        _saveSystem->SetValue(VAMPIRE_SKIN_ID, index, SaveMode::Force);
    }
    engine::Log("<color=yellow> Update Current Character Skin Index </color>" + std::to_string(index));
    ShowSkin(SkinFor(index));
}

// One pass gathers all three candidates. With entries at 2 and 5, level 5 finds its own, level 4
// gets 2, and level 1 gets 2 as the lowest. Among entries with the same Index the first usable one
// wins. The result points into `_characterData` and is valid only while that vector is unchanged.
const CharacterSkinData* VampireSkinLoader::SkinFor(int index) const {
    const CharacterSkinData* exact = nullptr;
    const CharacterSkinData* below = nullptr;
    const CharacterSkinData* lowest = nullptr;
    for (const CharacterSkinData& entry : _characterData) {
        if (!HasSkin(entry)) {
            continue;
        }
        if (entry.Index == index && !exact) {
            exact = &entry;
        }
        if (entry.Index < index && (!below || entry.Index > below->Index)) {
            below = &entry;
        }
        if (!lowest || entry.Index < lowest->Index) {
            lowest = &entry;
        }
    }
    return exact ? exact : below ? below : lowest;
}

bool VampireSkinLoader::HasSkin(const CharacterSkinData& entry) {
    return std::any_of(entry.Skins.begin(), entry.Skins.end(),
                       [](const engine::Ref<engine::Node>& skin) { return skin.Get() != nullptr; });
}

// Everything goes off before the chosen entry comes on, so an object listed in several entries
// stays visible when one of them is chosen. Null leaves all of them hidden.
void VampireSkinLoader::ShowSkin(const CharacterSkinData* shown) {
    for (const CharacterSkinData& entry : _characterData) {
        for (const engine::Ref<engine::Node>& skin : entry.Skins) {
            if (engine::Node* node = skin.Get()) {
                node->SetActive(false);
            }
        }
    }
    if (!shown) {
        return;
    }
    for (const engine::Ref<engine::Node>& skin : shown->Skins) {
        if (engine::Node* node = skin.Get()) {
            node->SetActive(true);
        }
    }
}

void VampireSkinLoader::OnActivate() {
    GameplayEvents::CharacterLevelUpdateAction.Subscribe(this, &VampireSkinLoader::CharacterUpdateData);
}

void VampireSkinLoader::OnDeactivate() {
    GameplayEvents::CharacterLevelUpdateAction.Unsubscribe(this, &VampireSkinLoader::CharacterUpdateData);
}

// Empty entries are only reported, since SkinFor passes over them. Without a save system the
// vampire starts at level 0.
void VampireSkinLoader::Start() {
    for (std::size_t i = 0; i < _characterData.size(); ++i) {
        if (!HasSkin(_characterData[i])) {
            engine::LogError("VampireSkinLoader on " + GetNode().Path() + ": _characterData entry " +
                             std::to_string(i) + " (Index " + std::to_string(_characterData[i].Index) +
                             ") shows no object; that level wears the nearest skin below it");
        }
    }
    CharacterUpdateData(_saveSystem ? _saveSystem->GetValue<int>(VAMPIRE_SKIN_ID, 0) : 0);
}

void VampireSkinLoader::Describe(engine::TypeInfo<VampireSkinLoader>& t) {
    t.Field("_characterData", &VampireSkinLoader::_characterData)
        .Injected("_saveSystem", &VampireSkinLoader::_saveSystem);
}
