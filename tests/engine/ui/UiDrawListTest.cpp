/*
 * Builds the draw list of a small UI and checks its vertices and commands against pixel positions
 * worked out by hand. Each test lays out canvases and widgets in canvas units, steps the world
 * once and then builds. Widgets come out in drawing order, and neighbours that share a texture
 * join one command. On this screen a canvas unit is half a pixel, so the expected positions are
 * half the canvas ones.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {

using engine::Image;
using engine::Node;
using engine::UiDrawList;
using engine::UiVertex;

class UiDrawing : public ::testing::Test, public engine::testing::UiFixture {
protected:
    // Builds a new list on each call, so it shows the scene as it is at that moment.
    UiDrawList Build() {
        UiDrawList list;
        list.Build(world.GetWorld());
        return list;
    }
};

TEST_F(UiDrawing, ImagesBecomeQuadsAndPiesInDrawingOrderWithTheirGroupsAlpha) {
    Node& top = AddCanvas("Top", 1);  // made first, drawn last
    // A sprite of its own gives the badge a texture that differs from the other boxes, which
    // forces a second command.
    AddBox(top, "Badge", {0.f, 0.f}, {100.f, 100.f}).GetComponent<Image>()->sprite = "Ui/Badge";
    Node& root = AddCanvas("Main");
    AddStretched(root, "Back");
    Node& bar = AddBox(root, "Bar", {0.f, -400.f}, {400.f, 40.f});
    Image& barImage = *bar.GetComponent<Image>();
    barImage.imageType = engine::ImageType::Filled;
    barImage.SetFillAmount(0.5f);
    bar.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    Image& ring = *AddBox(root, "Ring", {0.f, 400.f}, {200.f, 200.f}).GetComponent<Image>();
    ring.imageType = engine::ImageType::Filled;
    ring.fillMethod = engine::FillMethod::Radial360;
    ring.SetFillAmount(0.25f);
    // This box is inactive and the next has a group alpha of 0. Neither may leave vertices behind,
    // which the total at the end confirms.
    AddBox(root, "Hidden", {0.f, 0.f}, {50.f, 50.f}).SetActive(false);
    AddBox(root, "Clear", {0.f, 0.f}, {50.f, 50.f}).AddComponent<engine::CanvasGroup>().alpha = 0.f;
    world.Step();

    const UiDrawList list = Build();
    // Back, bar and ring share the plain-colour command; the badge's sprite starts another.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, "");
    EXPECT_EQ(list.commands[0].indexCount, 6u + 6u + 6u);  // two quads and a pie of two triangles
    EXPECT_EQ(list.commands[1].texture, "Ui/Badge");

    EXPECT_EQ(list.vertices[0].position, glm::vec2(0.f, 0.f));  // the back covers the screen
    EXPECT_EQ(list.vertices[2].position, glm::vec2(540.f, 960.f));
    // The back took vertices 0 to 3. The bar's centre is (540, 560) in canvas units, or (270, 280)
    // in pixels, and its 200 x 20 pixels start at (170, 270).
    const UiVertex* barCorner = &list.vertices[4];
    EXPECT_EQ(barCorner[0].position, glm::vec2(170.f, 270.f));  // half a 200-pixel bar, from its left
    EXPECT_EQ(barCorner[2].position, glm::vec2(270.f, 290.f));
    // The texture coordinate stops at the fill amount too, so a sprite is cut off there rather
    // than squeezed into the shorter quad.
    EXPECT_EQ(barCorner[2].uv, glm::vec2(0.5f, 1.f));
    EXPECT_FLOAT_EQ(barCorner[0].color.a, 0.5f);

    // A quarter pie of the 100-pixel ring centred at (270, 680): centre, top middle, corner, right middle.
    const UiVertex* pie = &list.vertices[8];
    EXPECT_EQ(pie[0].position, glm::vec2(270.f, 680.f));
    EXPECT_NEAR(pie[1].position.x, 270.f, 1e-3f);
    EXPECT_NEAR(pie[1].position.y, 730.f, 1e-3f);
    EXPECT_NEAR(pie[2].position.x, 320.f, 1e-3f);
    EXPECT_NEAR(pie[2].position.y, 730.f, 1e-3f);
    EXPECT_NEAR(pie[3].position.x, 320.f, 1e-3f);
    EXPECT_NEAR(pie[3].position.y, 680.f, 1e-3f);
    // Back, bar, pie and badge have four vertices each; the pie's two triangles share its centre
    // and corner.
    EXPECT_EQ(list.vertices.size(), 4u + 4u + 4u + 4u);
}

TEST_F(UiDrawing, TextsAreAtlasQuadsAlignedInTheirRect) {
    Node& root = AddCanvas("Main");
    // Put together by hand because AddBox would add an Image, whose quad would land in the list
    // beside the glyphs.
    Node& label = root.CreateChild("Money");
    engine::RectTransform& rect = label.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {400.f, 100.f};
    engine::Text& text = label.AddComponent<engine::Text>();
    text.SetText("2 50");
    text.fontSize = 60.f;
    text.alignment = engine::TextAlignment::Right;
    world.Step();

    const UiDrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, UiDrawList::kFontAtlas);
    EXPECT_EQ(list.commands[0].indexCount, 3u * 6u);  // the blank draws nothing
    // The bounds start inverted, so the first vertex replaces all four. The list holds only this
    // label, so they end up around its glyphs.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const UiVertex& vertex : list.vertices) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
        bottom = std::min(bottom, vertex.position.y);
        top = std::max(top, vertex.position.y);
        EXPECT_GE(vertex.uv.x, 0.f);
        EXPECT_LE(vertex.uv.y, 1.f);
    }
    // The rect spans x 170..370 and y 455..505 on screen; right-aligned digits end near its right edge.
    EXPECT_GT(left, 170.f + 60.f);
    EXPECT_NEAR(right, 370.f, 4.f);
    EXPECT_GT(bottom, 455.f);
    EXPECT_LT(top, 505.f);
    // At least one clearly lit pixel shows that glyphs were really drawn into the atlas; the quads
    // alone would look right over a blank one.
    const engine::FontAtlas& atlas = engine::Font::Default().Atlas();
    EXPECT_TRUE(
        std::any_of(atlas.pixels.begin(), atlas.pixels.end(), [](unsigned char p) { return p > 128; }));
}

}  // namespace
