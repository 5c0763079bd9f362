/*
 * Describes the player character, and on top of it the vampire, as JSON content for tests to load.
 * Each SetUp registers the component types, writes the assets and fills extraNodes, but starts no
 * scene, so a test can still change the nodes before it does. VampireTest adds to the hero that
 * PlayerTest has put into extraNodes, so the base SetUp has to run first and the order of the
 * nodes matters. Once the scene runs, the accessors look up its components by node name.
 */
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "../core/EconomyFixture.h"
#include "../items/ItemsServices.h"
#include "characters/AnimatorHelper.h"
#include "characters/CharacterBehaviour.h"
#include "characters/CharactersTypes.h"
#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "characters/IKnockBackActor.h"
#include "core/GameplayEvents.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Random.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "items/AccessZones.h"
#include "items/Collectable.h"
#include "items/CountedZones.h"
#include "items/FlyingCollectOnTrigger.h"
#include "items/ItemDatabase.h"
#include "items/ItemsTypes.h"
#include "items/StorageRenderer.h"
#include "items/TransferTrigger.h"
#include "items/VampireStorage.h"
#include "player/InputSystem.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"
#include "player/Vampire.h"
#include "player/VampireAnimator.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockableSinkObject.h"
#include "unlockables/UnlockablesTypes.h"

namespace player_test {

using items_test::ItemsServices;

// What the vampire does at its start, at the default start order: rebuild the saved stack.
class Rebuilder : public engine::LogicComponent {
public:
    void Start() override {
        // On a node without the helper this does nothing.
        if (auto* helper = GetNode().GetComponent<VampireStorageHelper>()) {
            helper->ResetStorageAmount(count);
        }
    }
    // Makes count settable from content; a node that leaves it out gets 0.
    static void Describe(engine::TypeInfo<Rebuilder>& t) { t.Field("count", &Rebuilder::count); }
    int count = 0;
};

// The player character as content builds it: its stack, the counted blood, the renderer that turns
// counted blood into stacked items, the helper that rebuilds a saved stack, and the player itself.
class PlayerTest : public economy_test::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterItemsTypes();
        RegisterUnlockablesTypes();
        // These are the names content uses as "type". No node here carries Test.Rebuilder: a test
        // that wants a stack rebuilt adds it to the hero itself.
        engine::RegisterComponentType<ItemsServices>("Test.ItemsServices");
        engine::RegisterComponentType<Rebuilder>("Test.Rebuilder");
        // The database below refers to this template by its path, and BloodOrb has to be spelled
        // the same in both for them to belong together.
        WriteAsset("Items/Blood", R"({"kind": "template", "root": {"name": "Blood", "components": [
            {"type": "Transportable", "_sellable": true, "_itemData": {"ItemType": "BloodOrb"}}]}})");
        WriteAsset("Items/Database", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": [
            {"ItemType": "BloodOrb", "staticPrefab": {"template": "Items/Blood"}}]}})");
        // Services is at index 0 and the hero at index 1, where VampireTest picks it up. The refs
        // to "hero" point back at the hero's own node, each for another component on it. The
        // stack's limit of 10 and the Player's of 2 differ, so a test can tell which one is in
        // force.
        extraNodes = {{{"name", "Services"}, {"components", {{{"type", "Test.ItemsServices"}}}}},
                      nlohmann::json::parse(R"({"id": "hero", "name": "Hero", "components": [
            {"type": "TransportableStorage", "_maxCapacity": 10},
            {"type": "VampireStorage", "_storage": {"ref": "hero"}, "_storageRenderer": {"ref": "hero"}},
            {"type": "StorageRenderer", "transportableStorage": {"ref": "hero"}},
            {"type": "VampireStorageHelper", "_storage": {"ref": "hero"}},
            {"type": "Player", "_storage": {"ref": "hero"}, "_maxCapacity": 2, "actionSpeed": 0.5},
            {"type": "CapsuleCollider"}]})")};
        // Counts each haptic whatever its impact type.
        _haptics = GameplayEvents::HapticAction.Subscribe([this](HapticImpactType) { ++haptics; });
    }
    void TearDown() override {
        // The action is global and outlives the test, and its callback holds this, so it has to be
        // let go before the fixture is gone.
        GameplayEvents::HapticAction.Unsubscribe(_haptics);
        EconomyFixture::TearDown();
    }
    // Into the assets root the economy scene loads from.
    static void WriteAsset(const std::string& path, const std::string& text) {
        // The path is given as content writes it, without an extension: "Items/Blood" becomes
        // Items/Blood.json.
        const std::filesystem::path file = engine::AssetsRoot() / (path + ".json");
        // An ofstream does not create folders, and failing to open would pass without a word.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the function returns.
        std::ofstream(file) << text;
    }
    TransportableStorage& Stack() { return Find<TransportableStorage>("Hero"); }
    VampireStorage& Blood() { return Find<VampireStorage>("Hero"); }
    Player& Hero() { return Find<Player>("Hero"); }
    // Asks for the capsule by type, because the vampire's hero carries a trigger sphere as well.
    engine::Collider& Body() { return Find<engine::CapsuleCollider>("Hero"); }

    int haptics = 0;
    // Lives as long as the fixture, so it also covers what is logged during SetUp.
    engine::LogCapture log;
    engine::EventHandle _haptics;
};

// ---- The vampire ---------------------------------------------------------------------

// The hero with the vampire on it, an input system to steer it and an animated model whose states
// the vampire's animator plays.
class VampireTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        RegisterPlayerTypes();
        RegisterCharactersTypes();
        engine::RegisterAnimationTypes();
        // IDLE, RUN and DEATH1 have to match the names in the AnimatorHelper's list on the model
        // below. DEATH1 is not marked as looping, and CHARGE sits on a layer of its own, outside
        // that list.
        WriteAsset("Anim/Vampire", R"({"kind": "asset", "type": "AnimatorController", "fields": {"layers": [
            {"name": "Base Layer", "states": [{"name": "IDLE", "clip": "Idle", "length": 1, "loop": true},
                {"name": "RUN", "clip": "Run", "length": 1, "loop": true},
                {"name": "DEATH1", "clip": "Death", "length": 1}]},
            {"name": "Mask", "states": [{"name": "CHARGE", "clip": "Charge", "length": 1, "loop": true}]}]}})");
        extraNodes.push_back(nlohmann::json::parse(R"({"id": "input", "name": "Input", "components": [
            {"type": "InputSystem"}, {"type": "InputSystemInstaller", "_inputSystem": {"ref": "input"}}]})"));
        WriteAsset("Characters/Hero", R"({"kind": "asset", "type": "CharacterSettings",
            "fields": {"MaxHp": 10, "AttackRate": 60, "AttackRange": 5, "BaseDamage": 2.7}})");
        // This reference points into extraNodes, so no node may be added while it is in use:
        // growing the list could move the hero. The input node is appended before it for that
        // reason, and being appended it leaves the hero at index 1.
        nlohmann::json& hero = extraNodes[1];
        hero["tag"] = CharacterBehaviour::UNIT_TAG;
        hero["components"].push_back(
            nlohmann::json::parse(R"({"type": "SphereCollider", "_isTrigger": true})"));
        hero["components"].push_back(nlohmann::json::parse(R"({"type": "HealthSystem"})"));
        // _collider names its component because the hero has two colliders, the capsule and the
        // trigger sphere. The ids hero-model and hero-ring belong to the children added next.
        hero["components"].push_back(nlohmann::json::parse(R"({"type": "Vampire",
            "_settings": {"asset": "Characters/Hero"}, "_healthSystem": {"ref": "hero"},
            "_collider": {"ref": "hero", "component": "SphereCollider"}, "_radius": {"ref": "hero-ring"},
            "_chassis": {"ref": "hero-model"},
            "_storage": {"ref": "hero", "component": "TransportableStorage"},
            "_vampireStorageHelper": {"ref": "hero"}, "_vampireAnimator": {"ref": "hero-model"}})"));
        // The model has to stay the first child, since Animation() takes the helper from child 0.
        hero["children"] = nlohmann::json::parse(R"([{"id": "hero-model", "name": "Model", "components": [
            {"type": "Animator", "_controller": {"asset": "Anim/Vampire"}},
            {"type": "AnimatorHelper", "m_animStates": [{"animationName": "IDLE"}, {"animationName": "RUN"},
                                                        {"animationName": "DEATH1"}]},
            {"type": "VampireAnimator", "_animatorHelper": {"ref": "hero-model"}}]},
            {"id": "hero-ring", "name": "Ring"}])");
    }
    ::Vampire& Character() { return Find<::Vampire>("Hero"); }
    InputSystem& Input() { return Find<InputSystem>("Input"); }
    AnimatorHelper& Animation() {
        return *Scene().FindRoot("Hero")->ChildAt(0).GetComponent<AnimatorHelper>();
    }
    // Writes to the store at once; what the game reads only while starting takes effect from the
    // next start.
    void Save(const std::string& key, const nlohmann::json& value) {
        Store().SetValueJson(key, value, Ostravine::Lite::Utils::SaveMode::Force, {});
    }
};

}  // namespace player_test
