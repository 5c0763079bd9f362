/*
 * Drives the UI manager, the navigation stack and the start screen in a test world: gameplay
 * events and a button click go in, and active flags, stack depth and raised events are read back.
 * The fixture makes five inactive screen nodes and the objects the manager needs, and MakeManager
 * wires these together before the manager's node goes on. Some changes show at once and others a
 * world step later, so the tests look on both sides of a step. GameplayEvents and
 * UIManager::ShopOpen are static and outlive a test, so handlers are unsubscribed and the flag is
 * reset.
 */
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "engine/content/TypeInfo.h"
#include "engine/di/Container.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "framework/save/ISaveSystem.h"
#include "presentation/StartScreen.h"
#include "presentation/UIManager.h"
#include "presentation/UINavigationController.h"
#include "tutorial/FTUEController.h"

namespace {

using engine::Node;
using Ostravine::Lite::Utils::SavedToFileCallback;
using Ostravine::Lite::Utils::SaveMode;
using ::testing::ElementsAre;

// The save store as the screens see it: values in memory, no file.
class MemoryStore : public Ostravine::Lite::Utils::ISaveSystem {
public:
    void InitSaveData(bool& valid) override { valid = true; }
    // The callback is left uncalled, here and in the other writing methods, so code that waits to
    // hear of a finished save would get no answer from this store.
    void RemoveKey(const std::string& key, SaveMode, SavedToFileCallback) override { _values.erase(key); }
    void RemoveKeys(const std::vector<std::string>&, SaveMode, SavedToFileCallback) override {}
    void RemoveAllData(SavedToFileCallback) override { _values.clear(); }
    bool HasKey(const std::string& key) const override { return _values.contains(key); }
    void SaveData(SaveMode, SavedToFileCallback) override {}
    // The pointer leads into the map's own string. Adding other keys leaves it valid, but erasing
    // this key ends it; a missing key gives null.
    const std::string* GetValueText(const std::string& key) const override {
        const auto found = _values.find(key);
        return found == _values.end() ? nullptr : &found->second;
    }
    void SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode,
                      SavedToFileCallback) override {
        // Values are kept as JSON text, so the boolean true is held as the four letters true,
        // which is the form GetValueText hands back.
        _values[key] = value.dump();
    }
    void WritePendingChange() override {}
    void ReportFinishedWrites() override {}

private:
    std::map<std::string, std::string> _values;
};

class Screens : public ::testing::Test {
protected:
    Screens() {
        // With all five screens off at the start, a screen found active later was switched on
        // during the test.
        for (Node* screen : {&start, &game, &end, &shop, &loading}) {
            screen->SetActive(false);
        }
    }
    // The last test opens the shop just before it tears the UI down; the reset keeps a failure
    // there from reaching the next test.
    ~Screens() override { UIManager::ShopOpen = false; }

    UIManager& MakeManager() {
        Node& node = world.CreateNode("UI");
        // The node stays off while the manager is added and wired, and goes on once screens,
        // store, navigation and tutorial are in place. Switched on sooner, the manager could come
        // to life without them.
        node.SetActive(false);
        UIManager& manager = node.AddComponent<UIManager>();
        manager.SetScreens(start, game, end, shop, loading);
        Inject(manager);
        node.SetActive(true);
        return manager;
    }

    // The tutorial's controller only needs to be there; off, its empty step list never runs.
    Node& InactiveNode(const std::string& name) {
        Node& node = world.CreateNode(name);
        node.SetActive(false);
        return node;
    }
    // As the scene's injection does it: the store into its field, then its Construct.
    void Inject(UIManager& manager) {
        // The container lives only for this call, so the manager has to take what it needs from it
        // before Inject returns.
        engine::di::Container container;
        container.Bind<Ostravine::Lite::Utils::ISaveSystem>(store);
        container.BindInstance(navigation);
        container.BindInstance(tutorial);
        const engine::TypeInfo<UIManager>& type = engine::TypeInfoOf<UIManager>();
        type.InjectFields(manager, container, "UI");
        type.Construct(manager, container, "UI");
    }

    // Which screens are active, in the order start, game, end, shop, loading.
    std::vector<bool> Shown() const {
        return {start.IsActiveSelf(), game.IsActiveSelf(), end.IsActiveSelf(), shop.IsActiveSelf(),
                loading.IsActiveSelf()};
    }

    // Declared before the node references because members are initialised in this order and those
    // below create their nodes in it.
    engine::testing::TestWorld world;
    UINavigationController& navigation =
        world.CreateNode("Navigation").AddComponent<UINavigationController>();
    Node& start = world.CreateNode("Start");
    Node& game = world.CreateNode("Game");
    Node& end = world.CreateNode("End");
    Node& shop = world.CreateNode("Shop");
    Node& loading = world.CreateNode("Loading");
    MemoryStore store;
    FTUEController& tutorial = InactiveNode("Tutorial").AddComponent<FTUEController>();
};

TEST_F(Screens, StackHidesTheScreenBelowOneFrameAfterAPushAndShowsItOneFrameAfterThePop) {
    navigation.Pop();  // empty: nothing happens
    EXPECT_EQ(navigation.Depth(), 0u);
    EXPECT_FALSE(UINavigationController::popUpEnabled);

    navigation.Push(start);
    world.Step();
    navigation.Push(game, false);
    EXPECT_TRUE(start.IsActiveSelf());  // still shown in the frame of the push
    EXPECT_TRUE(game.IsActiveSelf());
    world.Step();
    EXPECT_FALSE(start.IsActiveSelf());
    EXPECT_EQ(navigation.Depth(), 2u);

    // The pop mirrors the push: game stays active through the current frame, and one step later it
    // goes off and start comes back.
    navigation.Pop();
    EXPECT_TRUE(game.IsActiveSelf());
    world.Step();
    EXPECT_FALSE(game.IsActiveSelf());
    EXPECT_TRUE(start.IsActiveSelf());
    EXPECT_EQ(navigation.Top(), &start);

    // This takes off the last screen, so there is nothing below to bring back and start simply
    // goes off.
    navigation.Pop();
    world.Step();
    EXPECT_FALSE(start.IsActiveSelf());
    EXPECT_FALSE(UINavigationController::popUpEnabled);
}

TEST_F(Screens, FirstLaunchShowsTheStartScreenUntilItsButtonIsTapped) {
    std::vector<std::string> raised;
    const auto onStart = GameplayEvents::GameStartEvent.Subscribe([&] { raised.push_back("start"); });
    const auto onTap = GameplayEvents::TapToPlayAction.Subscribe([&] { raised.push_back("tap"); });
    MakeManager();
    engine::Button& button = start.AddComponent<engine::Button>();
    start.AddComponent<StartScreen>().SetGameButton(button);
    // Three steps without a tap: the start screen stays and neither event is raised, so launching
    // alone does not start the game.
    world.Step(3);
    EXPECT_THAT(Shown(), ElementsAre(true, false, false, false, false));
    EXPECT_TRUE(raised.empty());

    // Raising the click event directly stands for a tap without any pointer input. The game screen
    // then replaces start instead of lying on top of it, hence a depth of 1.
    button.onClick.Raise();
    world.Step(2);
    EXPECT_THAT(raised, ElementsAre("start", "tap"));
    EXPECT_THAT(Shown(), ElementsAre(false, true, false, false, false));
    EXPECT_EQ(navigation.Depth(), 1u);
    // The handlers hold `raised` by reference; left subscribed, they would write to a dead vector
    // when a later test raises these events.
    GameplayEvents::GameStartEvent.Unsubscribe(onStart);
    GameplayEvents::TapToPlayAction.Unsubscribe(onTap);
}

TEST_F(Screens, AfterTheTutorialFightTheGameScreenIsAloneOnTheStackAndTheEventsSwitchScreens) {
    // Has to be stored before the manager starts. With it set, the start screen is passed over and
    // both start events are raised once with no tap.
    store.SetValue(UIManager::TUTORIAL_FIGHT_ID, true);
    int starts = 0, taps = 0;
    std::vector<bool> movement;
    const auto onStart = GameplayEvents::GameStartEvent.Subscribe([&] { ++starts; });
    const auto onTap = GameplayEvents::TapToPlayAction.Subscribe([&] { ++taps; });
    const auto onMove =
        GameplayEvents::ToggleMovement.Subscribe([&](bool enabled) { movement.push_back(enabled); });
    MakeManager();
    world.Step(3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(taps, 1);
    EXPECT_THAT(Shown(), ElementsAre(false, true, false, false, false));
    EXPECT_EQ(navigation.Depth(), 1u);

    // The shop appears over the game screen with no step in between, and both stay active. Opening
    // sends movement off and closing sends it on, which gives the recorded false, true.
    GameplayEvents::SendOpenShopEvent();
    EXPECT_TRUE(UIManager::ShopOpen);
    EXPECT_THAT(Shown(), ElementsAre(false, true, false, true, false));
    GameplayEvents::SendCloseShopEvent();
    EXPECT_FALSE(UIManager::ShopOpen);
    EXPECT_THAT(movement, ElementsAre(false, true));

    GameplayEvents::SendLevelCompleteEvent();
    world.Step();
    EXPECT_THAT(Shown(), ElementsAre(false, false, true, false, false));
    // The loading screen joins the end screen instead of replacing it, so two flags are set.
    GameplayEvents::SendReloadLevel();
    EXPECT_THAT(Shown(), ElementsAre(false, false, true, false, true));

    GameplayEvents::SendOpenShopEvent();  // the scene goes with the shop open
    // The root is found by the name MakeManager gave it. Its destruction has to clear the static
    // flag, or the next scene would begin with the shop counted as open.
    world.GetWorld().Destroy(*world.GetScene().FindRoot("UI"));
    world.Step();
    EXPECT_FALSE(UIManager::ShopOpen);

    GameplayEvents::GameStartEvent.Unsubscribe(onStart);
    GameplayEvents::TapToPlayAction.Unsubscribe(onTap);
    GameplayEvents::ToggleMovement.Unsubscribe(onMove);
}

}  // namespace
