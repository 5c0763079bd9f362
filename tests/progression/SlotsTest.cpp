#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../engine/ui/UiFixture.h"
#include "OrbsFixture.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "progression/DragHandeler.h"
#include "progression/IHasChanged.h"
#include "progression/Slot.h"

namespace {

using engine::Node;
using engine::testing::UiFixture;
using ::testing::ElementsAreArray;

class SlotsChanged : public engine::Component, public IHasChanged {
public:
    void HasChanged() override { ++changes; }
    int changes = 0;
};

// Canvas units of the slot centres along the screen's middle row.
constexpr glm::vec2 kActive1{240.f, 960.f};
constexpr glm::vec2 kActive2{440.f, 960.f};
constexpr glm::vec2 kReserve1{640.f, 960.f};
constexpr glm::vec2 kReserve2{840.f, 960.f};
constexpr glm::vec2 kNowhere{540.f, 1700.f};

// The slots screen: two active and two reserve slots, the default orb in the first active one and
// the fire orb in the first reserve one. Every announcement is written down.
class SlotsScreen : public ::testing::Test {
protected:
    SlotsScreen() {
        orbs_test::RegisterOrbTypes();
        orbs_test::WriteOrbItems(assets);
        Node& canvas = ui.AddCanvas("Slots");
        changed = &canvas.AddComponent<SlotsChanged>();
        Node& active1 = AddSlot(canvas, "Active1", kActive1, true);
        AddSlot(canvas, "Active2", kActive2, true);
        Node& reserve1 = AddSlot(canvas, "Reserve1", kReserve1, false);
        AddSlot(canvas, "Reserve2", kReserve2, false);
        defaultIcon = &AddIcon(active1, "Default");
        fireIcon = &AddIcon(reserve1, "Fire");
        _listening = {GameplayEvents::AddOrbItemAction.Subscribe(
                          [this](const OrbItemData* item) { announced.push_back("add " + TypeOf(item)); }),
                      GameplayEvents::RemoveOrbItemAction.Subscribe([this](const OrbItemData* item) {
                          announced.push_back("remove " + TypeOf(item));
                      })};
        ui.world.Step();
        for (Node* icon : {defaultIcon, fireIcon}) {
            icon->GetComponent<DragHandeler>()->Construct(manager);  // what the scene's injection does
        }
    }
    ~SlotsScreen() override {
        GameplayEvents::AddOrbItemAction.Unsubscribe(_listening[0]);
        GameplayEvents::RemoveOrbItemAction.Unsubscribe(_listening[1]);
        engine::ClearAssetCache();
    }

    static Node& AddSlot(Node& canvas, const std::string& name, glm::vec2 at, bool active) {
        Node& slot = UiFixture::AddBox(canvas, name, at - glm::vec2(540.f, 960.f), {160.f, 160.f});
        slot.AddComponent<Slot>().IsActiveSlot = active;
        return slot;
    }
    static Node& AddIcon(Node& slot, const std::string& type) {
        Node& icon = UiFixture::AddBox(slot, type, {0.f, 0.f}, {100.f, 100.f});
        icon.AddComponent<engine::CanvasGroup>();
        icon.AddComponent<DragHandeler>().SetOrbData(orbs_test::OrbItemAsset(type));
        return icon;
    }
    static std::string TypeOf(const OrbItemData* item) {
        for (const char* type : {"Default", "Vampiric", "Fire", "Ice"}) {
            if (orbs_test::OrbItemAsset(type).Get() == item) {
                return type;
            }
        }
        return "?";
    }
    // One finger pressing at `from` (canvas units), dragging and lifting at `to`.
    void Drag(int finger, glm::vec2 from, glm::vec2 to) {
        Press(finger, from, to);
        ui.Ui().PointerUp(finger, UiFixture::Screen(to));
    }
    void Press(int finger, glm::vec2 from, glm::vec2 to) {
        ui.Ui().PointerDown(finger, UiFixture::Screen(from));
        ui.Ui().PointerMove(finger, UiFixture::Screen((from + to) * 0.5f));
        ui.Ui().PointerMove(finger, UiFixture::Screen(to));
    }
    static glm::vec2 CentreOf(const Node& node) {
        return node.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }

    content_test::TempAssets assets;
    UiFixture ui;
    GameManager& manager = ui.world.CreateNode("Managers").AddComponent<GameManager>();
    SlotsChanged* changed = nullptr;
    Node* defaultIcon = nullptr;
    Node* fireIcon = nullptr;
    std::vector<std::string> announced;

private:
    std::vector<engine::EventHandle> _listening;
};

TEST_F(SlotsScreen, AnIconInAnActiveSlotAnnouncesItselfWhenInjected) {
    EXPECT_THAT(announced, ElementsAreArray({"add Default"}));
}

struct DropCase {
    const char* name;
    bool dragDefault;  // else the fire icon
    glm::vec2 to;
    const char* parentAfter;
    std::vector<std::string> announced;  // after the injection's
    int changes;                         // of the screen's receiver
};

class Drops : public SlotsScreen, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, MoveTheOrbBetweenActiveAndReserveOrPutItBack) {
    const DropCase& c = GetParam();
    Node& icon = c.dragDefault ? *defaultIcon : *fireIcon;
    const glm::vec2 before = CentreOf(icon);
    announced.clear();
    Drag(0, c.dragDefault ? kActive1 : kReserve1, c.to);
    EXPECT_THAT(announced, ElementsAreArray(c.announced));
    ASSERT_NE(icon.Parent(), nullptr);
    EXPECT_EQ(icon.Parent()->Name(), c.parentAfter);
    EXPECT_EQ(changed->changes, c.changes);
    EXPECT_EQ(DragHandeler::itemBeingDragged.Get(), nullptr);
    if (icon.Parent()->Name() == std::string(c.dragDefault ? "Active1" : "Reserve1")) {
        EXPECT_EQ(CentreOf(icon), before) << "put back where it was";
    } else {
        EXPECT_EQ(CentreOf(icon), UiFixture::Screen(c.to)) << "left where it was dropped";
    }
    EXPECT_TRUE(icon.GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(
        DropCase{"ReserveToEmptyActive", false, kActive2, "Active2", {"add Fire"}, 1},
        DropCase{"ActiveToEmptyReserve", true, kReserve2, "Reserve2", {"remove Default"}, 1},
        DropCase{"ActiveToActive", true, kActive2, "Active2", {"remove Default", "add Default"}, 1},
        DropCase{"OntoAnOccupiedSlot", false, kActive1, "Reserve1", {}, 0},
        DropCase{"OntoEmptyScreen", true, kNowhere, "Active1", {"remove Default", "add Default"}, 0},
        DropCase{"BackOntoItsOwnSlot",
                 true,
                 kActive1 + glm::vec2(60.f, 0.f),
                 "Active1",
                 {"remove Default", "add Default"},
                 0}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(SlotsScreen, ADropAfterAnotherFingerEndedItsDragChangesNothing) {
    announced.clear();
    Press(0, kActive1, kActive2);  // the default orb hovers over the empty active slot
    Drag(1, kReserve1, kNowhere);  // a second finger drags the fire orb and lets it go first
    ui.Ui().PointerUp(0, UiFixture::Screen(kActive2));
    EXPECT_EQ(defaultIcon->Parent()->Name(), "Active1");
    EXPECT_EQ(fireIcon->Parent()->Name(), "Reserve1");
    EXPECT_EQ(changed->changes, 0);
    EXPECT_THAT(announced, ElementsAreArray({"remove Default", "add Default"}));
}

TEST_F(SlotsScreen, ADropTakesOnlyTheIconItsOwnFingerCarries) {
    announced.clear();
    Press(0, kActive1, kActive2);
    Press(1, kReserve1, kReserve2);  // the fire orb is now the one being dragged
    ui.Ui().PointerUp(0, UiFixture::Screen(kActive2));
    EXPECT_EQ(defaultIcon->Parent()->Name(), "Active1");
    EXPECT_EQ(fireIcon->Parent()->Name(), "Reserve1");
}

TEST_F(SlotsScreen, AnIconGoneMidDragIsNoLongerTheOneBeingDragged) {
    Press(0, kActive1, kActive2);
    ASSERT_EQ(DragHandeler::itemBeingDragged.Get(), defaultIcon);
    ui.world.GetWorld().Destroy(*defaultIcon);  // as when the level ends and its scene goes
    ui.world.Step();
    EXPECT_EQ(DragHandeler::itemBeingDragged.Get(), nullptr);
    ui.Ui().PointerUp(0, UiFixture::Screen(kActive2));
    EXPECT_EQ(ui.world.GetScene().FindRoot("Slots")->Find("Active2/Default"), nullptr);
}

}  // namespace
