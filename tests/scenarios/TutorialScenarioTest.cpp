#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/Cow.h"
#include "core/GameplayEvents.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/EnemySpawner.h"
#include "player/PlayerAnimatorController.h"
#include "scenarios/GameSceneFixture.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUEController.h"

namespace scenario_test {
namespace {

// A new player taught by the game: the tutorial's steps played one after the other with touches only.
// At every frame no more than one of the listed steps' objects is active.
class Tutorial : public GameScene {
protected:
    bool NewPlayer() const override { return true; }
    void TearDown() override {
        EXPECT_EQ(_crowded, "") << "more than one step was active at once";
        GameScene::TearDown();
    }
    void Step(int frames = 1) override {
        for (int i = 0; i < frames; ++i) {
            GameScene::Step();
            if (GameActive() && _crowded.empty() && ActiveSteps().size() > 1) {
                _crowded = "t " + std::to_string(_world->Clock().time) + ": " + Current();
            }
        }
    }

    // ---- The steps ---------------------------------------------------------------------
    FTUEController& Controller() { return Get<FTUEController>("Game/Managers"); }
    std::vector<FTUEBaseItem*> ActiveSteps() {
        std::vector<FTUEBaseItem*> active;
        for (const engine::Ref<FTUEBaseItem>& step : Controller().Items()) {
            if (step && step->GetNode().IsActiveInTree()) {
                active.push_back(step.Get());
            }
        }
        return active;
    }
    // The id of the step whose object is active, "" when none is.
    std::string Current() {
        std::string ids;
        for (const FTUEBaseItem* step : ActiveSteps()) {
            ids += (ids.empty() ? "" : " ") + step->GetID();
        }
        return ids;
    }
    FTUEBaseItem& StepWithId(const std::string& id) {
        for (const engine::Ref<FTUEBaseItem>& step : Controller().Items()) {
            if (step && step->GetID() == id) {
                return *step;
            }
        }
        throw std::runtime_error("no step " + id + " in the tutorial");
    }
    // Steps the frames until `id` is the current step, at most `seconds`.
    bool WaitForStep(const std::string& id, double seconds = 3.0) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && Current() != id; ++frame) {
            Step();
        }
        return Current() == id;
    }
    // The state of step `id` in the save file on disk as its number, or "absent".
    std::string SavedStep(const std::string& id) {
        const nlohmann::json steps =
            nlohmann::json::parse(Saved(FTUESaveSystem::savedItemsID), nullptr, false);
        return steps.is_object() && steps.contains(id) ? steps.at(id).dump() : "absent";
    }
    // The tutorial's message as the player sees it, "" while the panel is hidden.
    std::string Message() {
        const engine::Node* panel = Game().Find("Game/Tutorial/TutorialUI/Message");
        return panel && panel->IsActiveInTree() ? TextOf("Game/Tutorial/TutorialUI/Message/Text") : "";
    }

    // A new start on the save of a player who has done the first `done` steps, written as the game
    // writes it: coming home won the tutorial fight, the gate opened with its step, and each sink of
    // `paid` (its id, the blood it took) unlocked.
    void StartWithDone(std::size_t done, const std::map<std::string, int>& paid = {}) {
        if (_world) {
            _world->Quit();
            _world.reset();
        }
        std::filesystem::remove(_dataDir / "SaveData");
        std::filesystem::remove(_dataDir / "SaveData_hash");
        Utils::SaveSystemJson store;
        bool valid = false;
        store.InitSaveData(valid);
        std::map<std::string, FTUEState> steps;
        for (std::size_t i = 0; i < done; ++i) {
            steps[kTutorialSteps[i]] = FTUEState::UnLocked;
        }
        store.SetValue(FTUESaveSystem::savedItemsID, steps, Utils::SaveMode::Force);
        if (done > kPortalStep) {
            store.SetValue(Base::TUTORIAL_FIGHT_ID, true, Utils::SaveMode::Force);
        }
        std::map<std::string, UnlockableState> unlocked;
        if (done > kGateOpenStep) {
            unlocked[kBaseGateUnlockable] = UnlockableState::Unlocked;
        }
        for (const auto& [sink, blood] : paid) {
            unlocked[sink] = UnlockableState::Unlocked;
            store.SetValue(sink + "_delivered", blood, Utils::SaveMode::Force);
        }
        if (!unlocked.empty()) {
            store.SetValue(LevelManager::UNLOCKABLE_STATE_ID, unlocked, Utils::SaveMode::Force);
        }
        store.WaitForWriter();
        StartGame();
    }

    // ---- Moving about ------------------------------------------------------------------
    // Drags the joystick towards `target` in short strokes until the feet are within `within` of it,
    // or until the vampire jumped more than 3 m in one stroke (a portal took it).
    bool WalkTo(glm::vec3 target, float within, std::string& trace, double timeout = 20.0) {
        const double end = _world->Clock().time + timeout;
        while (_world->Clock().time < end) {
            glm::vec2 way(target.x - Feet().x, target.z - Feet().z);
            const float distance = glm::length(way);
            if (distance < within) {
                return true;
            }
            const glm::vec3 before = Feet();
            way = way / distance * 150.f;
            Walk(static_cast<int>(way.x), static_cast<int>(way.y), std::clamp(distance / 5.0, 0.05, 0.4));
            trace += Where();
            if (glm::distance(before, Feet()) > 3.f) {
                return false;
            }
        }
        return false;
    }
    using Foes = std::function<std::vector<CharacterBehaviour*>()>;
    static std::vector<CharacterBehaviour*> Alive(const std::vector<CharacterBehaviour*>& all) {
        std::vector<CharacterBehaviour*> living;
        std::copy_if(all.begin(), all.end(), std::back_inserter(living), [](CharacterBehaviour* foe) {
            return foe && foe->IsAlive() && foe->GetNode().IsActiveInTree();
        });
        return living;
    }
    std::vector<CharacterBehaviour*> LivingPeasants() {
        std::vector<CharacterBehaviour*> all;
        for (int i = 0; i < 3; ++i) {
            all.push_back(&Get<CharacterBehaviour>("YardPeasant" + std::to_string(i)));
        }
        return Alive(all);
    }
    std::vector<CharacterBehaviour*> LivingInTheArena() {
        std::vector<CharacterBehaviour*> all;
        for (const auto& enemy : Get<EnemySpawner>("Game/Arena/Level").Enemies()) {
            all.push_back(enemy.Get());
        }
        return Alive(all);
    }
    // Goes for the nearest foe until only `left` of them live.
    void FightUntil(std::size_t left, std::string& trace, const Foes& foes) {
        for (int round = 0; round < 600 && foes().size() > left; ++round) {
            const std::vector<CharacterBehaviour*> living = foes();
            const auto nearest = std::min_element(living.begin(), living.end(), [this](auto* a, auto* b) {
                return glm::distance(a->GetNode().Position(), Feet()) <
                       glm::distance(b->GetNode().Position(), Feet());
            });
            const glm::vec3 foe = (*nearest)->GetNode().Position();
            if (glm::distance(foe, Feet()) > 4.f) {
                WalkTo(foe, 4.f, trace, 1.0);
            } else {
                Seconds(0.1);
            }
            trace += Where();
        }
        ASSERT_EQ(foes().size(), left) << "the vampire did not win its fight\n" << trace;
    }
    void FightUntil(std::size_t left, std::string& trace) {
        FightUntil(left, trace, [this] { return LivingPeasants(); });
    }
    void ClearTheArena(std::string& trace) {
        FightUntil(0, trace, [this] { return LivingInTheArena(); });
    }
    bool YardPortalShown() { return Game().Find("Game/Tutorial/Yard/Portal")->IsActiveInTree(); }
    std::string Where() {
        return "t " + std::to_string(_world->Clock().time).substr(0, 6) + " at (" +
               std::to_string(Feet().x).substr(0, 5) + ", " + std::to_string(Feet().z).substr(0, 5) +
               ") step '" + Current() + "' message '" + Message() + "' back " +
               std::to_string(Back().Count()) + "\n";
    }

    // ---- The bat base and the shop -----------------------------------------------------
    TransportableStorage& OrbStack() { return Get<TransportableStorage>("Game/BloodOrb/PickUpZone"); }
    bool ShopShown() { return Game().Find("Game/UI/ShopScreen")->IsActiveInTree(); }
    // A finger down and up on the middle of a widget, where it shows on the screen.
    void Tap(const std::string& path) {
        // The widget's rectangle is in the run's pixels, the touches in those of the fixture's screen.
        const glm::vec2 run(engine::Screen::Width(), engine::Screen::Height());
        const glm::vec2 at = Get<engine::RectTransform>(path).ScreenRect().Center() * _screen / run;
        const std::string point = std::to_string(at.x) + " " + std::to_string(at.y);
        Play("0 down 0 " + point + "\n0.05 up 0 " + point, "tap " + path);
        Seconds(0.15);
    }

    // ---- The camera --------------------------------------------------------------------
    engine::VirtualCamera& FollowCamera() { return Get<engine::VirtualCamera>("Follow Camera"); }
    bool CanAnimate() { return Get<PlayerAnimatorController>("Game/Vampire/Body").CanAnimate(); }

    static constexpr glm::vec3 kYardSpawn{0.f, 0.f, -23.f};
    static constexpr glm::vec3 kYardPortal{7.f, 0.f, -23.f};
    static constexpr glm::vec3 kGateArrival{-8.f, 0.f, 8.f};
    static constexpr glm::vec3 kDaisy{10.f, 0.f, -4.f};
    static constexpr std::size_t kPortalStep = 1;     // "ftue_portal"
    static constexpr std::size_t kGateOpenStep = 10;  // "ftue_gate_open"
    std::string _crowded;                             // the first frame with more than one step active
};

TEST_F(Tutorial, ANewPlayerWinsTheYardFightGoesHomeThroughItsPortalAndIsShownTheCowItDrinksFrom) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(StartGame(false));
    EXPECT_TRUE(Game().Find("Game/UI/StartScreen")->IsActiveInTree());
    EXPECT_EQ(Current(), "ftue_intro");
    EXPECT_EQ(Message(), "Villagers came for you. Fight them off!") << "the first step shows before the tap";
    ASSERT_NO_FATAL_FAILURE(TapToPlay());
    EXPECT_LT(glm::distance(Feet(), kYardSpawn), 0.5f) << "a new player starts in the yard\n" << Where();
    EXPECT_FALSE(YardPortalShown());

    ASSERT_NO_FATAL_FAILURE(FightUntil(1, trace));
    EXPECT_FALSE(YardPortalShown()) << "two deaths are not enough\n" << trace;
    EXPECT_EQ(SavedStep("ftue_intro"), "0") << trace;
    ASSERT_NO_FATAL_FAILURE(FightUntil(0, trace));
    Step();
    EXPECT_TRUE(YardPortalShown()) << "the third death opens the way home\n" << trace;
    EXPECT_EQ(SavedStep("ftue_intro"), "1") << trace;
    EXPECT_EQ(Saved(Base::TUTORIAL_FIGHT_ID), "absent") << trace;

    EXPECT_FALSE(WalkTo(kYardPortal, 0.2f, trace)) << "the portal did not take the vampire\n" << trace;
    EXPECT_LT(glm::distance(Feet(), kGateArrival), 2.5f) << "home by the base gate\n" << trace;
    EXPECT_EQ(SavedStep("ftue_portal"), "1") << trace;
    // Standing by the arrival point completes the step again and again; the next one waits until
    // the vampire has left.
    Seconds(2.0);
    EXPECT_EQ(Current(), "ftue_portal") << trace;
    EXPECT_TRUE(WalkTo(kGateArrival + glm::vec3(5.f, 0.f, -1.f), 0.5f, trace)) << trace;
    ASSERT_TRUE(WaitForStep("ftue_drink")) << trace;
    EXPECT_EQ(Saved(Base::TUTORIAL_FIGHT_ID), "true") << "coming home wins the tutorial fight\n" << trace;

    // The camera's look at the cow, frame by frame: zoomed in exactly, back out exactly, and the
    // vampire's animation held the whole time.
    FTUEBaseItem& drink = StepWithId("ftue_drink");
    EXPECT_EQ(FollowCamera().Follow(), &drink.GetNode()) << "the camera turns to the step";
    EXPECT_EQ(Message(), "Stand by the cow to drink its blood");
    EXPECT_FALSE(Game().Find("Game/BloodPile")->IsActiveInTree()) << "the piles are the step's props";
    EXPECT_FALSE(Game().Find("Game/BloodPileWest")->IsActiveInTree());
    EXPECT_FALSE(CanAnimate()) << "the animation is held from the start of the look";
    bool zoomedIn = false;
    int frames = 0;
    for (; frames < 300 && !CanAnimate(); ++frames) {
        const float fov = FollowCamera().Lens().FieldOfView;
        zoomedIn = zoomedIn || fov == 35.f;
        EXPECT_TRUE(fov >= 35.f && fov <= 50.f) << fov;
        Step();
    }
    EXPECT_TRUE(zoomedIn) << "the lens never reached 35 degrees";
    EXPECT_EQ(FollowCamera().Lens().FieldOfView, 50.f);
    EXPECT_EQ(FollowCamera().Follow(), Game().Find("Game/Vampire")) << "the camera came back to the vampire";
    EXPECT_NEAR(frames * kFrame, 0.5 + 1.0 + 0.5, 0.1) << "zoom, hold, zoom";

    EXPECT_TRUE(WalkTo(kDaisy, 1.5f, trace)) << trace;
    for (int frame = 0; frame < 250 && Back().Count() == 0; ++frame) {
        Step();
    }
    ASSERT_EQ(Back().Count(), 1) << "no drink\n" << trace;
    EXPECT_EQ(SavedStep("ftue_drink"), "1") << "one drink completes the step\n" << trace;
    ASSERT_TRUE(WaitForStep("ftue_drain")) << trace;
    EXPECT_TRUE(Game().Find("Game/BloodPile")->IsActiveInTree()) << "the props come back";
}

TEST_F(Tutorial, ARestartMidIntroBringsTheThreePeasantsBackAndOneInThePauseAfterItShowsTheWayHome) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(FightUntil(2, trace));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    trace += "-- restart --\n" + Where();
    EXPECT_EQ(Current(), "ftue_intro") << trace;
    EXPECT_EQ(LivingPeasants().size(), 3u) << "the fight starts over\n" << trace;
    EXPECT_LT(glm::distance(Feet(), kYardSpawn), 0.5f) << trace;
    EXPECT_FALSE(YardPortalShown()) << trace;

    ASSERT_NO_FATAL_FAILURE(FightUntil(0, trace));
    ASSERT_EQ(SavedStep("ftue_intro"), "1") << trace;
    ASSERT_EQ(Current(), "ftue_intro") << "still in the pause\n" << trace;
    ASSERT_NO_FATAL_FAILURE(StartGame());
    trace += "-- restart --\n" + Where();
    EXPECT_EQ(Current(), "ftue_portal") << "the step after the one done\n" << trace;
    EXPECT_EQ(Message(), "Take the portal home") << trace;
    EXPECT_LT(glm::distance(Feet(), kYardSpawn), 0.5f) << "the fight is not won until home\n" << trace;
    EXPECT_TRUE(YardPortalShown()) << trace;
    EXPECT_FALSE(WalkTo(kYardPortal, 0.2f, trace)) << trace;
    EXPECT_EQ(Saved(Base::TUTORIAL_FIGHT_ID), "true") << trace;
}

// For every step: a game closed while it was current, or in the pause after the one before it, starts
// again on it (its object the only one active), and on nothing of the steps before it.
TEST_F(Tutorial, AGameStartedWithTheStepsBeforeOneDoneShowsThatStepAlone) {
    const std::size_t steps = std::size(kTutorialSteps);
    for (std::size_t done = 0; done < steps; ++done) {
        const std::string step = kTutorialSteps[done];
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(StartWithDone(done));
        EXPECT_EQ(Current(), step);
        const FTUEBaseItem& current = StepWithId(step);
        if (step == "ftue_gate_open") {
            EXPECT_EQ(current.FTUEState(), FTUEState::UnLocked) << "opening the gate is done as it shows";
            EXPECT_TRUE(WaitForStep("ftue_arena"));
        } else {
            EXPECT_EQ(current.FTUEState(), FTUEState::Locked);
        }
    }
}

TEST_F(Tutorial, TheBaseLessonsComeInTurnAndAGatePaidEarlyCompletesItsLessonAsItShows) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(StartWithDone(2));
    std::vector<std::string> shown;
    const auto note = [&] {
        if (!Message().empty() && (shown.empty() || shown.back() != Message())) {
            shown.push_back(Message());
        }
    };
    note();
    EXPECT_EQ(Current(), "ftue_drink") << Where();

    // One drink, then the pile and the crypt gate while the cow is still to be drained.
    EXPECT_TRUE(WalkTo(Game().Find("Game/Cows/Daisy")->Position(), 1.5f, trace)) << trace;
    for (int frame = 0; frame < 250 && Back().Count() == 0; ++frame) {
        Step();
    }
    ASSERT_TRUE(WaitForStep("ftue_drain")) << trace;
    note();
    EXPECT_TRUE(WalkTo({0.f, 0.f, 3.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({0.f, 0.f, 7.f}, 0.5f, trace)) << trace;  // through the pile
    ASSERT_GE(Back().Count(), 3) << trace;
    EXPECT_TRUE(WalkTo({5.f, 0.f, 7.f}, 0.5f, trace)) << trace;
    for (int frame = 0; frame < 150 && Sink("CryptGate").CurrentState() != UnlockableState::Unlocked;
         ++frame) {
        Step();
    }
    ASSERT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Current(), "ftue_drain") << trace;
    note();

    // Drained, the cow's lesson is done; the gate's, already paid, completes as it shows.
    EXPECT_TRUE(WalkTo(Game().Find("Game/Cows/Daisy")->Position(), 1.5f, trace)) << trace;
    for (int frame = 0; frame < 500 && SavedStep("ftue_drain") != "1"; frame += 10) {
        Step(10);
    }
    ASSERT_EQ(SavedStep("ftue_drain"), "1") << trace;
    ASSERT_TRUE(WaitForStep("ftue_gate")) << trace;
    EXPECT_EQ(SavedStep("ftue_gate"), "1") << "the open gate completes its step\n" << trace;
    EXPECT_EQ(Message(), "") << "a step done as it shows says nothing\n" << trace;
    ASSERT_TRUE(WaitForStep("ftue_well")) << trace;
    note();
    EXPECT_EQ(shown, (std::vector<std::string>{"Stand by the cow to drink its blood",
                                               "Drink until the cow is dry", "Fill the blood well"}))
        << trace;
}

TEST_F(Tutorial, TheBatTheCallTheOrbAndTheShopLessonsComeInTurnEachDoneByWhatItAsks) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(StartWithDone(6, {{"crypt_gate", 3}, {"blood_well", 6}}));
    std::vector<std::string> shown;
    const auto note = [&] {
        if (!Message().empty() && (shown.empty() || shown.back() != Message())) {
            shown.push_back(Message());
        }
    };
    ASSERT_TRUE(WaitForStep("ftue_bat")) << Where();
    note();

    // Both piles pay the roost; a cow other than the fresh one fills the back for the building's pad,
    // which makes the bat.
    Walk(0, 150, 1.3);
    ASSERT_EQ(Back().Count(), 5) << Where();
    EXPECT_TRUE(WalkTo({0.f, 0.f, -8.f}, 0.5f, trace)) << trace;
    for (int frame = 0; frame < 150 && Back().Count() > 0; ++frame) {
        Step();
    }
    EXPECT_TRUE(WalkTo({-5.f, 0.f, -2.5f}, 0.4f, trace)) << trace;
    EXPECT_TRUE(WalkTo({-5.f, 0.f, 2.f}, 0.4f, trace)) << trace;
    ASSERT_EQ(Back().Count(), 5) << trace;
    EXPECT_TRUE(WalkTo({0.f, 0.f, -8.f}, 0.5f, trace)) << trace;
    for (int frame = 0; frame < 150 && Sink("BatRoost").CurrentState() != UnlockableState::Unlocked;
         ++frame) {
        Step();
    }
    ASSERT_EQ(Sink("BatRoost").CurrentState(), UnlockableState::Unlocked) << trace;
    EXPECT_EQ(Current(), "ftue_bat") << "the open roost is not the bat\n" << trace;
    // Daisy, then Clover round the west of Bella: a bite of hers would spend her whistle now.
    EXPECT_TRUE(WalkTo(Game().Find("Game/Cows/Daisy")->Position(), 1.5f, trace)) << trace;
    for (int frame = 0; frame < 500 && Back().Count() < 5 && Get<Cow>("Game/Cows/Daisy").IsAlive(); ++frame) {
        Step();
    }
    EXPECT_TRUE(WalkTo({6.f, 0.f, -3.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({6.f, 0.f, 4.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo(Game().Find("Game/Cows/Clover")->Position(), 1.5f, trace)) << trace;
    for (int frame = 0; frame < 500 && Back().Count() < 5; ++frame) {
        Step();
    }
    ASSERT_EQ(Back().Count(), 5) << trace;
    EXPECT_TRUE(WalkTo({6.f, 0.f, 4.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({6.f, 0.f, -3.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({0.f, 0.f, -5.2f}, 0.3f, trace)) << trace;
    for (int frame = 0; frame < 150 && SavedStep("ftue_bat") != "1"; ++frame) {
        Step();
    }
    ASSERT_EQ(SavedStep("ftue_bat"), "1") << "no bat\n" << trace;
    ASSERT_TRUE(WaitForStep("ftue_call_bats")) << trace;
    note();

    // A bite of the fresh cow whistles; the vampire walks off at once so that no drink of hers is
    // counted for the orb's lesson.
    EXPECT_TRUE(WalkTo(Game().Find("Game/Cows/Bella")->Position(), 1.5f, trace)) << trace;
    for (int frame = 0; frame < 250 && SavedStep("ftue_call_bats") != "1"; ++frame) {
        Step();
    }
    ASSERT_EQ(SavedStep("ftue_call_bats"), "1") << "no whistle\n" << trace;
    EXPECT_TRUE(WalkTo({4.f, 0.f, 0.f}, 0.5f, trace)) << trace;
    ASSERT_TRUE(WaitForStep("ftue_orb")) << trace;
    note();

    // The bat harvests for the orb; three of its drops taken onto the back complete the lesson. The
    // way to the orb's pool goes round the south of the shop, whose circle would open its screen.
    int carried = Back().Count();
    for (int frame = 0; frame < static_cast<int>(90.0 / kFrame) && OrbStack().Count() < 3; ++frame) {
        Step();
    }
    ASSERT_GE(OrbStack().Count(), 3) << "the bat did not harvest\n" << Where();
    EXPECT_EQ(Back().Count(), carried) << "the back grew away from the orb\n" << Where();
    EXPECT_EQ(SavedStep("ftue_orb"), "0") << Where();
    EXPECT_TRUE(WalkTo({0.f, 0.f, -2.2f}, 0.4f, trace)) << trace;
    EXPECT_TRUE(WalkTo({2.f, 0.f, -12.8f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({9.5f, 0.f, -12.8f}, 0.5f, trace)) << trace;
    carried = Back().Count();  // the way passes the building's pad, which takes what it can
    EXPECT_TRUE(WalkTo({11.f, 0.f, -8.4f}, 0.4f, trace)) << trace;
    for (int frame = 0; frame < 150 && SavedStep("ftue_orb") != "1"; ++frame) {
        Step();
    }
    ASSERT_EQ(SavedStep("ftue_orb"), "1") << trace;
    EXPECT_GE(Back().Count(), carried + 3) << trace;
    EXPECT_TRUE(WalkTo({9.5f, 0.f, -12.8f}, 0.5f, trace)) << trace;
    ASSERT_TRUE(WaitForStep("ftue_shop")) << trace;
    note();

    // One purchase at the shop, once the bat has brought what the first tier costs.
    for (int frame = 0; frame < static_cast<int>(60.0 / kFrame) && Manager().Money() < 5; ++frame) {
        Step();
    }
    ASSERT_GE(Manager().Money(), 5) << "too poor for the vampire's first capacity tier\n" << trace;
    EXPECT_EQ(SavedStep("ftue_shop"), "0") << trace;
    const glm::vec3 shop = Game().Find("Game/Shop")->Position();
    for (int leg = 0; leg < 40 && !ShopShown(); ++leg) {
        WalkTo(shop, 2.f, trace, 0.5);
    }
    ASSERT_TRUE(ShopShown()) << trace;
    Tap("Game/UI/ShopScreen/VampirePage/Capacity/Buy");
    EXPECT_EQ(Saved("statTiers"), R"({"player_capacity":1})") << trace;
    EXPECT_EQ(SavedStep("ftue_shop"), "1") << "a purchase completes the lesson\n" << trace;
    Tap("Game/UI/ShopScreen/Close");
    EXPECT_FALSE(ShopShown());
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Open the roost and hatch a bat", "Bite a fresh cow to call your bats",
                         "Take the bats' blood from the orb", "Buy an upgrade at the shop"}))
        << trace;
}

TEST_F(Tutorial, TheFightAreaCompletesItsStepOnceAndClearingTheArenaCompletesTheBattle) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(StartWithDone(11));
    ASSERT_EQ(Current(), "ftue_arena") << Where();
    EXPECT_EQ(Message(), "Step through the gate into the arena");
    EXPECT_FALSE(WalkTo(Game().Find("Game/Base/BaseGate")->Position(), 0.2f, trace)) << trace;
    ASSERT_GT(Feet().z, 40.f) << "the base gate did not lead to the arena\n" << trace;

    EXPECT_TRUE(WalkTo({0.f, 0.f, 55.f}, 0.5f, trace)) << trace;
    EXPECT_EQ(SavedStep("ftue_arena"), "1") << trace;
    ASSERT_TRUE(WaitForStep("ftue_battle")) << trace;
    EXPECT_EQ(Message(), "Defeat every enemy in the arena");

    // Out of the fight area and in again: the arena step completes again, and the battle stays.
    EXPECT_TRUE(WalkTo({0.f, 0.f, 51.f}, 0.5f, trace)) << trace;
    EXPECT_TRUE(WalkTo({0.f, 0.f, 55.f}, 0.5f, trace)) << trace;
    Seconds(1.5);
    EXPECT_EQ(Current(), "ftue_battle") << trace;

    ASSERT_FALSE(LivingInTheArena().empty()) << "the level has enemies to fight";
    ASSERT_NO_FATAL_FAILURE(ClearTheArena(trace));
    Step();
    EXPECT_EQ(SavedStep("ftue_battle"), "1") << trace;
}

}  // namespace
}  // namespace scenario_test
