#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/Bat.h"
#include "core/GameplayEvents.h"
#include "items/TransferTrigger.h"
#include "level/TeleportGate.h"
#include "player/Vampire.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

using NPCState = Bat::NPCState;

// A player with two bats takes them through the base's gate into the arena and home again through the
// arena's gate. At every frame the money is the blood that exists: on the back, on the orb's pile and
// in the air to it.
class BatGates : public GameScene {
protected:
    void SetUp() override {
        _exiting = GameplayEvents::PortalExitAction.Subscribe([this] { ++exits; });
        GameScene::SetUp();
    }
    void TearDown() override {
        GameplayEvents::PortalExitAction.Unsubscribe(_exiting);
        GameScene::TearDown();
    }

    Utils::ISaveSystem& Store() {
        return _world->Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>(
            "the scenario");
    }
    // A save of a player who opened the bat roost and owns two bats, and a new start on it.
    void StartWithTwoBats() {
        const std::map<std::string, UnlockableState> open = {
            {"crypt_gate", UnlockableState::Unlocked},
            {"blood_well", UnlockableState::Unlocked},
            {"bat_roost", UnlockableState::Unlocked},
            {kBaseGateUnlockable, UnlockableState::Unlocked}};
        Store().SetValue("UnlockableStates", open, Utils::SaveMode::Force);
        Store().SetValue("bat_count", 2, Utils::SaveMode::Force);
        StartGame();
    }

    std::vector<Bat*> Bats() {
        std::vector<Bat*> bats;
        Game().FindComponents(bats);
        return bats;
    }
    TeleportGate& ArenaGate() {
        std::vector<TeleportGate*> gates;
        Game().FindComponents(gates);
        const auto arena = std::find_if(gates.begin(), gates.end(), [](const TeleportGate* gate) {
            return gate->PortalType() == PortalType::ARENA;
        });
        if (arena == gates.end()) {
            throw std::runtime_error("the level has no gate home");
        }
        return **arena;
    }
    TeleportGate& BaseGate() { return Get<TeleportGate>("Game/Base/BaseGate"); }
    glm::vec3 Arrival(TeleportGate& gate) { return gate.SpawnPoint()->Position(); }
    ::Vampire& TheVampire() { return Get<::Vampire>("Game/Vampire/Unit"); }
    TransportableStorage& OrbStack() { return Get<TransportableStorage>("Game/BloodOrb/PickUpZone"); }
    int OrbInTheAir() { return Get<TransferTrigger>("Game/BloodOrb/PickUpZone").QueuedDropFlights(); }
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }

    std::string Trace() {
        const glm::vec3 at = Feet();
        std::string line = "t " + std::to_string(_world->Clock().time).substr(0, 6) + "  at (" +
                           std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) +
                           ")  money " + std::to_string(Manager().Money()) + "  back " +
                           std::to_string(Back().Count()) + "  orb " + std::to_string(OrbStack().Count()) +
                           " air " + std::to_string(OrbInTheAir());
        for (Bat* bat : Bats()) {
            const glm::vec3 p = bat->GetNode().Position();
            line += "  bat " + bat->StateName() + " (" + std::to_string(p.x).substr(0, 5) + ", " +
                    std::to_string(p.z).substr(0, 5) + ")";
        }
        return line + "\n";
    }
    // Steps, checking after each frame that the money is the blood that exists; it stops at once when
    // a gate has moved the vampire, so that what the move did can be seen.
    void Play(int frames) {
        const int before = exits;
        for (int frame = 0; frame < frames && exits == before; ++frame) {
            Step();
            trace += Trace();
            ASSERT_EQ(Manager().Money(), Back().Count() + OrbStack().Count() + OrbInTheAir())
                << "money is the blood on the back, on the orb and in the air to it\n"
                << trace;
        }
    }
    void PlaySeconds(double seconds) { Play(static_cast<int>(seconds / kFrame + 0.5)); }
    // Short drags towards a spot until the vampire stands within `reach` of it, or it is carried away
    // (a gate); false when it never gets there.
    bool GoTo(const glm::vec3& spot, float reach) {
        for (int drag = 0; drag < 200; ++drag) {
            const glm::vec2 way = glm::vec2(spot.x, spot.z) - glm::vec2(Feet().x, Feet().z);
            const float distance = glm::length(way);
            if (distance < reach) {
                return true;
            }
            if (distance > 25.f) {
                return false;  // a gate took it elsewhere
            }
            const glm::vec2 pull = 150.f * way / distance;
            const double hold = std::clamp(distance / 8.f, 0.04f, 0.3f);
            GameScene::Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(540 + pull.x, 600 + pull.y) +
                                "\n" + std::to_string(hold) + " up 0 " + At(540 + pull.x, 600 + pull.y),
                            "steer");
            Play(static_cast<int>(hold / kFrame) + 2);
            if (HasFatalFailure()) {
                return false;
            }
        }
        return false;
    }
    // Into a gate's trigger and one frame on; true once the vampire stands at `arrival`.
    bool GoThrough(TeleportGate& gate, const glm::vec3& arrival) {
        const int before = exits;
        GoTo(gate.GetNode().Position(), 0.5f);
        Play(exits == before ? 2 : 1);
        return Flat(Feet(), arrival) < 1.f;
    }

    std::string trace;
    int exits = 0;
    engine::EventHandle _exiting;
};

TEST_F(BatGates, TwoBatsGoThroughTheGatesWithTheVampireAndComeHomeToHarvest) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoBats());
    ASSERT_EQ(Bats().size(), 2u);
    const glm::vec3 start = Feet();
    PlaySeconds(1.0);

    // Out through the base's gate: everyone stands at the arena's arrival, the bats idle.
    const glm::vec3 arena = Arrival(ArenaGate());
    ASSERT_TRUE(GoThrough(BaseGate(), arena)) << trace;
    const double out = _world->Clock().time;
    for (Bat* bat : Bats()) {
        EXPECT_EQ(bat->State(), NPCState::IDLE) << trace;
        EXPECT_LT(Flat(bat->GetNode().Position(), arena), 1.f) << trace;
    }
    PlaySeconds(1.5);
    for (Bat* bat : Bats()) {
        EXPECT_EQ(bat->LeadMecha(), &TheVampire()) << "the bats follow the vampire in the arena\n" << trace;
    }
    ASSERT_FALSE(HasFailure());

    // Home through the arena's gate: the vampire at the base gate's arrival, the bats where it started,
    // back at work.
    ASSERT_TRUE(GoThrough(ArenaGate(), Arrival(BaseGate()))) << trace;
    Play(1);
    for (Bat* bat : Bats()) {
        // Home is INSIDE_BASE, which sends a bat that has a cow on to it at its first step.
        EXPECT_TRUE(bat->State() == NPCState::INSIDE_BASE || bat->State() == NPCState::COLLECT)
            << bat->StateName() << "\n"
            << trace;
        EXPECT_LT(Flat(bat->GetNode().Position(), start), 1.f) << trace;
    }

    // Straight back into the base's gate, used less than five seconds ago: it does nothing, and the
    // vampire still walks.
    ASSERT_LT(_world->Clock().time - out, TeleportGate::kDefaultTimer - 1.0) << "too slow to try it\n"
                                                                             << trace;
    GoTo(BaseGate().GetNode().Position(), 0.5f);
    Play(5);
    EXPECT_LT(Flat(Feet(), BaseGate().GetNode().Position()), 1.f) << "a shut gate sends nobody\n" << trace;
    EXPECT_LT(_world->Clock().time - out, TeleportGate::kDefaultTimer) << trace;
    EXPECT_TRUE(GoTo(Arrival(BaseGate()), 0.5f)) << "the vampire still walks\n" << trace;

    bool harvesting = false;
    for (int frame = 0; frame < 250 && !harvesting; ++frame) {
        Play(1);
        const std::vector<Bat*> bats = Bats();
        harvesting = std::all_of(bats.begin(), bats.end(), [](Bat* bat) {
            return bat->State() == NPCState::COLLECT || bat->State() == NPCState::DROP;
        });
    }
    EXPECT_TRUE(harvesting) << "the bats harvest again at home\n" << trace;
}

}  // namespace
}  // namespace scenario_test
