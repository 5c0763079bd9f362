/*
 * Drives the shop's orb slots with scripted touches and checks what follows in the game. The
 * fixture walks the vampire to the shop, drags icons between slots by pixel position and reads the
 * result back as short strings: an icon's slot, the active orbs, the inventory row. One test
 * follows these through accepted and refused drops and a restart; the other uses projectile pools
 * and a foe's lost health to tell which orb fired. The shop has to be open before a drag.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "player/Vampire.h"
#include "presentation/Pool.h"
#include "progression/AbilityController.h"
#include "progression/Orb.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The orb slots on the shop's vampire page, the inventory row on the game screen and the vampire's
// orbs, played through touches.
class OrbSlotsVisit : public GameScene {
protected:
    static constexpr const char* kSlots = "Game/UI/ShopScreen/VampirePage/OrbSlots";
    static constexpr float kRunSpeed = 5.5f;  // about what a drag of 150 pixels gives

    bool ShopShown() { return Game().Find("Game/UI/ShopScreen")->IsActiveInTree(); }
    // Aims afresh on each of at most six legs, so a bent path is corrected. Giving up is silent,
    // so the caller has to check where the vampire ended. With 13 m to go and `near` 2, a leg
    // lasts (13 - 2) / 5.5 = 2 s; the 0.2 s floor keeps the last strokes from becoming too short.
    void WalkTowards(float x, float z, float near) {
        for (int leg = 0; leg < 6; ++leg) {
            const glm::vec2 to = glm::vec2(x, z) - glm::vec2(Feet().x, Feet().z);
            const float distance = glm::length(to);
            if (distance < near || ShopShown()) {
                return;
            }
            const glm::vec2 drag = to / distance * 150.f;
            Walk(static_cast<int>(drag.x), static_cast<int>(drag.y),
                 std::max(0.2f, (distance - near) / kRunSpeed));
        }
    }
    void OpenTheShop() {
        const glm::vec3 shop = Game().Find("Game/Shop")->Position();
        WalkTowards(shop.x, shop.z, 2.f);
        // The walk can end before the screen shows, so up to 200 more frames are allowed for it.
        for (int frame = 0; frame < 200 && !ShopShown(); ++frame) {
            Step();
        }
        // A fatal assertion leaves only this helper, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ShopShown()) << "the shop never opened";
    }
    // Where a widget shows, in the pixels of the fixture's screen.
    glm::vec2 PointOf(const std::string& path) {
        // Widget rectangles are in the run's pixels and touches in the fixture's: a centre at x
        // 270 on a run 540 wide becomes 540 on a fixture screen 1080 wide.
        const glm::vec2 run(engine::Screen::Width(), engine::Screen::Height());
        return Get<engine::RectTransform>(path).ScreenRect().Center() * _screen / run;
    }
    static std::string Text(glm::vec2 at) { return std::to_string(at.x) + " " + std::to_string(at.y); }
    // A finger on the icon, dragged in three moves to `to` (fixture pixels) and lifted there.
    void DragTo(const std::string& icon, glm::vec2 to) {
        const glm::vec2 from = PointOf(std::string(kSlots) + "/" + icon);
        Play("0 down 0 " + Text(from) + "\n0.05 move 0 " + Text(glm::mix(from, to, 0.3f)) + "\n0.1 move 0 " +
                 Text(glm::mix(from, to, 0.7f)) + "\n0.15 move 0 " + Text(to) + "\n0.2 up 0 " + Text(to),
             "drag " + icon);
        // Runs past the lift at 0.2 s, so the drop has been handled before anything is checked.
        Seconds(0.3);
    }
    void DragOnto(const std::string& icon, const std::string& slot) {
        DragTo(icon, PointOf(std::string(kSlots) + "/" + slot));
    }
    // An icon's slot is its parent node, so the slot is found by trying the icon's path under each
    // of the seven.
    std::string ParentOf(const std::string& orb) {
        for (const char* slot :
             {"Active1", "Active2", "Active3", "Reserve1", "Reserve2", "Reserve3", "Reserve4"}) {
            if (Game().Find(std::string(kSlots) + "/" + slot + "/" + orb)) {
                return slot;
            }
        }
        return "nowhere";
    }
    void Close() {
        const glm::vec2 at = PointOf("Game/UI/ShopScreen/Close");
        Play("0 down 0 " + Text(at) + "\n0.05 up 0 " + Text(at), "close");
        Seconds(0.15);
    }
    AbilityController& Abilities() { return Get<AbilityController>("Game/Vampire/Unit"); }
    std::string Active() {
        std::string names;
        for (const engine::Ref<Orb>& orb : Abilities().ActiveOrbs()) {
            names += (names.empty() ? "" : " ") + orb->GetNode().Name();
        }
        return names;
    }
    // A disabled icon reads as "-", so an empty row is "- - - -".
    std::string Row() {
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            const auto& icon = Get<engine::Image>("Game/UI/GameScreen/OrbRow/Icon" + std::to_string(i));
            shown += (i ? " " : "") + (icon.IsEnabled() ? icon.sprite : std::string("-"));
        }
        return shown;
    }
    Pool& PoolOf(const std::string& orb) { return *Get<Orb>("Game/Vampire/Unit/" + orb).ProjectilePool(); }
};

TEST_F(OrbSlotsVisit, DraggedOrbsSwitchOnAndOffAreListedInTheRowAndTheRowOutlivesARestart) {
    EXPECT_EQ(Active(), "DefaultOrb") << "the default orb's icon sits in an active slot";
    // The default orb is active yet has no place in the row.
    EXPECT_EQ(Row(), "- - - -");
    ASSERT_NO_FATAL_FAILURE(OpenTheShop());

    DragOnto("Reserve2/Fire", "Active2");
    EXPECT_EQ(ParentOf("Fire"), "Active2");
    EXPECT_EQ(Active(), "DefaultOrb FireOrb");
    EXPECT_EQ(Saved("inventory"), R"([{"path":"Orbs/Items/Fire"}])");

    DragOnto("Active1/Default", "Reserve4");
    EXPECT_EQ(ParentOf("Default"), "Reserve4");
    EXPECT_EQ(Active(), "FireOrb");

    // Measured before the drag, because the refused icon must return to exactly this point.
    const glm::vec2 ice = PointOf(std::string(kSlots) + "/Reserve3/Ice");
    DragOnto("Reserve3/Ice", "Active2");  // taken by the fire orb
    EXPECT_EQ(ParentOf("Ice"), "Reserve3");
    EXPECT_EQ(PointOf(std::string(kSlots) + "/Reserve3/Ice"), ice) << "put back where it was";
    DragTo("Active2/Fire", {540.f, 1500.f});  // let go over nothing that takes it
    EXPECT_EQ(ParentOf("Fire"), "Active2");
    EXPECT_EQ(Active(), "FireOrb");

    Close();
    EXPECT_EQ(Row(), "Orbs/Icons/Fire - - -");

    StartGame();
    EXPECT_EQ(Row(), "Orbs/Icons/Fire - - -") << "the inventory is saved";
    EXPECT_EQ(Active(), "DefaultOrb") << "the active orbs come from where the icons sit in the scene";
    EXPECT_EQ(ParentOf("Fire"), "Reserve2");
}

TEST_F(OrbSlotsVisit, OnlyTheActiveOrbFiresAndOnlyAtAFoeInRange) {
    ASSERT_NO_FATAL_FAILURE(OpenTheShop());
    DragOnto("Reserve2/Fire", "Active2");
    DragOnto("Active1/Default", "Reserve4");
    Close();
    ASSERT_EQ(Active(), "FireOrb");
    Seconds(2.0);
    for (const char* orb : {"DefaultOrb", "VampiricOrb", "FireOrb", "IceOrb"}) {
        EXPECT_EQ(PoolOf(orb).IdleCount(), 4u) << orb << ": no foe, no shot";
    }

    // A foe of the enemy team 3 m ahead of the vampire.
    auto settings = std::make_shared<CharacterSettings>();
    settings->MaxHp = 1000;
    settings->AttackRate = 1.f;
    engine::Node& foe = Game().CreateNode("Foe");
    // Kept inactive until its collider, health and team are set, so the foe never takes part half
    // built.
    foe.SetActive(false);
    foe.SetTag(CharacterBehaviour::UNIT_TAG);
    foe.SetLayer(9);
    foe.SetPosition(Feet() + glm::vec3(0.f, 0.f, 3.f));
    auto& body = foe.AddComponent<engine::CapsuleCollider>();
    body.SetCenter({0.f, 1.f, 0.f});
    HealthSystem& health = foe.AddComponent<HealthSystem>();
    foe.AddComponent<CharacterBehaviour>().SetUp(engine::AssetRef<CharacterSettings>("Test/Foe", settings),
                                                 health, TeamType::EnemyTeam, TargetType::Secondary);
    foe.SetActive(true);
    Seconds(3.0);
    // The 1000 must match MaxHp above, which is high enough to leave room for many hits.
    const int lost = 1000 - health.CurrentHp();
    EXPECT_GT(lost, 0) << "no fire shot hit the foe";
    // Each hit is the fire bullet's own 3 and the vampire's bonus.
    const int hit = 3 + Get<Vampire>("Game/Vampire/Unit").BonusDamage();
    // With a bonus of 2 a hit is 5, so 15 lost passes and 13 would mean damage from something
    // else.
    EXPECT_EQ(lost % hit, 0) << lost << " lost in hits of " << hit;
    // The logged text runs the two numbers together: a bonus of 2 gives "Bonus Damage32".
    EXPECT_TRUE(_quiet.capture.Contains("Bonus Damage3" + std::to_string(hit - 3)));
    EXPECT_EQ(PoolOf("DefaultOrb").IdleCount(), 4u);
    EXPECT_EQ(PoolOf("IceOrb").IdleCount(), 4u);
    Game().GetWorld().Destroy(foe);
}

}  // namespace
}  // namespace scenario_test
