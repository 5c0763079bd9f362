#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "bot/Autoplay.h"
#include "bot/BotInvariants.h"
#include "engine/core/Log.h"
#include "player/MovementController.h"
#include "scenarios/GameSceneFixture.h"

namespace {

using scenario_test::GameScene;
namespace Utils = Ostravine::Lite::Utils;

// The game's own player on the shipped game scene, its finger the only input.
class Autoplayed : public GameScene {
protected:
    void TearDown() override {
        _bot.reset();
        GameScene::TearDown();
    }
    // A new install: no save file, the start screen up and nobody tapping it but the bot.
    void StartFresh() {
        _bot.reset();
        std::filesystem::remove(_dataDir / "SaveData");
        std::filesystem::remove(_dataDir / "SaveData_hash");
        ASSERT_NO_FATAL_FAILURE(StartGame(false));
        _bot.emplace(*_world);
    }
    // Steps until `done` holds, the bot fails or `minutes` of game clock have passed since now.
    template <class Done>
    void PlayUntil(const Done& done, double minutes) {
        const double end = _world->Clock().time + minutes * 60.0;
        while (!done() && !_bot->Failed() && _world->Clock().time < end) {
            Step();
        }
    }
    std::string Trace() const { return _bot->Where() + ", goal: " + _bot->Goal().name; }

    std::optional<Autoplay> _bot;
};

class NewInstall : public Autoplayed {
protected:
    bool NewPlayer() const override { return true; }
};

// The whole game from a fresh save: start screen, tutorial, base, arena and the level sequence's wrap
// (three levels), every rule of a sound game holding at every frame, and the save reading back as the
// game holds it once the run is over.
TEST_F(NewInstall, TheBotReachesLevelFiveWithinAnHourOfGameClock) {
    ASSERT_NO_FATAL_FAILURE(StartFresh());
    const double start = _world->Clock().time;
    PlayUntil([this] { return _bot->View().LevelsCompleted() >= 4; }, 60.0);
    ASSERT_FALSE(_bot->Failed()) << _bot->Failure() << "\n" << Trace();
    ASSERT_GE(_bot->View().LevelsCompleted(), 4) << Trace();
    EXPECT_TRUE(_bot->View().TutorialDone()) << Trace();
    RecordProperty("game_minutes", std::to_string((_world->Clock().time - start) / 60.0));
    EXPECT_TRUE(_quiet.capture.Contains("goal: tap to play"));
    EXPECT_TRUE(_quiet.capture.Contains("goal: pay CryptGate (0 of 3)"));

    _world->Quit();
    _bot->Finish();
    EXPECT_FALSE(_bot->Failed()) << _bot->Failure();
}

// A vampire that cannot walk makes no progress: the watchdog ends the run after 90 s of game clock
// with an error naming the last goal.
TEST_F(Autoplayed, AStuckBotEndsTheRunNamingItsLastGoal) {
    _bot.emplace(*_world);
    Get<MovementController>("Game/Vampire").SetEnabled(false);
    const double start = _world->Clock().time;
    PlayUntil([] { return false; }, 2.0);
    ASSERT_TRUE(_bot->Failed()) << Trace();
    EXPECT_NEAR(_world->Clock().time - start, BotWatchdog::kPatience, 0.5);
    EXPECT_TRUE(_world->IsQuitRequested());
    EXPECT_TRUE(_quiet.capture.Contains(engine::LogLevel::Error,
                                        "bot: no progress for 90 s of game clock; the "
                                        "last goal: " +
                                            _bot->Goal().name));
    _quiet.capture.Clear();
}

// Each rule the bot holds the game to, broken on purpose, is reported.
TEST_F(Autoplayed, EachRuleReportsItsBreak) {
    BotWorld view(*_world);
    BotInvariants invariants;
    Walk(0, 150, 1.3);  // through the pile north of the start
    ASSERT_GT(Back().Count(), 0);
    EXPECT_EQ(BotInvariants::MoneyIsBlood(view), "");
    EXPECT_EQ(BotInvariants::OneStackPerItem(view), "");
    EXPECT_EQ(invariants.NoComplaints(), "");
    auto& store =
        _world->Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>("test");
    auto& json = dynamic_cast<Utils::SaveSystemJson&>(store);
    json.WritePendingChange();  // as the end of a run does
    EXPECT_EQ(BotInvariants::SavesReload(json), "");

    Manager().SetMoney(Manager().Money() + 1);
    EXPECT_NE(BotInvariants::MoneyIsBlood(view).find("is not the blood there is"), std::string::npos);
    Manager().SetMoney(Manager().Money() - 1);

    Transportable* item = Back().PeekNext();
    ASSERT_TRUE(Get<TransportableStorage>("Game/BloodOrb/PickUpZone").Add(item));
    EXPECT_NE(BotInvariants::OneStackPerItem(view).find("is in two stacks"), std::string::npos);

    engine::LogWarning("something off");
    EXPECT_EQ(invariants.NoComplaints(), "1 warning or error line was logged");
    EXPECT_EQ(invariants.NoComplaints(), "") << "each line is told once";
    _quiet.capture.Clear();

    // Another writer changes the file behind the game's back: what the game holds no longer reloads.
    json.WritePendingChange();
    Utils::SaveSystemJson other;
    other.HashInit();
    other.SetValueText("vampire_storage", "99", Utils::SaveMode::Force);
    other.WaitForWriter();
    EXPECT_NE(BotInvariants::SavesReload(json).find("\"vampire_storage\" reads back as 99"),
              std::string::npos);
}

}  // namespace
