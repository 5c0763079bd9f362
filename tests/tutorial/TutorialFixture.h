#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../engine/content/ContentFixture.h"
#include "../framework/save/SaveFixture.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/di/Injector.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/SaveSystemJson.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/TutorialTypes.h"

// A scene holding the tutorial's controller, its step registry and their injector on the node
// "Tutorial" (id "ftue"), and the steps a test gives, on a real save store in a fresh data directory:
// `Start` is a new start of the game from the same files.
namespace tutorial_test {

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;
using Ostravine::Lite::Utils::SaveSystemJson;

// The main store, counting the writes asked of it per key.
class CountingStore : public SaveSystemJson {
public:
    CountingStore() : SaveSystemJson("SaveData") {}
    void SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode saveMode,
                      Ostravine::Lite::Utils::SavedToFileCallback callback) override {
        ++writes[key];
        SaveSystemJson::SetValueJson(key, value, saveMode, std::move(callback));
    }
    std::map<std::string, int> writes;
};

class StoreInstaller : public engine::di::Installer {
public:
    explicit StoreInstaller(ISaveSystem& store) : _store(store) {}
    void InstallBindings(engine::di::Container& container) override { container.Bind<ISaveSystem>(_store); }

private:
    ISaveSystem& _store;
};

// A plain step of the base class on node `name` (id the same); `fields` are added to its component.
inline nlohmann::json StepNode(const std::string& name, nlohmann::json fields = nlohmann::json::object(),
                               nlohmann::json children = nlohmann::json::array()) {
    nlohmann::json component = {{"type", "FTUEBaseItem"}, {"_id", name}, {"_message", name + " message"}};
    component.update(fields);
    return {{"id", name},
            {"name", name},
            {"components", nlohmann::json::array({component})},
            {"children", children}};
}

class TutorialFixture : public save_test::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        RegisterTutorialTypes();
        Listen();
    }
    void TearDown() override {
        Unlisten();
        _session.reset();
        engine::ClearAssetCache();
        SaveFixture::TearDown();
    }

    // The controller's node; `listed` names the step nodes of `_items` by id (an empty name: null).
    nlohmann::json TutorialNode() const {
        nlohmann::json items = nlohmann::json::array();
        for (const std::string& id : listed) {
            items.push_back(id.empty() ? nlohmann::json() : nlohmann::json{{"ref", id}});
        }
        return {{"id", "ftue"},
                {"name", "Tutorial"},
                {"components",
                 {{{"type", "FTUESaveSystem"}},
                  {{"type", "FTUEController"}, {"_items", items}, {"_delay", delay}},
                  {{"type", "FTUEInjector"},
                   {"_ftueSaveSystem", {{"ref", "ftue"}}},
                   {"_ftueController", {{"ref", "ftue"}}}}}}};
    }

    // (Re)starts the scene from the files of the data directory and runs its first frame.
    void Start() {
        _session.reset();
        engine::ClearAssetCache();
        _session = std::make_unique<Session>();
        SaveFixture::Load(_session->store);
        nlohmann::json nodes = nlohmann::json::array({TutorialNode()});
        for (const nlohmann::json& step : steps) {
            nodes.push_back(step);
        }
        _assets.Write("Scenes/Tutorial", nlohmann::json{{"kind", "scene"}, {"nodes", nodes}}.dump());
        engine::World& world = _session->test.GetWorld();
        auto& injector = world.Service<engine::di::Injector>();
        injector.AddProjectInstaller(std::make_unique<StoreInstaller>(_session->store));
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Tutorial", Scene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        injector.InjectScene(Scene());
        seen.clear();
        Step();
    }
    void Step(int frames = 1) { _session->test.Step(frames); }
    void StepSeconds(double seconds) { _session->test.StepSeconds(seconds); }

    engine::Scene& Scene() { return _session->test.GetScene(); }
    engine::Node& NodeOf(const std::string& name) {
        engine::Node* found = Scene().Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    FTUEBaseItem& StepOf(const std::string& name) { return *NodeOf(name).GetComponent<FTUEBaseItem>(); }
    FTUEController& Controller() { return *NodeOf("Tutorial").GetComponent<FTUEController>(); }
    FTUESaveSystem& Registry() { return *NodeOf("Tutorial").GetComponent<FTUESaveSystem>(); }
    CountingStore& Store() { return _session->store; }
    // The listed step nodes (their ids are their names) that are active now.
    std::vector<std::string> ActiveSteps() {
        std::vector<std::string> active;
        for (const std::string& name : listed) {
            if (!name.empty() && NodeOf(name).IsActiveSelf()) {
                active.push_back(name);
            }
        }
        return active;
    }
    // The stored JSON text of `key` in the file on disk, or "absent".
    std::string Saved(const std::string& key) {
        if (_session) {
            _session->store.WaitForWriter();
        }
        const auto bytes = ReadFile("SaveData");
        const nlohmann::json file = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
        return file.is_object() && file.contains(key) ? file.at(key).get<std::string>() : "absent";
    }
    // Forgets every saved value, for a table of cases that each begin with a fresh save.
    void WipeSave() {
        _session.reset();
        std::filesystem::remove(PathOf("SaveData"));
        std::filesystem::remove(PathOf("SaveData_hash"));
    }
    // Writes `key` = `jsonText` into the save before the next `Start`.
    void Preset(const std::string& key, const std::string& jsonText) {
        SaveSystemJson store("SaveData");
        SaveFixture::Load(store);
        store.SetValueText(key, jsonText, SaveMode::Force);
    }
    int Count(const std::string& text) const {
        int count = 0;
        for (const auto& line : log.Lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }

    std::vector<nlohmann::json> steps;  // step nodes of the scene, in order
    std::vector<std::string> listed;    // the controller's `_items`, by node id
    float delay = 1.f;
    // What the steps asked of the hints, in order: "message:<text>", "arrow:<node>", "camera:<node>",
    // "hide".
    std::vector<std::string> seen;
    engine::LogCapture log;

private:
    static std::string NameOf(const engine::Node* node) { return node ? node->Name() : "none"; }
    void Listen() {
        _handles.push_back(GameplayEvents::FtueMessageAction.Subscribe(
            [this](const std::string& text) { seen.push_back("message:" + text); }));
        _handles.push_back(GameplayEvents::FtueArrowAction.Subscribe(
            [this](engine::Node* node) { seen.push_back("arrow:" + NameOf(node)); }));
        _handles.push_back(GameplayEvents::FtueCameraEvent.Subscribe(
            [this](engine::Node* node) { seen.push_back("camera:" + NameOf(node)); }));
        _hide = GameplayEvents::FtueHideEvent.Subscribe([this] { seen.push_back("hide"); });
    }
    void Unlisten() {
        GameplayEvents::FtueMessageAction.Unsubscribe(_handles[0]);
        GameplayEvents::FtueArrowAction.Unsubscribe(_handles[1]);
        GameplayEvents::FtueCameraEvent.Unsubscribe(_handles[2]);
        GameplayEvents::FtueHideEvent.Unsubscribe(_hide);
    }

    struct Session {
        CountingStore store;
        engine::testing::TestWorld test;
    };
    content_test::TempAssets _assets;
    std::unique_ptr<Session> _session;
    std::vector<engine::EventHandle> _handles;
    engine::EventHandle _hide;
};

}  // namespace tutorial_test
