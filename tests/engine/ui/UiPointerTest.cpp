/*
 * Follows a pointer through the UI, from finding what lies under a point to clicks, drags and
 * drops, and finally to touches that arrive through the input service. The hit tests query a fixed
 * scene built in the fixture's constructor. The drag and button tests call the UI system's pointer
 * functions themselves, in the order down, move, up, while the touch test feeds fingers in and
 * lets the world's step pass them on. Positions are written in canvas units and halved into
 * pixels, except for the fingers, which are given in pixels.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiPointerInput.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Graphic;
using engine::Node;
using engine::PointerEventData;
using engine::RectTransform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ---- Hit-testing -----------------------------------------------------------------------

class UiHitTest : public ::testing::Test, public engine::testing::UiFixture {
protected:
    // Offsets count from the canvas centre at (540, 960). The popup therefore spans x 340 to 540,
    // A 440 to 640 and B 590 to 790, so neighbours overlap in strips where their order can be
    // tested. The boxes that cannot be hit, and the faded one, stand apart with only the back
    // behind them.
    UiHitTest() {
        // The popup canvas is made first but sorts above the main one.
        Node& popups = AddCanvas("Popups", 1);
        AddBox(popups, "Popup", {-100.f, 0.f}, {200.f, 200.f});

        Node& root = AddCanvas("Main");
        AddStretched(root, "Back");
        AddBox(root, "A", {0.f, 0.f}, {200.f, 200.f});
        Node& b = AddBox(root, "B", {150.f, 0.f}, {200.f, 200.f});
        AddBox(b, "BChild", {0.f, 0.f}, {50.f, 50.f});
        AddBox(root, "Hidden", {0.f, -400.f}, {200.f, 200.f}).SetActive(false);
        AddBox(root, "Ghost", {0.f, 400.f}, {200.f, 200.f}).AddComponent<CanvasGroup>().blocksRaycasts =
            false;
        AddBox(root, "NoTarget", {400.f, -400.f}, {200.f, 200.f}).GetComponent<Graphic>()->raycastTarget =
            false;
        // An alpha of 0 hides the box but does not stop rays; only blocksRaycasts does that for a
        // group.
        Node& faded = AddBox(root, "Faded", {-400.f, 400.f}, {200.f, 200.f});
        faded.AddComponent<CanvasGroup>().alpha = 0.f;
        AddBox(root, "Disabled", {400.f, 400.f}, {200.f, 200.f}).GetComponent<Graphic>()->SetEnabled(false);
        world.Step();
    }

    // Takes canvas units and converts them to the pixels the raycast expects. The names keep the
    // order of the hits, so a comparison checks the order as well as the set.
    std::vector<std::string> HitsAt(glm::vec2 canvasPoint) {
        std::vector<Graphic*> hits;
        Ui().RaycastAll(Screen(canvasPoint), hits);
        std::vector<std::string> names;
        for (const Graphic* hit : hits) {
            names.push_back(hit->GetNode().Name());
        }
        return names;
    }
};

// Each point is chosen from the spans in the fixture: x = 620 lies in both A and B, while 560 is
// past the popup's edge and short of B. The edge case uses y = 860, exactly A's lower side (960 -
// 100).
struct HitCase {
    const char* what;
    glm::vec2 canvasPoint;
    std::vector<std::string> hits;  // topmost first
};

TEST_F(UiHitTest, TopmostFirstBySortOrderThenSiblingOrderSkippingWhatCannotBeHit) {
    const HitCase cases[] = {
        {"higher canvas over an earlier-made one", {450.f, 960.f}, {"Popup", "A", "Back"}},
        {"one box over the back", {560.f, 960.f}, {"A", "Back"}},
        {"later sibling over earlier", {620.f, 960.f}, {"B", "A", "Back"}},
        {"child over its parent", {690.f, 960.f}, {"BChild", "B", "Back"}},
        {"inactive node", {540.f, 560.f}, {"Back"}},
        {"group that lets rays through", {540.f, 1360.f}, {"Back"}},
        {"graphic that is no raycast target", {940.f, 560.f}, {"Back"}},
        {"invisible group still catches", {140.f, 1360.f}, {"Faded", "Back"}},
        {"disabled graphic", {940.f, 1360.f}, {"Back"}},
        {"rect edges are inside", {560.f, 860.f}, {"A", "Back"}},
        {"outside every canvas", {1100.f, 960.f}, {}},
    };
    for (const HitCase& c : cases) {
        EXPECT_THAT(HitsAt(c.canvasPoint), ElementsAreArray(c.hits)) << c.what;
    }
}

TEST_F(UiHitTest, ANodeMovedBehindItsSiblingsIsHitBeforeThem) {
    Node& a = *world.GetScene().Find("Main/A");
    // The last sibling is drawn last and so is hit first. B was third, after the back and A, and
    // moves up to index 1. The new order must count for hits without another step of the world.
    a.SetAsLastSibling();
    EXPECT_EQ(a.SiblingIndex(), static_cast<int>(a.Parent()->ChildCount()) - 1);
    EXPECT_EQ(world.GetScene().Find("Main/B")->SiblingIndex(), 1) << "the others keep their order";
    EXPECT_THAT(HitsAt({620.f, 960.f}), ElementsAre("A", "B", "Back"));
}

// ---- Buttons and drag-and-drop ---------------------------------------------------------

// A draggable item that follows the finger and, like an inventory item, may stop catching rays while
// it is dragged so that the slot under it receives the drop.
class DragItem : public engine::LogicComponent,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IPointerClickHandler {
public:
    // The log is shared with the slot, so one list shows the order of events across both
    // components.
    DragItem(std::vector<std::string>& log, bool passRaysWhileDragged)
        : _log(log), _pass(passRaysWhileDragged) {}
    void OnBeginDrag(PointerEventData&) override {
        _log.push_back("begin");
        // Needs a CanvasGroup on the same node; the end of the drag uses it without a check too.
        if (_pass) {
            GetNode().GetComponent<CanvasGroup>()->blocksRaycasts = false;
        }
    }
    void OnDrag(PointerEventData& data) override {
        // The factor is right only while one canvas unit is half a pixel, as on the fixture's
        // default screen.
        GetNode().GetComponent<RectTransform>()->anchoredPosition += data.delta * 2.f;  // pixels to canvas
        // Successive drag events are logged once, so the expected lists do not depend on how many
        // moves the test makes.
        if (_log.empty() || _log.back() != "drag") {
            _log.push_back("drag");
        }
    }
    void OnEndDrag(PointerEventData&) override {
        _log.push_back("end");
        // Restored after every drag, or the item could not be picked up again.
        GetNode().GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
    void OnPointerClick(PointerEventData&) override { _log.push_back("click"); }

private:
    std::vector<std::string>& _log;
    bool _pass;
};

class DropSlot : public engine::LogicComponent, public engine::IDropHandler {
public:
    explicit DropSlot(std::vector<std::string>& log) : _log(log) {}
    void OnDrop(PointerEventData& data) override {
        // Names both nodes, which shows that a drop on the slot's child was handled by the slot.
        _log.push_back("drop " + data.pointerDrag->Name() + " on " + GetNode().Name());
    }

private:
    std::vector<std::string>& _log;
};

// The slot is centred at x = 800 and its icon at 840, so the first two cases release on the slot
// itself and on its child. The drop is expected before the end of the drag, while the item still
// lets rays through.
struct DragCase {
    const char* what;
    bool passRaysWhileDragged;
    glm::vec2 releaseAt;  // canvas units; the press is at the item's centre (300, 960)
    std::vector<std::string> events;
    bool itemMoved;
};

TEST(UiDragAndDrop, DragsDropOnWhatLiesUnderTheFingerOrClickWhenItStaysPut) {
    const DragCase cases[] = {
        {"drop on the slot", true, {800.f, 960.f}, {"begin", "drag", "drop Item on Slot", "end"}, true},
        {"drop on a slot's child bubbles to the slot",
         true,
         {840.f, 960.f},
         {"begin", "drag", "drop Item on Slot", "end"},
         true},
        {"item still blocking rays hides the slot", false, {800.f, 960.f}, {"begin", "drag", "end"}, true},
        {"released over empty screen", true, {300.f, 1700.f}, {"begin", "drag", "end"}, true},
        {"moved less than the threshold is a click", true, {310.f, 960.f}, {"click"}, false},
    };
    for (const DragCase& c : cases) {
        engine::testing::UiFixture ui;
        std::vector<std::string> log;
        Node& root = ui.AddCanvas("Canvas");
        // Made before the item, so the item is drawn above it. An item that keeps blocking rays
        // and has followed the finger here takes the hit itself, and the slot gets no drop.
        Node& slot = engine::testing::UiFixture::AddBox(root, "Slot", {260.f, 0.f}, {200.f, 200.f});
        slot.AddComponent<DropSlot>(log);
        // Has no drop handler of its own, so a drop on it has to travel up to the slot.
        engine::testing::UiFixture::AddBox(slot, "Icon", {40.f, 0.f}, {60.f, 60.f});
        Node& item = engine::testing::UiFixture::AddBox(root, "Item", {-240.f, 0.f}, {100.f, 100.f});
        item.AddComponent<CanvasGroup>();
        item.AddComponent<DragItem>(log, c.passRaysWhileDragged);
        ui.world.Step();

        const glm::vec2 press = ui.Screen({300.f, 960.f});
        ASSERT_TRUE(ui.Ui().PointerDown(1, press)) << c.what;
        const glm::vec2 release = ui.Screen(c.releaseAt);
        // Two moves, so that a drag goes on after it has begun. In the click case they end 10
        // canvas units, or 5 pixels, from the press, which is too little to start a drag.
        ui.Ui().PointerMove(1, (press + release) * 0.5f);
        ui.Ui().PointerMove(1, release);
        ui.Ui().PointerUp(1, release);

        EXPECT_THAT(log, ElementsAreArray(c.events)) << c.what;
        EXPECT_EQ(item.GetComponent<RectTransform>()->anchoredPosition != glm::vec2(-240.f, 0.f), c.itemMoved)
            << c.what;
        // Lifting the finger ends the UI's claim on the pointer, wherever it was released.
        EXPECT_FALSE(ui.Ui().IsPointerOverUi(1)) << c.what;
    }
}

TEST(UiButtons, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    engine::testing::UiFixture ui;
    Node& root = ui.AddCanvas("Canvas");
    Node& play = engine::testing::UiFixture::AddBox(root, "Play", {0.f, 0.f}, {300.f, 100.f});
    Button& button = play.AddComponent<Button>();
    // Has an image but no button, so it catches the finger without being able to count a click.
    engine::testing::UiFixture::AddBox(root, "Other", {0.f, -400.f}, {300.f, 100.f});
    ui.world.Step();
    int clicks = 0;
    (void)button.onClick.Subscribe([&] { ++clicks; });
    const glm::vec2 onPlay = ui.Screen({540.f, 960.f});
    const glm::vec2 onOther = ui.Screen({540.f, 560.f});

    ui.Ui().PointerDown(0, onPlay);
    EXPECT_TRUE(ui.Ui().IsPointerOverUi(0));
    ui.Ui().PointerUp(0, onPlay);
    EXPECT_EQ(clicks, 1);

    // Neither half of a click is enough: first the press is on the button and the release
    // elsewhere, then the other way round. The count stays at 1.
    ui.Ui().PointerDown(0, onPlay);
    ui.Ui().PointerUp(0, onOther);  // slid off the button
    ui.Ui().PointerDown(0, onOther);
    ui.Ui().PointerUp(0, onPlay);  // slid onto it
    EXPECT_EQ(clicks, 1);

    // The group switches off the button below it without making it transparent to touches, so the
    // press is still caught and nothing behind it would receive it.
    play.AddComponent<CanvasGroup>().interactable = false;
    EXPECT_TRUE(ui.Ui().PointerDown(0, onPlay));  // still catches the finger
    ui.Ui().PointerUp(0, onPlay);
    EXPECT_EQ(clicks, 1);

    // This canvas has no stretched back, so a point away from both boxes hits nothing and the UI
    // leaves the pointer alone.
    EXPECT_FALSE(ui.Ui().PointerDown(2, ui.Screen({100.f, 100.f})));  // empty screen: the joystick's
    EXPECT_FALSE(ui.Ui().IsPointerOverUi(2));
}

}  // namespace

namespace {

TEST(UiTouches, FingersOnWidgetsBelongToTheUiUntilTheyLift) {
    engine::testing::UiFixture ui;
    engine::World& world = ui.world.GetWorld();
    // The result is not used: the call is there to have the service in the world, since it carries
    // fingers from the input service to the UI.
    world.Service<engine::UiPointerInput>();
    auto& input = world.Service<engine::InputService>();
    Node& root = ui.AddCanvas("Canvas");
    Button& button =
        engine::testing::UiFixture::AddBox(root, "Play", {0.f, 0.f}, {300.f, 100.f}).AddComponent<Button>();
    int clicks = 0;
    (void)button.onClick.Subscribe([&] { ++clicks; });
    ui.world.Step();

    // The button's centre at (540, 960) in canvas units is (270, 480) in pixels. The finger's
    // number is also the pointer id that the UI is asked about.
    input.FingerDown(0, {270.f, 480.f});  // on the button
    input.FingerDown(1, {50.f, 50.f});    // on the open field: the joystick's
    // Fingers take effect when the world steps, so each change is followed by a step before it is
    // checked.
    ui.world.Step();
    EXPECT_TRUE(ui.Ui().IsPointerOverUi(0));
    EXPECT_FALSE(ui.Ui().IsPointerOverUi(1));
    // Lifted a pixel or two from the press, still on the button, so the small slip counts as a
    // click and not as a drag.
    input.FingerUp(0, {272.f, 481.f});
    ui.world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.Ui().IsPointerOverUi(0));

    input.FingerDown(0, {270.f, 480.f});
    ui.world.Step();
    // A cancelled finger must release the pointer just as a lifted one does, but without
    // completing the press, so the count stays at 1.
    input.FingerCancel(0);  // the system took the finger: no click
    ui.world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.Ui().IsPointerOverUi(0));
}

}  // namespace
