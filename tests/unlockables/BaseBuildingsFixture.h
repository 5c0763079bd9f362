/*
 * Prepares a scene in which blood drops pile up on an orb and are handed on, for tests of the
 * buildings that take them. SetUp writes the item assets and describes the nodes as JSON; the
 * scene is built when a test calls Start, so changes to `pileNode` or `extraNodes` belong before
 * it. The accessors look nodes up in the running scene on each call, so they work after a restart
 * too.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"
#include "engine/content/ResourcePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "items/ItemsServices.h"
#include "items/ItemsTypes.h"
#include "items/TransferTrigger.h"
#include "items/TransportableStorage.h"
#include "unlockables/BloodOrb.h"

namespace base_buildings_test {

// The economy's scene with the real blood orb in place of the pile's stand-in: its pick-up zone makes
// one blood item per counted drop onto the orb's stack, and a transfer trigger hands them out.
class BaseBuildingsFixture : public economy_test::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterItemsTypes();
        engine::RegisterUiTypes();
        engine::RegisterComponentType<items_test::ItemsServices>("Test.ItemsServices");
        // The database below maps the item type BloodOrb to this template; the type named in
        // `_itemData` has to match its entry.
        WriteAsset("Items/Blood", R"({"kind": "template", "root": {"name": "Blood", "components": [
            {"type": "Transportable", "_sellable": true, "_itemData": {"ItemType": "BloodOrb"}}]}})");
        WriteAsset("Items/Database", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
            {"ItemType": "BloodOrb", "staticPrefab": {"template": "Items/Blood"}}]}})");
        // Replaces the list, so a derived fixture appends its own nodes after this SetUp;
        // assigning again would lose the services.
        extraNodes = {{{"name", "Services"}, {"components", {{{"type", "Test.ItemsServices"}}}}}};
        pileNode = OrbNode(20, -1);
    }

    // `path` is the asset's name without the extension. The temporary stream closes at the end of
    // its statement, so the text is written out before a scene is loaded; an existing asset is
    // overwritten.
    static void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = engine::AssetsRoot() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The orb ("pile") taking `maxCapacity` drops onto a stack that holds `stackRoom` (-1: any number).
    static nlohmann::json OrbNode(int maxCapacity, int stackRoom) {
        // One node holds the pick-up storage, the stack and the trigger, so the same reference
        // serves three fields of the orb.
        const nlohmann::json zone = {{"ref", "pile-zone"}};
        return {
            {"id", "pile"},
            {"name", "BloodOrb"},
            {"components",
             {{{"type", "BloodOrb"},
               {"_amount", 1},
               {"_maxCapacity", maxCapacity},
               {"_pickupZoneStorage", zone},
               {"_transferTrigger", zone},
               {"_transportableStorage", zone},
               {"_capacityText", {{"ref", "pile-text"}}}}}},
            {"children",
             {{{"id", "pile-zone"},
               {"name", "Zone"},
               {"components",
                {{{"type", "PickUpZoneStorage"}, {"_spawnCollectable", false}},
                 {{"type", "TransportableStorage"}, {"_maxCapacity", stackRoom}},
                 {{"type", "StorageRenderer"},
                  {"transportableStorage", {{"ref", "pile-zone"}, {"component", "TransportableStorage"}}}},
                 {{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", {2, 2, 2}}},
                 {{"type", "TransferTrigger"},
                  {"_from", {{"ref", "pile-zone"}, {"component", "TransportableStorage"}}}}}}},
              {{"id", "pile-text"}, {"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}};
    }

    BloodOrb& Orb() { return Find<BloodOrb>("BloodOrb"); }
    // The path is made of node names as OrbNode gives them, not of ids, so a rename there has to
    // be followed here.
    TransportableStorage& OrbStack() {
        return *Scene().Find("BloodOrb/Zone")->GetComponent<TransportableStorage>();
    }
    TransferTrigger& OrbTrigger() { return *Scene().Find("BloodOrb/Zone")->GetComponent<TransferTrigger>(); }
    std::string OrbText() { return Scene().Find("BloodOrb/Text")->GetComponent<engine::Text>()->GetText(); }
    // The stored text of `key` in the store's memory (a `Normal` write may not be on the disk yet).
    std::string Stored(const std::string& key) {
        const std::string* text = Store().GetValueText(key);
        return text ? *text : "absent";
    }
    void Drops(int count) {
        for (int i = 0; i < count; ++i) {
            GameplayEvents::SendBloodDroppedEvent();
        }
    }

    // Keeps its lines over a restart; clear it before a start whose messages are to be checked
    // alone.
    engine::LogCapture log;
};

}  // namespace base_buildings_test
