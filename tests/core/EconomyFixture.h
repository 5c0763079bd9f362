#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/IBloodOrbPile.h"
#include "core/IClearableZone.h"
#include "core/ISpendableStack.h"
#include "engine/content/AssetRef.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/di/Injector.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/SaveFixture.h"
#include "items/ItemsTypes.h"
#include "native/HapticManager.h"
#include "native/IHapticNative.h"
#include "progression/ProgressionTypes.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "tutorial/TutorialTypes.h"
#include "unlockables/IPriceTag.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockablesTypes.h"

// A game scene cut down to the economy: the managers loaded from content and injected as the game
// does it, with plain stand-ins for the stacks, the pile and the spawn zones whose own code lives
// elsewhere. The save store is a real one in a fresh data directory, so `Restart` is a new start
// from the same files.
namespace economy_test {

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveSystemJson;

// A stack of items that are only counted.
class FakeStack : public engine::Component, public ISpendableStack {
public:
    int Count() const override { return items; }
    void Dispose() override {
        if (items > 0) {
            --items;
            ++disposed;
            CountChanged.Raise(items);
        }
    }
    void Add() {
        ++items;
        CountChanged.Raise(items);
    }
    static void Describe(engine::TypeInfo<FakeStack>& t) { t.Field("items", &FakeStack::items); }

    int items = 0;
    int disposed = 0;
    engine::Event<int> CountChanged;
};

// The blood-orb pile: its pick-up zone grows its stack at once.
class FakePile : public engine::Component, public IBloodOrbPile {
public:
    int CurrentCapacity() const override { return stack.items; }
    int MaxCapacity() const override { return maxCapacity; }
    ISpendableStack* Storage() override { return &stack; }
    engine::Event<int>& StorageCountChanged() override { return stack.CountChanged; }
    bool IsGridFull() const override { return stack.items >= maxCapacity; }
    void AddPickUpItem() { stack.Add(); }
    static void Describe(engine::TypeInfo<FakePile>& t) { t.Field("maxCapacity", &FakePile::maxCapacity); }

    FakeStack stack;
    int maxCapacity = 20;
};

class FakeZone : public engine::Component, public IClearableZone {
public:
    engine::Event<>& OnZoneCleared() override { return cleared; }
    bool IsZoneClear() const override { return clear; }
    engine::Event<> cleared;
    bool clear = false;
};

class FakePriceTag : public engine::Component, public IPriceTag {
public:
    void SetText(const std::string& value) override { text = value; }
    std::string text = "untouched";
};

// What the device was asked to play; `fails` makes it refuse every impact.
struct HapticsRecord {
    std::vector<HapticImpactType> played;
    bool fails = false;
};

class FakeHaptics : public Ostravine::Native::IHapticNative {
public:
    explicit FakeHaptics(HapticsRecord& record) : _record(record) {}
    bool HapticSupported() const override { return true; }
    void HapticSelection() override {}
    void HapticNotification(HapticNotificationType) override {}
    void HapticImpact(HapticImpactType type) override {
        _record.played.push_back(type);
        if (_record.fails) {
            throw std::runtime_error("vibrator gone");
        }
    }
    void HapticCancel() override {}

private:
    HapticsRecord& _record;
};

// Binds the stat system and a haptics façade on a recording device the way the composition root
// does; the game's own small installers bind the managers.
class SceneServices : public engine::di::SceneInstaller {
public:
    static inline HapticsRecord* haptics = nullptr;  // the fixture's, for as long as it runs

    void InstallBindings(engine::di::Container& container) override {
        container.BindInstance(*GetNode().GetComponent<StatManager>());
        container.BindInstance(*_statDataBase);
        container.Emplace<Ostravine::Native::HapticManager>(true, std::make_unique<FakeHaptics>(*haptics));
    }

    static void Describe(engine::TypeInfo<SceneServices>& t) {
        t.Field("_statDataBase", &SceneServices::_statDataBase);
    }

private:
    engine::AssetRef<StatDataBase> _statDataBase;
};

class SaveInstaller : public engine::di::Installer {
public:
    explicit SaveInstaller(ISaveSystem& store) : _store(store) {}
    void InstallBindings(engine::di::Container& container) override { container.Bind<ISaveSystem>(_store); }

private:
    ISaveSystem& _store;
};

inline void RegisterTypes() {
    RegisterCoreTypes();
    RegisterProgressionTypes();
    RegisterUnlockablesTypes();
    RegisterItemsTypes();
    RegisterTutorialTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterComponentType<FakeStack>("Test.FakeStack");
    engine::RegisterComponentType<FakePile>("Test.FakePile");
    engine::RegisterComponentType<SceneServices>("Test.SceneServices");
    engine::RegisterComponentType<FakePriceTag>("Test.FakePriceTag");
}

// Three tiers of 1.0, 2.0 and 0.5 for "player_capacity", costing 2, 5 and 9.
inline nlohmann::json DefaultStats() {
    return nlohmann::json::parse(R"([
        {"StatId": "player_capacity", "BaseValue": 2.0,
         "UpgradeTiers": [{"cost": 2, "value": 1.0}, {"cost": 5, "value": 2.0}, {"cost": 9, "value": 0.5}]},
        {"StatId": "player_speed", "BaseValue": 3.0, "UpgradeTiers": [{"cost": 1, "value": 0.5}]}
    ])");
}

class EconomyFixture : public save_test::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        RegisterTypes();
        stats = DefaultStats();
        SceneServices::haptics = &haptics;
    }
    void TearDown() override {
        _session.reset();
        SceneServices::haptics = nullptr;
        engine::ClearAssetCache();
        SaveFixture::TearDown();
    }

    // The managers' node; tests add their own nodes with `extraNodes` (and reference "vampire",
    // "pile" and "managers" by id).
    nlohmann::json ManagersNode() const {
        nlohmann::json listed = nlohmann::json::array();
        for (const std::string& id : listedUnlockables) {
            listed.push_back({{"ref", id}});
        }
        nlohmann::json manager = {{"type", "GameManager"},
                                  {"_unlockableItems", listed},
                                  {"_vampireStorage", {{"ref", "vampire"}}},
                                  {"_bloodOrb", {{"ref", "pile"}}}};
        if (!baseCamp.empty()) {
            manager["_baseCamp"] = {{"ref", baseCamp}};
        }
        return {{"id", "managers"},
                {"name", "Managers"},
                {"components",
                 {manager,
                  {{"type", "StatManager"}},
                  {{"type", "LevelManager"}},
                  {{"type", "GameInstaller"}, {"_gameManager", {{"ref", "managers"}}}},
                  {{"type", "LevelManagerInstaller"}, {"_levelManager", {{"ref", "managers"}}}},
                  {{"type", "Test.SceneServices"}, {"_statDataBase", {{"asset", "Stats/Test"}}}},
                  // The tutorial's pair, bound for those who hold the controller; with no step to run
                  // the controller stays off, or its empty list would mark the tutorial finished.
                  {{"type", "FTUESaveSystem"}},
                  {{"type", "FTUEController"}, {"enabled", false}},
                  {{"type", "FTUEInjector"},
                   {"_ftueSaveSystem", {{"ref", "managers"}}},
                   {"_ftueController", {{"ref", "managers"}}}}}}};
    }

    // (Re)starts the game scene from the files of the data directory: `LoadGame` builds and injects it,
    // `Start` also runs its first frame.
    void Start(int vampireItems = 0) {
        LoadGame(vampireItems);
        if (!HasFatalFailure()) {
            Step();
        }
    }
    void LoadGame(int vampireItems = 0) {
        _session.reset();
        engine::ClearAssetCache();
        _session = std::make_unique<Session>(frameSeconds);
        SaveFixture::Load(_session->store);
        _assets.Write(
            "Stats/Test",
            nlohmann::json{{"kind", "asset"}, {"type", "StatDataBase"}, {"fields", {{"Stats", stats}}}}
                .dump());
        for (const auto& [path, asset] : extraAssets) {
            _assets.Write(path, asset.dump());
        }
        const nlohmann::json counted = {
            {"id", "vampire"},
            {"name", "Vampire"},
            {"components", {{{"type", "Test.FakeStack"}, {"items", vampireItems}}}}};
        const nlohmann::json pile = {
            {"id", "pile"},
            {"name", "BloodOrb"},
            {"components", {{{"type", "Test.FakePile"}, {"maxCapacity", pileCapacity}}}}};
        nlohmann::json nodes = {ManagersNode(), vampireNode.is_null() ? counted : vampireNode,
                                pileNode.is_null() ? pile : pileNode};
        for (const nlohmann::json& extra : extraNodes) {
            nodes.push_back(extra);
        }
        _assets.Write("Scenes/Economy", nlohmann::json{{"kind", "scene"}, {"nodes", nodes}}.dump());
        engine::World& world = _session->test.GetWorld();
        auto& injector = world.Service<engine::di::Injector>();
        injector.AddProjectInstaller(std::make_unique<SaveInstaller>(_session->store));
        AddProjectInstallers(injector);
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Economy", Scene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        injector.InjectScene(Scene());
    }
    // Project services a fixture's scene needs beyond the save store.
    virtual void AddProjectInstallers(engine::di::Injector&) {}
    // Forgets every saved value, for a table of cases that each begin with a fresh save.
    void WipeSave() {
        _session.reset();
        std::filesystem::remove(PathOf("SaveData"));
        std::filesystem::remove(PathOf("SaveData_hash"));
    }
    void Step(int frames = 1) { _session->test.Step(frames); }

    engine::Scene& Scene() { return _session->test.GetScene(); }
    template <class T>
    T& Find(const std::string& node) {
        engine::Node* found = Scene().FindRoot(node);
        EXPECT_NE(found, nullptr) << node;
        return *found->GetComponent<T>();
    }
    LevelManager& Registry() { return Find<LevelManager>("Managers"); }
    GameManager& Manager() { return Find<GameManager>("Managers"); }
    StatManager& Stats() { return Find<StatManager>("Managers"); }
    FakeStack& Vampire() { return Find<FakeStack>("Vampire"); }
    FakePile& Pile() { return Find<FakePile>("BloodOrb"); }
    SaveSystemJson& Store() { return _session->store; }
    // The bytes of a file in the data folder once the store's writer has put everything asked of it
    // on the disk.
    std::optional<std::string> ReadFile(const std::string& name) {
        if (_session) {
            _session->store.WaitForWriter();
        }
        return SaveFixture::ReadFile(name);
    }
    // The stored JSON text of `key` in the file on disk, or "absent".
    std::string Saved(const std::string& key) {
        const auto bytes = ReadFile("SaveData");
        const nlohmann::json file = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
        return file.is_object() && file.contains(key) ? file.at(key).get<std::string>() : "absent";
    }

    // The temporary assets root the scene is read from, for fixtures that add templates and assets.
    const content_test::TempAssets& Assets() const { return _assets; }

    nlohmann::json stats;
    std::vector<nlohmann::json> extraNodes;
    std::map<std::string, nlohmann::json> extraAssets;  // resource path -> file, written at each load
    nlohmann::json vampireNode;                  // replaces the counted stand-in (node id "vampire") when set
    nlohmann::json pileNode;                     // replaces the pile's stand-in (node id "pile") when set
    std::vector<std::string> listedUnlockables;  // node ids of the game manager's unlockable list
    std::string baseCamp;                        // node id of the game manager's bat base, none when empty
    int pileCapacity = 20;
    float frameSeconds = 0.02f;  // of each Step
    HapticsRecord haptics;       // what the scene's haptics façade played

private:
    struct Session {
        explicit Session(float frameSeconds) : test(engine::WorldConfig{}, frameSeconds) {}
        SaveSystemJson store{"SaveData"};
        engine::testing::TestWorld test;
    };
    content_test::TempAssets _assets;
    std::unique_ptr<Session> _session;
};

}  // namespace economy_test
