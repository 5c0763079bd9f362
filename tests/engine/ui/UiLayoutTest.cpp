/*
 * Checks how canvases scale, how rectangles follow from anchors, pivot and scale, how a font
 * measures text, and that widgets load from a scene file. The layout tests set fields and read the
 * rectangle back directly, without stepping the world, so results must follow the current values
 * at once. Rectangles are in canvas units with y pointing up.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace {

using engine::Canvas;
using engine::Font;
using engine::Node;
using engine::RectTransform;

class UiLayout : public ::testing::Test, public engine::testing::UiFixture {};

// A match of 0 takes the width ratio, 1 the height ratio, and values between blend them as powers.
// At 1080 x 1080 the ratios are 1 and 1080 / 1920 = 0.5625, so a match of 0.5 gives the root of
// their product, 0.75, where an average would give 0.78125.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    float scale;
};

TEST_F(UiLayout, CanvasScalesFromTheReferenceResolutionBlendingWidthAndHeight) {
    const ScaleCase cases[] = {
        {{540.f, 960.f}, 0.5f, 0.5f},  // same aspect: every blend agrees
        {{1080.f, 1080.f}, 0.f, 1.f},  // width decides
        {{1080.f, 1080.f}, 1.f, 0.5625f},
        {{1080.f, 1080.f}, 0.5f, 0.75f},  // the geometric mean, not the arithmetic one
    };
    // One canvas serves all the cases, so it must notice each change of screen and match rather
    // than keep an earlier factor.
    Canvas& canvas = *AddCanvas("Canvas").GetComponent<Canvas>();
    for (const ScaleCase& c : cases) {
        screen.Set(glm::ivec2(c.screen));
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        // Size times factor must give back the screen width, whichever side decides the scale.
        EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), c.screen.x, 1e-3f);
    }
}

TEST_F(UiLayout, RectsFollowAnchorsPivotAndScale) {
    Node& root = AddCanvas("Canvas");
    Node& panel = AddBox(root, "Panel", {100.f, 50.f}, {200.f, 100.f});
    Node& inset = AddStretched(panel, "Inset");
    // On a stretched rect the size is added to the parent's: 200 - 20 = 180 and 100 - 20 = 80.
    // With a centred pivot that leaves a margin of 10 on each side.
    inset.GetComponent<RectTransform>()->sizeDelta = {-20.f, -20.f};

    const engine::UiRect panelRect = panel.GetComponent<RectTransform>()->CanvasRect();
    EXPECT_EQ(panelRect.min, glm::vec2(540.f, 960.f));  // centre (640, 1010) less half the size
    EXPECT_EQ(panelRect.size, glm::vec2(200.f, 100.f));
    const engine::UiRect insetRect = inset.GetComponent<RectTransform>()->CanvasRect();
    EXPECT_EQ(insetRect.min, glm::vec2(550.f, 970.f));
    EXPECT_EQ(insetRect.size, glm::vec2(180.f, 80.f));

    // A pop animation scales about the pivot: with the pivot at the left edge the box grows rightwards.
    RectTransform& rect = *panel.GetComponent<RectTransform>();
    // The anchored position places the pivot, so the left edge moves to x = 640. Doubling then
    // keeps that edge and the middle height of 1010: the bottom is 1010 - 200 / 2 = 910.
    rect.pivot = {0.f, 0.5f};
    panel.SetLocalScale({2.f, 2.f, 1.f});
    const engine::UiRect scaled = rect.CanvasRect();
    EXPECT_EQ(scaled.min, glm::vec2(640.f, 910.f));
    EXPECT_EQ(scaled.size, glm::vec2(400.f, 200.f));
}

TEST_F(UiLayout, ACanvasWithoutARectTransformStillGivesItsChildrenItsWholeArea) {
    Node& tag = world.CreateNode("PriceTag");
    Canvas& canvas = tag.AddComponent<Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldSize = {100.f, 60.f};
    // A stretched rect with no size of its own takes everything from its parent, so it would come
    // out empty if the canvas did not supply its area.
    Node& label = AddStretched(tag, "Label");

    const engine::UiRect rect = label.GetComponent<RectTransform>()->CanvasRect();
    EXPECT_EQ(rect.min, glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect.size, glm::vec2(100.f, 60.f));
    EXPECT_EQ(label.GetComponent<RectTransform>()->Size(), glm::vec2(100.f, 60.f));
}

TEST(FontLayout, MeasuresLinesAndKeepsMalformedBytesVisible) {
    const Font& font = Font::Default();
    // Stops here if the font did not load, because such a font lays out nothing and the
    // measurements below would fail for a misleading reason.
    ASSERT_TRUE(font.IsLoaded());
    const float wide = font.Layout("250", 40.f).width;
    const float narrow = font.Layout("25", 40.f).width;
    EXPECT_GT(narrow, 0.f);
    EXPECT_GT(wide, narrow);
    EXPECT_NEAR(font.Layout("250", 80.f).width, 2.f * wide, 0.01f);

    const engine::TextLayout lines = font.Layout("ab\nc", 40.f);
    ASSERT_EQ(lines.lineWidths.size(), 2u);
    // The line break makes a second line but no glyph of its own.
    EXPECT_EQ(lines.glyphs.size(), 3u);
    EXPECT_LT(lines.glyphs[2].max.y, lines.glyphs[0].min.y);  // the second line lies below the first
    EXPECT_NEAR(lines.height, 2.f * font.Layout("x", 40.f).height, 1e-3f);

    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. Each malformed byte becomes one replacement character, so the four bytes give four
    // glyphs.
    const engine::TextLayout broken = font.Layout(
        "a\xff"
        "b\xc3",
        40.f);
    ASSERT_EQ(broken.glyphs.size(), 4u);
    EXPECT_EQ(broken.glyphs[1].codepoint, U'\xFFFD');
    EXPECT_EQ(broken.glyphs[3].codepoint, U'\xFFFD');  // a sequence cut off at the end
    // The well-formed two-byte sequence is one character, so decoding must not treat it as two
    // stray bytes.
    EXPECT_EQ(font.Layout("\xc3\xa9", 40.f).glyphs.at(0).codepoint, U'\u00e9');
}

TEST(FontLayout, AMissingFontFileIsAnErrorAndLaysOutNothing) {
    engine::LogCapture log;
    // Keeps the expected error out of the test output. The capture still receives it, and output
    // goes back on right after the constructor.
    engine::SetLogToStderr(false);
    const Font font("/nonexistent/NoSuch.ttf");
    engine::SetLogToStderr(true);
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/nonexistent/NoSuch.ttf"));
    EXPECT_TRUE(font.Layout("250", 40.f).glyphs.empty());
}

}  // namespace

namespace {

TEST(UiContent, WidgetsLoadFromASceneFile) {
    // Comes before loading, because the scene file refers to the widget components by their type
    // names.
    engine::RegisterUiTypes();
    content_test::TempAssets assets;
    assets.Write("Scenes/Hud", R"({"kind": "scene", "nodes": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [540, 960], "sortingOrder": 2}, {"type": "RectTransform"}],
      "children": [{"name": "Ring", "components": [
        {"type": "RectTransform", "sizeDelta": [64, 64]},
        {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25, "color": "#FF000080"},
        {"type": "Text", "text": "250", "alignment": "Right"}, {"type": "Button", "interactable": false}]}]}]})");
    engine::testing::TestWorld world;
    // Stops the test on a failed load, since the lookups below are dereferenced without a check.
    ASSERT_TRUE(engine::LoadScene("Scenes/Hud", world.GetScene()).Ok());
    const engine::Node& ring = *world.GetScene().Find("Canvas/Ring");
    EXPECT_EQ(world.GetScene().Find("Canvas")->GetComponent<engine::Canvas>()->sortingOrder, 2);
    const engine::Image& image = *ring.GetComponent<engine::Image>();
    EXPECT_EQ(image.fillMethod, engine::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image.ShownFill(), 0.25f);
    // The last two digits of the colour are its alpha: hex 80 is 128, out of 255.
    EXPECT_NEAR(image.color.a, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(ring.GetComponent<engine::Text>()->alignment, engine::TextAlignment::Right);
    EXPECT_FALSE(ring.GetComponent<engine::Button>()->interactable);
}

}  // namespace
