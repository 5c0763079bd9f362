#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/CharactersTypes.h"
#include "core/GameplayEvents.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/testing/TestWorld.h"
#include "items/ItemsTypes.h"
#include "level/LevelTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/TutorialTypes.h"
#include "unlockables/UnlockablesTypes.h"

// Each step on its own in a scene without the tutorial's controller: the test shows it as the
// controller would and watches what it asks of the hints and when it reports itself done.
namespace ftue_steps_test {

class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        RegisterCharactersTypes();
        RegisterItemsTypes();
        RegisterLevelTypes();
        RegisterPlayerTypes();
        RegisterPresentationTypes();
        RegisterUnlockablesTypes();
        RegisterTutorialTypes();
        assets.Write("Cows/OneDrink", R"({"kind": "asset", "type": "CowSettings", "fields": {"MaxHp": 1}})");
        _heard = {GameplayEvents::FtueMessageAction.Subscribe(
                      [this](const std::string& text) { seen.push_back("message:" + text); }),
                  GameplayEvents::FtueHideEvent.Subscribe([this] { seen.push_back("hide"); })};
    }
    void TearDown() override {
        GameplayEvents::FtueMessageAction.Unsubscribe(_heard[0]);
        GameplayEvents::FtueHideEvent.Unsubscribe(_heard[1]);
    }

    // Loads the nodes, runs the first frame (every component's start) and then switches the step off,
    // as the controller leaves every step but the current one.
    void Load(const std::string& nodes) {
        assets.Write("Scenes/Steps", R"({"kind": "scene", "nodes": [)" + nodes + "]}");
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Steps", world.GetScene());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        world.Step();
        _completion = Step().OnCompletedAction.Subscribe([this](FTUEBaseItem&) { ++completed; });
        Node("Step").SetActive(false);
        seen.clear();
    }
    // The step on node "Step", of type `type`, with more fields; then the other nodes.
    void LoadStep(const std::string& type, const std::string& fields = "", const std::string& others = "") {
        Load(R"({"name": "Step", "components": [{"type": ")" + type +
             R"(", "_id": "step", "_message": "hi")" + (fields.empty() ? "" : ", " + fields) + "}]}" +
             (others.empty() ? "" : ", " + others));
    }
    // What the controller does when the step becomes current.
    void ShowStep() {
        Node("Step").SetActive(true);
        Step().Show();
    }
    engine::Node& Node(const std::string& name) { return *world.GetScene().Find(name); }
    template <class T>
    T& Get(const std::string& name) {
        return *Node(name).GetComponent<T>();
    }
    FTUEBaseItem& Step() { return Get<FTUEBaseItem>("Step"); }
    bool Done() { return Step().FTUEState() == FTUEState::UnLocked; }
    int Messages() const {
        int count = 0;
        for (const std::string& heard : seen) {
            count += heard.rfind("message:", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
    std::vector<std::string> seen;  // "message:<text>" and "hide", in order
    int completed = 0;

private:
    std::vector<engine::EventHandle> _heard;
    engine::EventHandle _completion;  // lives and dies with the step's own list
};

// A step done by a gameplay event, and the raise of that event. Each group of steps instantiates the
// one test of this table with its own rows.
struct EventCase {
    const char* type;
    std::function<void()> raise;
};

class EventSteps : public Steps, public ::testing::WithParamInterface<EventCase> {};

}  // namespace ftue_steps_test
