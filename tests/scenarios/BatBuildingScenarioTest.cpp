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
#include "unlockables/BatBuilding.h"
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
        const std::map<std::string, UnlockableState> open = {{"crypt_gate", UnlockableState::Unlocked},
                                                             {"blood_well", UnlockableState::Unlocked},
                                                             {"bat_roost", UnlockableState::Unlocked}};
        Store().SetValue("UnlockableStates", open, Utils::SaveMode::Force);
        Store().SetValue("crypt_gate_delivered", 3, Utils::SaveMode::Force);
        Store().SetValue("blood_well_delivered", 6, Utils::SaveMode::Force);
        Store().SetValue("bat_roost_delivered", 10, Utils::SaveMode::Force);
        StartGame();
    }

    BatBuilding& Building() { return Get<BatBuilding>("Game/BatBuilding/Building"); }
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

    int poofs = 0;
    std::vector<std::string> buildingTexts;  // each new text the building's tag showed, in order
    engine::EventHandle _poofing;
};

TEST_F(BatBase, FiveItemsIntoTheBuildingMakeABatThatHarvestsForTheOrb) {
    std::string trace;
    ASSERT_FALSE(Game().Find("Game/BatBuilding/Building")->IsActiveInTree()) << "hidden behind the roost";
    ASSERT_NO_FATAL_FAILURE(OpenTheSinks());
    ASSERT_TRUE(Game().Find("Game/BatBuilding/Building")->IsActiveInTree()) << "the open roost shows it";
    EXPECT_EQ(BuildingText(), "0/5");
    EXPECT_EQ(OrbText(), "0/20");
    EXPECT_TRUE(Bats().empty());

    ASSERT_NO_FATAL_FAILURE(Walk(0, 150, 1.3, trace));  // north, through the pile
    trace += Line();
    ASSERT_EQ(Back().Count(), 5) << trace;
    buildingTexts.clear();
    ASSERT_NO_FATAL_FAILURE(Walk(0, -150, 2.25, trace));  // south onto the building's pad
    for (int frame = 0; frame < 100 && Bats().empty(); ++frame) {
        ASSERT_NO_FATAL_FAILURE(Play(1, trace));
    }
    // "5/5" is written and replaced within the same arrival; no frame shows it.
    EXPECT_EQ(buildingTexts, (std::vector<std::string>{"0/5", "1/5", "2/5", "3/5", "4/5", "0/8"})) << trace;
    ASSERT_EQ(Bats().size(), 1u) << trace;
    EXPECT_EQ(poofs, 1);
    EXPECT_EQ(Back().Count(), 0);
    EXPECT_EQ(Saved("bat_count"), "1");
    EXPECT_EQ(Saved("bat_cost"), "8");
    EXPECT_EQ(Saved("bat_progress"), "0");
}

}  // namespace
}  // namespace scenario_test
