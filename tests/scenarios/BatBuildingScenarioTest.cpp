#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/Bat.h"
#include "characters/Cow.h"
#include "characters/IBatBase.h"
#include "core/GameplayEvents.h"
#include "scenarios/GameSceneFixture.h"
#include "unlockables/BloodOrb.h"

namespace scenario_test {
namespace {

// The bat base of the shipped game: the building the bat roost reveals, the blood orb, and the bats
// between them and the cows. At every frame the money is the blood that exists: on the back, on the
// orb's pile and in the air between them.
class BatBase : public GameScene {
protected:
    void SetUp() override {
        _poofing = GameplayEvents::VFXAction.Subscribe(
            [this](VFXType kind, glm::vec3) { poofs += kind == VFXType::poof; });
        GameScene::SetUp();
    }
    void TearDown() override {
        GameplayEvents::VFXAction.Unsubscribe(_poofing);
        GameScene::TearDown();
    }

    Utils::ISaveSystem& Store() {
        return _world->Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>(
            "the scenario");
    }
    // The sink chain paid, as a save of a player who paid it holds it, and a new start on that save.
    void OpenTheSinks() {
        const std::map<std::string, UnlockableState> open = {
            {"crypt_gate", UnlockableState::Unlocked},
            {"blood_well", UnlockableState::Unlocked},
            {"bat_roost", UnlockableState::Unlocked},
            {kBaseGateUnlockable, UnlockableState::Unlocked}};
        Store().SetValue("UnlockableStates", open, Utils::SaveMode::Force);
        Store().SetValue("crypt_gate_delivered", 3, Utils::SaveMode::Force);
        Store().SetValue("blood_well_delivered", 6, Utils::SaveMode::Force);
        Store().SetValue("bat_roost_delivered", 10, Utils::SaveMode::Force);
        StartGame();
    }

    std::string BuildingText() { return TextOf("Game/BatBuilding/Building/Tag/Canvas/Label"); }
    BloodOrb& Orb() { return Get<BloodOrb>("Game/BloodOrb"); }
    TransportableStorage& OrbStack() { return Get<TransportableStorage>("Game/BloodOrb/PickUpZone"); }
    int OrbInTheAir() { return Get<TransferTrigger>("Game/BloodOrb/PickUpZone").QueuedDropFlights(); }
    std::string OrbText() { return TextOf("Game/BloodOrb/Tag/Canvas/Label"); }
    std::vector<Bat*> Bats() {
        std::vector<Bat*> bats;
        Game().FindComponents(bats);
        return bats;
    }

    // Where the vampire is, what each side holds and what every bat does.
    std::string Line() {
        const glm::vec3 at = Feet();
        std::string line = "t " + std::to_string(_world->Clock().time).substr(0, 6) + "  at (" +
                           std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) +
                           ")  money " + std::to_string(Manager().Money()) + "  back " +
                           std::to_string(Back().Count()) + "  orb " + std::to_string(OrbStack().Count()) +
                           " air " + std::to_string(OrbInTheAir()) + "  building " + BuildingText();
        for (Bat* bat : Bats()) {
            const glm::vec3 p = bat->GetNode().Position();
            line += "  bat " + bat->StateName() + " (" + std::to_string(p.x).substr(0, 5) + ", " +
                    std::to_string(p.z).substr(0, 5) + ")";
        }
        return line + "\n";
    }
    // Steps `frames` frames, checking after each one that the money is the blood that exists.
    void Play(int frames, std::string& trace) {
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            if (trace.size() > kTraceKept) {
                trace.erase(0, trace.size() - kTraceKept / 2);  // the last few seconds tell what went wrong
            }
            trace += Line();
            if (buildingTexts.empty() || buildingTexts.back() != BuildingText()) {
                buildingTexts.push_back(BuildingText());
            }
            ASSERT_EQ(Manager().Money(), Back().Count() + OrbStack().Count() + OrbInTheAir())
                << "money is the blood on the back, on the orb and in the air between them\n"
                << trace;
        }
    }
    using GameScene::Walk;
    // One finger dragged towards (dx, dy) for `seconds`, as `Walk` does, with the money checked at
    // every frame.
    void Walk(int dx, int dy, double seconds, std::string& trace) {
        GameScene::Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540 + dx, 600 + dy) + "\n" +
                            std::to_string(seconds) + " up 0 " + At(540 + dx, 600 + dy),
                        "walk");
        Play(static_cast<int>((seconds + 0.1) / kFrame + 0.5), trace);
    }

    // Short drags towards a spot on the ground until the vampire stands within `reach` of it, as a
    // player steers by eye; the money is checked at every frame.
    void GoTo(float x, float z, float reach, std::string& trace) {
        for (int drag = 0; drag < 200; ++drag) {
            const glm::vec2 way = glm::vec2(x, z) - glm::vec2(Feet().x, Feet().z);
            const float distance = glm::length(way);
            if (distance < reach) {
                return;
            }
            const glm::vec2 pull = 150.f * way / distance;
            const double hold = std::clamp(distance / 8.f, 0.04f, 0.3f);
            GameScene::Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540 + pull.x, 600 + pull.y) +
                                "\n" + std::to_string(hold) + " up 0 " + At(540 + pull.x, 600 + pull.y),
                            "steer");
            ASSERT_NO_FATAL_FAILURE(Play(static_cast<int>(hold / kFrame) + 2, trace));
        }
        FAIL() << "never reached (" << x << ", " << z << ")\n" << trace;
    }
    // Steps until `done` holds, at most `seconds`, checking the money at every frame.
    template <class Done>
    void WaitFor(Done done, double seconds, const std::string& what, std::string& trace) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !done(); ++frame) {
            ASSERT_NO_FATAL_FAILURE(Play(1, trace));
        }
        ASSERT_TRUE(done()) << what << " within " << seconds << " s\n" << trace;
    }

    // The first bat, made as a player makes it: the north pile carried onto the building's pad.
    void MakeTheFirstBat(std::string& trace) {
        ASSERT_NO_FATAL_FAILURE(OpenTheSinks());
        ASSERT_NO_FATAL_FAILURE(Walk(0, 150, 1.3, trace));  // north, through the pile
        ASSERT_EQ(Back().Count(), 5) << trace;
        buildingTexts.clear();
        ASSERT_NO_FATAL_FAILURE(Walk(0, -150, 2.25, trace));  // south onto the building's pad
        ASSERT_NO_FATAL_FAILURE(WaitFor([&] { return !Bats().empty(); }, 2.0, "a bat", trace));
    }
    // Into the orb's pick-up pool, round the south of the shop (whose trigger would open its screen),
    // and back out of it once the back holds what came or is full.
    void TakeFromTheOrb(std::string& trace) {
        ASSERT_NO_FATAL_FAILURE(GoTo(2.f, -12.8f, 0.5f, trace));
        ASSERT_NO_FATAL_FAILURE(GoTo(9.5f, -12.8f, 0.5f, trace));
        ASSERT_NO_FATAL_FAILURE(GoTo(kPool.x, kPool.y, 0.4f, trace));
        ASSERT_NO_FATAL_FAILURE(
            WaitFor([&] { return OrbInTheAir() == 0 && (OrbStack().Count() == 0 || Back().Count() == 5); },
                    3.0, "the orb's items on the back", trace));
        ASSERT_NO_FATAL_FAILURE(GoTo(9.5f, -12.8f, 0.5f, trace));
        ASSERT_NO_FATAL_FAILURE(GoTo(2.f, -12.8f, 0.5f, trace));
    }

    static constexpr std::size_t kTraceKept = 60000;
    static constexpr glm::vec2 kPool{11.f, -8.4f};  // the orb's pick-up pool
    static constexpr glm::vec2 kPad{0.f, -5.2f};    // the building's pad, clear of the roost

    int poofs = 0;
    std::vector<std::string> buildingTexts;  // each new text the building's tag showed, in order
    engine::EventHandle _poofing;
};

TEST_F(BatBase, FiveItemsIntoTheBuildingMakeABatThatHarvestsForTheOrb) {
    std::string trace;
    ASSERT_FALSE(Game().Find("Game/BatBuilding/Building")->IsActiveInTree()) << "hidden behind the roost";
    ASSERT_NO_FATAL_FAILURE(MakeTheFirstBat(trace));
    // "5/5" is written and replaced within the same arrival; no frame shows it.
    EXPECT_EQ(buildingTexts, (std::vector<std::string>{"0/5", "1/5", "2/5", "3/5", "4/5", "0/8"})) << trace;
    ASSERT_EQ(Bats().size(), 1u) << trace;
    EXPECT_EQ(poofs, 1);
    EXPECT_EQ(Back().Count(), 0);
    EXPECT_EQ(Manager().Money(), 0) << "tier 0 of the next bat costs 8: nothing bought\n" << trace;
    EXPECT_EQ(Saved("bat_count"), "1");
    EXPECT_EQ(Saved("bat_cost"), "8");
    EXPECT_EQ(Saved("bat_progress"), "0");

    ASSERT_NO_FATAL_FAILURE(
        WaitFor([&] { return OrbStack().Count() == 1; }, 60.0, "the bat's first drop in the orb", trace));
    EXPECT_EQ(OrbText(), "1/20") << trace;
    EXPECT_EQ(Manager().Money(), 1) << trace;
    ASSERT_NO_FATAL_FAILURE(TakeFromTheOrb(trace));
    EXPECT_GE(Back().Count(), 1) << "the orb's trigger moved its blood to the back\n" << trace;
    EXPECT_EQ(Manager().Money(), Back().Count() + OrbStack().Count()) << "and the money stayed\n" << trace;
}

TEST_F(BatBase, ARestartKeepsTheBatTheBloodPaidTowardsTheNextOneAndThePile) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(MakeTheFirstBat(trace));
    // The west pile, then onto the pad: five of the eight the next bat costs.
    ASSERT_NO_FATAL_FAILURE(GoTo(-5.f, -2.5f, 0.4f, trace));
    ASSERT_NO_FATAL_FAILURE(GoTo(-5.f, 2.f, 0.4f, trace));
    ASSERT_EQ(Back().Count(), 5) << trace;
    ASSERT_NO_FATAL_FAILURE(GoTo(kPad.x, kPad.y, 0.3f, trace));
    ASSERT_NO_FATAL_FAILURE(WaitFor([&] { return BuildingText() == "5/8"; }, 2.0, "five paid", trace));
    ASSERT_NO_FATAL_FAILURE(GoTo(kPad.x, kPad.y + 3.f, 0.4f, trace));
    ASSERT_NO_FATAL_FAILURE(
        WaitFor([&] { return OrbStack().Count() >= 2; }, 90.0, "two drops in the orb", trace));
    const int pile = OrbStack().Count();

    StartGame();
    trace += "-- restart --\n" + Line();
    ASSERT_EQ(Bats().size(), 1u) << trace;
    EXPECT_EQ(BuildingText(), "5/8") << trace;
    EXPECT_EQ(OrbStack().Count(), pile) << "the pile once, not twice\n" << trace;
    EXPECT_EQ(OrbText(), std::to_string(pile) + "/20") << trace;
    EXPECT_EQ(Manager().Money(), pile) << "with its money\n" << trace;
    StartGame();
    trace += "-- restart --\n" + Line();
    EXPECT_EQ(OrbStack().Count(), pile) << "still the same pile\n" << trace;
    EXPECT_EQ(Manager().Money(), pile) << trace;
    ASSERT_NO_FATAL_FAILURE(WaitFor([&] { return Bats()[0]->State() == Bat::NPCState::DROP; }, 30.0,
                                    "the bat harvesting again", trace));

    // Three more from the orb make the second bat.
    ASSERT_NO_FATAL_FAILURE(
        WaitFor([&] { return OrbStack().Count() >= 3; }, 60.0, "three drops in the orb", trace));
    ASSERT_NO_FATAL_FAILURE(TakeFromTheOrb(trace));
    ASSERT_GE(Back().Count(), 3) << trace;
    ASSERT_NO_FATAL_FAILURE(GoTo(kPad.x, kPad.y, 0.3f, trace));
    ASSERT_NO_FATAL_FAILURE(WaitFor([&] { return Bats().size() == 2; }, 2.0, "the second bat", trace));
    EXPECT_EQ(Saved("bat_count"), "2") << trace;
}

TEST_F(BatBase, AFullOrbRestsTheBatsUntilThePlayerTakesFromIt) {
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(MakeTheFirstBat(trace));
    ASSERT_NO_FATAL_FAILURE(GoTo(kPad.x, kPad.y + 3.f, 0.4f, trace));
    ASSERT_NO_FATAL_FAILURE(WaitFor([&] { return Orb().IsGridFull(); }, 400.0, "a full orb", trace));
    EXPECT_EQ(OrbText(), "20/20") << trace;
    ASSERT_NO_FATAL_FAILURE(WaitFor(
        [&] {
            const std::vector<Bat*> bats = Bats();
            return std::all_of(bats.begin(), bats.end(),
                               [](const Bat* bat) { return bat->State() == Bat::NPCState::REST; });
        },
        30.0, "every bat resting", trace));
    const int money = Manager().Money();
    for (int frame = 0; frame < static_cast<int>(5.0 / kFrame); ++frame) {
        ASSERT_NO_FATAL_FAILURE(Play(1, trace));
        ASSERT_EQ(Manager().Money(), money) << "a full orb takes nothing\n" << trace;
        ASSERT_EQ(Bats()[0]->State(), Bat::NPCState::REST) << trace;
    }

    ASSERT_NO_FATAL_FAILURE(TakeFromTheOrb(trace));
    EXPECT_EQ(OrbStack().Count(), 15) << "the back took five\n" << trace;
    ASSERT_NO_FATAL_FAILURE(
        WaitFor([&] { return OrbStack().Count() > 15; }, 60.0, "deliveries again", trace));
}

}  // namespace
}  // namespace scenario_test
