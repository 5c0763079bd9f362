/*
 * Keeps the list of orb items and mirrors it to the save as resource paths. Construct reads the
 * saved list back against _initOrbItem; after that, the add and remove events change it while the
 * component is active. A change by Add or RemoveItem is saved first and then raised through
 * OnItemChanged, so listeners find it already written. Loading raises nothing; Start does so once
 * for a list that is not empty.
 */
#include "progression/Inventory.h"

#include <algorithm>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;
using Ostravine::Lite::Utils::SaveValueCodec;

void OrbItemRecord::Describe(engine::TypeInfo<OrbItemRecord>& t) {
    t.Field("path", &OrbItemRecord::path);
}

std::string Inventory::Where() const {
    return "Inventory on node '" + GetNode().Path() + "'";
}

void Inventory::Construct(ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    LoadSaved();
}

void Inventory::LoadSaved() {
    orbItems.clear();
    const std::string* text = _saveSystem->GetValueText(INVENTORY_ID);
    if (!text) {
        return;
    }
    // Parsing without exceptions turns broken text into a discarded value, which is no array and
    // so takes the same way out as a wrong type.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) {
        engine::LogWarning(Where() + ": saved \"" + INVENTORY_ID + "\" is " + *text +
                           ", not a list of orb items; the empty list is used");
        Save();
        return;
    }
    bool dropped = false;
    for (const nlohmann::json& entry : parsed) {
        // The rest of the list is still read after a bad entry: of good, unknown, good, two are
        // kept, and the list is saved once afterwards.
        dropped |= !ReadSaved(entry);
    }
    if (dropped) {
        Save();
    }
}

bool Inventory::ReadSaved(const nlohmann::json& entry) {
    OrbItemRecord record;
    std::string error;
    const engine::AssetRef<OrbItemData>* item =
        SaveValueCodec<OrbItemRecord>::Read(entry, record, error) ? KnownByPath(record.path) : nullptr;
    if (item && !IsListed(**item)) {
        orbItems.push_back(*item);
        return true;
    }
    const char* why = item ? "an item listed before" : "no orb item of _initOrbItem";
    engine::LogWarning(Where() + ": saved \"" + INVENTORY_ID + "\" holds " + entry.dump() + ", " + why +
                       "; that entry is dropped");
    return false;
}

// Finds the item by address, so an equal copy is not known. The result points into _initOrbItem
// and is void once SetKnownItems replaces that list.
const engine::AssetRef<OrbItemData>* Inventory::Known(const OrbItemData& item) const {
    const auto found =
        std::find_if(_initOrbItem.begin(), _initOrbItem.end(),
                     [&](const engine::AssetRef<OrbItemData>& known) { return known.Get() == &item; });
    return found == _initOrbItem.end() ? nullptr : &*found;
}

const engine::AssetRef<OrbItemData>* Inventory::KnownByPath(const std::string& path) const {
    // An empty reference is passed over before its path is asked.
    const auto found = std::find_if(
        _initOrbItem.begin(), _initOrbItem.end(),
        [&](const engine::AssetRef<OrbItemData>& known) { return known && known.Path() == path; });
    return found == _initOrbItem.end() ? nullptr : &*found;
}

bool Inventory::IsListed(const OrbItemData& item) const {
    return std::any_of(orbItems.begin(), orbItems.end(),
                       [&](const engine::AssetRef<OrbItemData>& listed) { return listed.Get() == &item; });
}

void Inventory::Add(const OrbItemData* item) {
    // An icon in an active slot announces itself when injected, so its item may already be listed;
    // returning here spares a save and an event.
    if (!item || IsListed(*item) || item->isDefaultItem) {
        return;
    }
    const engine::AssetRef<OrbItemData>* known = Known(*item);
    if (!known) {
        engine::LogError(Where() +
                         ": an orb item that is not in _initOrbItem was put into a slot; it is not listed");
        return;
    }
    orbItems.push_back(*known);
    Save();
    OnItemChanged.Raise();
}

void Inventory::RemoveItem(const OrbItemData* item) {
    const auto found =
        std::find_if(orbItems.begin(), orbItems.end(),
                     [&](const engine::AssetRef<OrbItemData>& listed) { return listed.Get() == item; });
    // Null equals an empty listed reference in the search above, so item is tested too before
    // anything is erased.
    if (!item || found == orbItems.end()) {
        return;
    }
    // Later items move up one place: without B, the list A, B, C becomes A, C.
    orbItems.erase(found);
    Save();
    OnItemChanged.Raise();
}

void Inventory::Save() {
    if (!_saveSystem) {
        return;
    }
    std::vector<OrbItemRecord> records;
    records.reserve(orbItems.size());
    for (const engine::AssetRef<OrbItemData>& item : orbItems) {
        records.push_back({item.Path()});
    }
    _saveSystem->SetValue(INVENTORY_ID, records, SaveMode::Force);
}

void Inventory::OnCreate() {
    if (!instance) {
        instance = this;
    }
}

void Inventory::Start() {
    if (!orbItems.empty()) {
        OnItemChanged.Raise();
    }
}

void Inventory::OnActivate() {
    GameplayEvents::AddOrbItemAction.Subscribe(this, &Inventory::Add);
    GameplayEvents::RemoveOrbItemAction.Subscribe(this, &Inventory::RemoveItem);
}

void Inventory::OnDeactivate() {
    GameplayEvents::AddOrbItemAction.Unsubscribe(this, &Inventory::Add);
    GameplayEvents::RemoveOrbItemAction.Unsubscribe(this, &Inventory::RemoveItem);
}

void Inventory::Describe(engine::TypeInfo<Inventory>& t) {
    t.Field("_initOrbItem", &Inventory::_initOrbItem).Registry().Inject(&Inventory::Construct);
}
