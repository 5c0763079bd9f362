/*
 * Checks how the ability controller switches orbs on and off, builds their round pools, chooses
 * which orb fires and keeps its saved skill counter. The fixture puts a shooter, the controller
 * and four child orbs on one node; item events sent through GameplayEvents change the controller's
 * active list, which is read back as node names. Fired rounds are counted among the scene's roots.
 * Tests that announce or shoot take a world step first, so that the controller has started and its
 * pools exist.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/save/SaveFixture.h"
#include "OrbsFixture.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/testing/TestWorld.h"
#include "presentation/Pool.h"
#include "progression/AbilityController.h"
#include "progression/DefaultOrb.h"

namespace {

using engine::Node;
using Ostravine::Lite::Utils::SaveSystemJson;

// The vampire with orbs of types Default, Fire, Fire and Ice (in that order), each firing its own
// round template at a target 10 m ahead, and the four orb items.
class Abilities : public save_test::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        orbs_test::RegisterOrbTypes();
        orbs_test::WriteOrbItems(assets);
        Node& targetNode = world.CreateNode("Target");
        targetNode.SetPosition({0.f, 0.f, 10.f});
        auto& target = targetNode.AddComponent<CharacterBehaviour>();
        auto& shooter = vampire.AddComponent<CharacterBehaviour>();
        shooter.SetCurrentTarget(&target);
        const std::pair<OrbType, const char*> carried[] = {{OrbType::Default, "DefaultRound"},
                                                           {OrbType::Fire, "FireRound"},
                                                           {OrbType::Fire, "SecondFireRound"},
                                                           {OrbType::Ice, "IceRound"}};
        std::vector<engine::Ref<Orb>> list;
        for (const auto& [type, round] : carried) {
            // The round template and the orb's node share one name, so the same string identifies
            // an orb in Active() and its rounds in RoundsOut().
            assets.Write(std::string("Projectiles/") + round, orbs_test::RoundTemplate(round));
            auto& orb = vampire.CreateChild(round).AddComponent<DefaultOrb>();
            orb.SetUp(shooter, type, orb.GetNode(), engine::TemplateRef(std::string("Projectiles/") + round),
                      1);
            orbs.push_back(&orb);
            list.emplace_back(orb);
        }
        // Handed over before the first step, because that step is when the pools are built from
        // this list.
        controller.SetOrbs(list);
    }
    void TearDown() override {
        // Each test writes its own files under the same asset names, so templates cached by one
        // test must not be served to the next.
        engine::ClearAssetCache();
        SaveFixture::TearDown();
    }

    static void Announce(const char* change, const std::string& type) {
        const engine::AssetRef<OrbItemData> item = orbs_test::OrbItemAsset(type);
        // Compared as a std::string because == on two char pointers would compare addresses.
        // Anything other than "add" counts as a removal.
        if (std::string(change) == "add") {
            GameplayEvents::SendAddOrbItemAction(item.Get());
        } else {
            GameplayEvents::SendRemoveOrbItemAction(item.Get());
        }
    }
    std::vector<std::string> Active() const {
        std::vector<std::string> names;
        for (const engine::Ref<Orb>& orb : controller.ActiveOrbs()) {
            names.push_back(orb->GetNode().Name());
        }
        return names;
    }
    // Rounds out of `orb`'s pool: detached from it, they are roots named like its template's root.
    std::size_t RoundsOut(const char* name) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < world.GetScene().RootCount(); ++i) {
            // The comparison yields 0 or 1. Idle rounds are children of the vampire and not roots,
            // so they are left out.
            out += world.GetScene().RootAt(i).Name() == name;
        }
        return out;
    }

    content_test::TempAssets assets;
    engine::testing::TestWorld world;
    Node& vampire = world.CreateNode("Vampire");
    AbilityController& controller = vampire.AddComponent<AbilityController>();
    // Plain pointers in the order carried; the orbs themselves belong to their nodes in `world`.
    std::vector<DefaultOrb*> orbs;
};

struct AnnouncementCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::vector<std::pair<const char*, const char*>> announced;  // ("add" | "remove", orb type)
    // Node names in the order the orbs were switched on, not the order they are carried.
    std::vector<std::string> active;
};

class Announcements : public Abilities, public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(Announcements, SwitchTheLastCarriedOrbOfTheTypeOnOnceOrOff) {
    world.Step();
    for (const auto& [change, type] : GetParam().announced) {
        Announce(change, type);
    }
    EXPECT_EQ(Active(), GetParam().active);
}

// Two orbs carry Fire, and the later one, SecondFireRound, is the one that answers. In the last
// case the list goes from Fire, Ice to Ice alone and then to Ice, Fire, so an orb added again does
// not get its old place back. No carried orb has the type Vampiric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Announcements,
    ::testing::Values(
        AnnouncementCase{
            "TheSameTypeTwiceIsActiveOnce", {{"add", "Fire"}, {"add", "Fire"}}, {"SecondFireRound"}},
        AnnouncementCase{
            "InTheOrderSwitchedOn", {{"add", "Ice"}, {"add", "Default"}}, {"IceRound", "DefaultRound"}},
        AnnouncementCase{"RemovingATypeNotActiveChangesNothing",
                         {{"add", "Fire"}, {"remove", "Ice"}, {"remove", "Vampiric"}},
                         {"SecondFireRound"}},
        AnnouncementCase{"ATypeNoOrbHasIsIgnored", {{"add", "Vampiric"}, {"add", "Ice"}}, {"IceRound"}},
        AnnouncementCase{"RemovedAndAddedAgainGoesLast",
                         {{"add", "Fire"}, {"add", "Ice"}, {"remove", "Fire"}, {"add", "Fire"}},
                         {"IceRound", "SecondFireRound"}}),
    [](const ::testing::TestParamInfo<AnnouncementCase>& info) { return std::string(info.param.name); });

TEST_F(Abilities, AnInactiveControllerHearsNoAnnouncements) {
    world.Step();
    vampire.SetActive(false);
    Announce("add", "Fire");
    // The controller is on again before the list is read, so an empty list means the announcement
    // was missed and not merely put off.
    vampire.SetActive(true);
    EXPECT_TRUE(Active().empty());
}

TEST_F(Abilities, PoolsAreBuiltFromTheLastOrbToTheFirstUnderTheControllerAndAnEmptyEntryIsNamed) {
    std::vector<engine::Ref<Orb>> list(orbs.begin(), orbs.end());
    // The list now has five entries with the gap at index 1, the number the error must give. The
    // four real orbs must still get their pools.
    list.insert(list.begin() + 1, nullptr);
    controller.SetOrbs(list);
    // Must exist before the step, since the error is logged while the pools are being built.
    engine::LogCapture log;
    world.Step();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "AbilityController on node 'Vampire': field _orbs, entry 1"));
    for (DefaultOrb* orb : orbs) {
        ASSERT_NE(orb->ProjectilePool(), nullptr);
        EXPECT_EQ(orb->ProjectilePool()->DefaultParent(), &vampire);
    }
    // The four orbs' nodes come first, then one idle round of each, the last orb's first.
    ASSERT_EQ(vampire.ChildCount(), 8u);
    // Children 0 to 3 are the orbs and 4 to 7 the idle rounds. Building from the last orb to the
    // first puts Ice at 4 and Default at 7.
    EXPECT_EQ(vampire.ChildAt(4).Name(), "IceRound");
    EXPECT_EQ(vampire.ChildAt(7).Name(), "DefaultRound");
}

TEST_F(Abilities, EachOfTwoActiveOrbsFiresAboutHalfTheTicksAndNoneActiveFiresNothing) {
    world.Step();
    controller.Shoot();
    EXPECT_EQ(RoundsOut("IceRound") + RoundsOut("SecondFireRound") + RoundsOut("DefaultRound"), 0u);

    Announce("add", "Fire");
    Announce("add", "Ice");
    // A fixed seed makes the choice of orbs the same on every run, so the count below cannot fail
    // by chance now and then.
    engine::Random::Seed(11);
    // For 400 even choices the standard deviation is the square root of 400 × 0.25, which is 10,
    // so the tolerance of 40 accepts 160 to 240 fire rounds.
    constexpr int kTicks = 400;
    for (int i = 0; i < kTicks; ++i) {
        controller.Shoot();
    }
    // The world is not stepped while shooting, so no round flies on or returns to its pool, and
    // each tick's round is still out to be counted.
    const std::size_t fire = RoundsOut("SecondFireRound");
    const std::size_t ice = RoundsOut("IceRound");
    EXPECT_EQ(fire + ice, std::size_t(kTicks));
    // Four standard deviations of a fair coin over 400 tosses.
    EXPECT_NEAR(double(fire), kTicks / 2.0, 40.0);
    EXPECT_EQ(RoundsOut("FireRound") + RoundsOut("DefaultRound"), 0u);
}

TEST_F(Abilities, TheSkillCounterStartsAtOneAndEachAddedOrbIsSavedAtOnce) {
    SaveSystemJson store{"SaveData"};
    Load(store);
    controller.Construct(store);
    EXPECT_EQ(controller.SkillIndex(), 1);
    controller.AddOrb();
    controller.AddOrb();
    // Saving goes through a writer that may still be busy; reading the file before it is done
    // could find an older value. Two additions take the counter from 1 to 3, with no separate save
    // call.
    store.WaitForWriter();
    EXPECT_EQ(Member("SaveData", AbilityController::ID), "3");
}

TEST_F(Abilities, ASavedSkillCounterThatIsNoWholeNumberIsNamedAndOneIsUsed) {
    // A string, a fraction, an array, and 2 to the power of 32, which is a whole number but too
    // large for a 32-bit int and would turn into 0 if merely cut down.
    for (const char* bad : {R"("three")", "2.5", "[]", "4294967296"}) {
        SaveSystemJson store{"SaveData"};
        Load(store);
        store.SetValueText(AbilityController::ID, bad);
        engine::LogCapture log;
        controller.Construct(store);
        EXPECT_EQ(controller.SkillIndex(), 1) << bad;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("\"skill_index\" is ") + bad)) << bad;
    }
    SaveSystemJson store{"SaveData"};
    Load(store);
    // The counterpart to the bad values: a proper whole number is taken as it stands, so the
    // fallback to 1 does not hide good data.
    store.SetValueText(AbilityController::ID, "7");
    controller.Construct(store);
    EXPECT_EQ(controller.SkillIndex(), 7);
}

}  // namespace
