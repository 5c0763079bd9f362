#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::Canvas;
using engine::Node;
using engine::RectTransform;
using engine::UiRect;

class UiPlacement : public ::testing::Test, public engine::testing::UiFixture {};

const Node* HitAt(const engine::UiSystem& ui, const glm::vec2& point) {
    const engine::Graphic* hit = ui.Raycast(point);
    return hit ? &hit->GetNode() : nullptr;
}

void ExpectNear(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f);
}

struct PointCase {
    const char* name;
    glm::vec2 screen;  // pixels; the canvas is designed at 1080 x 1920
    glm::vec2 anchorMin, anchorMax, pivot;
    float scale;  // the widget's own
    glm::vec2 point;
};

// Wherever the widget is anchored in a panel that is itself off centre, its pivot lands on the point,
// its size on screen stays, and a touch at its centre finds it.
TEST_F(UiPlacement, AWidgetsPivotGoesToTheScreenPointWhateverItsAnchorsPivotAndCanvasScale) {
    const PointCase cases[] = {
        {"Centred", {540.f, 960.f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1.f, {100.f, 200.f}},
        {"CornerOnASquareScreen", {1080.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, 1.f, {30.f, 700.f}},
        {"StretchedAndPopped", {540.f, 960.f}, {0.f, 0.f}, {1.f, 1.f}, {1.f, 0.25f}, 2.f, {400.f, 90.f}},
        {"TopRightShrunk", {720.f, 1280.f}, {1.f, 1.f}, {1.f, 1.f}, {0.2f, 0.8f}, 0.5f, {650.f, 1200.f}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::UiFixture fresh;
        fresh.screen.Set(glm::ivec2(c.screen));
        Node& panel = AddBox(fresh.AddCanvas("Canvas"), "Panel", {-150.f, 300.f}, {500.f, 400.f});
        Node& icon = AddBox(panel, "Icon", {20.f, -10.f}, {-100.f, -80.f});
        RectTransform& rect = *icon.GetComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        if (c.anchorMin == c.anchorMax) {
            rect.sizeDelta = {120.f, 90.f};
        }
        icon.SetLocalScale({c.scale, c.scale, 1.f});
        const glm::vec2 size = rect.ScreenRect().size;

        ASSERT_TRUE(rect.SetScreenPosition(c.point));
        const UiRect shown = rect.ScreenRect();
        EXPECT_NEAR(shown.min.x + shown.size.x * c.pivot.x, c.point.x, 1e-3f);
        EXPECT_NEAR(shown.min.y + shown.size.y * c.pivot.y, c.point.y, 1e-3f);
        EXPECT_NEAR(shown.size.x, size.x, 1e-3f);
        EXPECT_NEAR(shown.size.y, size.y, 1e-3f);
        EXPECT_EQ(HitAt(fresh.Ui(), shown.Center()), &icon);
    }
}

TEST_F(UiPlacement, APointIsInPixelsFromTheBottomLeft) {
    Node& icon = AddBox(AddCanvas("Canvas"), "Icon", {0.f, 0.f}, {40.f, 20.f});
    ASSERT_TRUE(icon.GetComponent<RectTransform>()->SetScreenPosition({100.f, 200.f}));
    // Half a pixel per canvas unit: 20 x 10 pixels about (100, 200).
    ExpectNear(icon.GetComponent<RectTransform>()->ScreenRect(), {{90.f, 195.f}, {20.f, 10.f}});
}

// An icon dragged out of its slot onto a drag layer of another scale, then over another slot of another
// size, shows the same rectangle throughout, its anchors, pivot and scale untouched.
TEST_F(UiPlacement, AReparentedWidgetShowsWhereItDid) {
    Node& inventory = AddCanvas("Inventory");
    Node& slot = AddBox(inventory, "Slot", {-200.f, 100.f}, {160.f, 160.f});
    Node& otherSlot = AddBox(AddBox(inventory, "Grid", {300.f, -400.f}, {400.f, 400.f}), "Slot", {50.f, 0.f},
                             {100.f, 220.f});
    Node& icon = AddStretched(slot, "Orb");
    RectTransform& rect = *icon.GetComponent<RectTransform>();
    rect.sizeDelta = {-20.f, -20.f};
    rect.pivot = {0.3f, 0.6f};
    icon.SetLocalScale({1.2f, 1.2f, 1.f});
    Node& drag = AddCanvas("Drag", 5);
    drag.GetComponent<Canvas>()->referenceResolution = {540.f, 960.f};  // a pixel per unit here
    const UiRect shown = rect.ScreenRect();

    rect.SetParent(&drag);
    EXPECT_EQ(icon.Parent(), &drag);
    ExpectNear(rect.ScreenRect(), shown);
    EXPECT_EQ(HitAt(Ui(), shown.Center()), &icon);  // drawn, and hit, above the inventory now

    rect.SetParent(&otherSlot);
    EXPECT_EQ(icon.Parent(), &otherSlot);
    ExpectNear(rect.ScreenRect(), shown);
    EXPECT_EQ(rect.anchorMin, glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect.anchorMax, glm::vec2(1.f, 1.f));
    EXPECT_EQ(rect.pivot, glm::vec2(0.3f, 0.6f));
    EXPECT_EQ(icon.LocalScale(), glm::vec3(1.2f, 1.2f, 1.f));
}

// Outside a screen-space canvas there is no screen point to go to or keep: nothing moves but the parent.
TEST_F(UiPlacement, UnderNoScreenSpaceCanvasOnlyTheParentChanges) {
    Node& loose = world.CreateNode("Loose");
    Node& icon = AddBox(AddCanvas("Canvas"), "Icon", {10.f, 20.f}, {40.f, 20.f});
    RectTransform& rect = *icon.GetComponent<RectTransform>();
    rect.SetParent(&loose);
    EXPECT_EQ(icon.Parent(), &loose);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(10.f, 20.f));
    EXPECT_EQ(rect.sizeDelta, glm::vec2(40.f, 20.f));
    EXPECT_FALSE(rect.SetScreenPosition({5.f, 5.f}));
    EXPECT_EQ(rect.ScreenRect().size, glm::vec2(0.f));

    Node& tag = world.CreateNode("PriceTag");
    tag.AddComponent<Canvas>().renderMode = engine::CanvasRenderMode::WorldSpace;
    rect.SetParent(&tag);
    EXPECT_FALSE(rect.SetScreenPosition({5.f, 5.f}));
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(10.f, 20.f));
}

}  // namespace
