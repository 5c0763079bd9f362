#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "progression/OrbItemData.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}

// How an orb item is saved: the resource path of its data asset, read back into that very asset.
struct OrbItemRecord {
    std::string path;

    static void Describe(engine::TypeInfo<OrbItemRecord>& t);
};

// The orb items a player has put into active slots, other than the starting one, kept across restarts
// and shown in the inventory row. It is injected before the scene's other components, so that the icons
// announcing themselves while they are injected find the saved list already read.
class Inventory : public engine::LogicComponent {
public:
    static constexpr const char* INVENTORY_ID = "inventory";

    // The first inventory created that is still alive: an inventory of a scene that was unloaded gives
    // the role up to the next scene's.
    static inline engine::Ref<Inventory> instance;

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    // Lists an item of `_initOrbItem` and saves the list, unless it is listed already or the starting one.
    void Add(const OrbItemData* item);
    void RemoveItem(const OrbItemData* item);  // takes a listed item out and saves the list
    const std::vector<engine::AssetRef<OrbItemData>>& OrbItems() const { return orbItems; }

    void SetKnownItems(std::vector<engine::AssetRef<OrbItemData>> items) { _initOrbItem = std::move(items); }

    engine::Event<> OnItemChanged;

    void OnCreate() override;
    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<Inventory>& t);

private:
    std::string Where() const;
    bool IsListed(const OrbItemData& item) const;
    const engine::AssetRef<OrbItemData>* Known(const OrbItemData& item) const;
    const engine::AssetRef<OrbItemData>* KnownByPath(const std::string& path) const;
    void LoadSaved();
    bool ReadSaved(const nlohmann::json& entry);  // lists the entry's item, or says why not
    void Save();

    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    // Every orb item the game has: the saved paths are looked up here, and only these are listed.
    std::vector<engine::AssetRef<OrbItemData>> _initOrbItem;
    std::vector<engine::AssetRef<OrbItemData>> orbItems;
};
