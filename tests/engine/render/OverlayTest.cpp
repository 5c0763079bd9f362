/*
 * Draws UI canvases and the debug panel into a frame and checks the picture's pixels, often
 * together with the number of draw calls. The tests build canvases, rectangles and images in the
 * test world, call Frame to run the renderer with the pass added as an overlay, and read the
 * result through PixelAt, whose rows count from the bottom. Each pass is owned by the test and not
 * by the renderer, so it must be removed from the renderer before it is destroyed. Where a test
 * adds no camera the background stays black, so a lit pixel can only come from the overlay.
 */
#include <array>
#include <filesystem>
#include <memory>

#include "GlFixture.h"
#include "engine/content/ContentFixture.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/render/DebugPanelPass.h"
#include "engine/render/UiOverlayPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace render_test {
namespace {

using engine::Canvas;
using engine::Color;
using engine::Image;
using engine::Node;

// The UI pass over a world with no camera, unless a test adds one. Canvases are designed at the
// target's own size, so one canvas unit is one pixel.
class OverlayTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the renderer is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ui = std::make_unique<engine::UiOverlayPass>(test.GetWorld(), renderer->Textures());
        ASSERT_TRUE(ui->Ok()) << ui->Error();
        renderer->AddOverlay(*ui, engine::UiOverlayPass::kOrder);
    }
    void TearDown() override {
        // googletest calls TearDown even after SetUp has skipped or failed, and then there may be
        // no pass. The pass is a member of this class and the renderer belongs to the base, so the
        // renderer would outlive a pass that was left in it.
        if (ui) {
            renderer->RemoveOverlay(*ui);
        }
    }

    Node& AddCanvas(const char* name, int sortingOrder = 0) {
        Node& node = test.CreateNode(name);
        Canvas& canvas = node.AddComponent<Canvas>();
        canvas.referenceResolution = {kWidth, kHeight};
        canvas.sortingOrder = sortingOrder;
        node.AddComponent<engine::RectTransform>();
        return node;
    }
    // A child rectangle with its lower-left corner at `min`, from the canvas's lower-left corner.
    static Node& AddRect(Node& parent, const char* name, glm::vec2 min, glm::vec2 size) {
        Node& node = parent.CreateChild(name);
        auto& rect = node.AddComponent<engine::RectTransform>();
        // With both anchors and the pivot on the parent's lower-left corner, anchoredPosition is
        // the rectangle's own lower-left corner and sizeDelta is its full size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.f, 0.f};
        rect.anchoredPosition = min;
        rect.sizeDelta = size;
        return node;
    }
    static Image& AddImage(Node& parent, const char* name, glm::vec2 min, glm::vec2 size, Color color) {
        Image& image = AddRect(parent, name, min, size).AddComponent<Image>();
        image.color = color;
        return image;
    }

    std::unique_ptr<engine::UiOverlayPass> ui;
};

// Runs from 0 for black to 765 for white, so a check for more than 0 catches even a faint pixel in
// one channel.
int Brightness(const Rgb& pixel) {
    return pixel.r + pixel.g + pixel.b;
}

int LitPixels(const engine::RgbaImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += Brightness(PixelAt(image, x, y)) > 0 ? 1 : 0;
        }
    }
    return lit;
}

// Counts the lit pixels inside and outside the rectangle [min, max) of the picture.
struct LitCount {
    int inside = 0;
    int outside = 0;
};
LitCount CountLit(const engine::RgbaImage& image, glm::ivec2 min, glm::ivec2 max) {
    LitCount count;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (Brightness(PixelAt(image, x, y)) > 0) {
                const bool in = x >= min.x && x < max.x && y >= min.y && y < max.y;
                // The lower bounds count as inside and the upper ones as outside, so {10, 20} to
                // {40, 60} holds exactly 30 * 40 pixels.
                ++(in ? count.inside : count.outside);
            }
        }
    }
    return count;
}

TEST_F(OverlayTest, AnImageFillsItsRectangleInItsColourAndNothingElse) {
    Node& canvas = AddCanvas("Hud");
    AddImage(canvas, "Badge", {10.f, 20.f}, {30.f, 40.f}, {1.f, 0.f, 0.f, 1.f});

    const engine::RgbaImage image = Frame();

    const Rgb inside = PixelAt(image, 25, 40);
    EXPECT_GT(inside.r, 250);
    EXPECT_EQ(inside.g + inside.b, 0);
    const LitCount lit = CountLit(image, {10, 20}, {40, 60});
    EXPECT_EQ(lit.inside, 30 * 40) << "every pixel of the rectangle";
    EXPECT_EQ(lit.outside, 0);
    // There is no camera in this world, so the badge accounts for the only draw call.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
}

TEST_F(OverlayTest, TextDrawsGlyphsInsideItsRectangleOnly) {
    Node& canvas = AddCanvas("Hud");
    auto& label = AddRect(canvas, "Money", {5.f, 60.f}, {80.f, 40.f}).AddComponent<engine::Text>();
    label.text = "250";
    label.fontSize = 24.f;

    const engine::RgbaImage image = Frame();

    const LitCount lit = CountLit(image, {5, 60}, {85, 100});
    EXPECT_GT(lit.inside, 60) << "three digits' worth of strokes";
    EXPECT_EQ(lit.outside, 0);
    EXPECT_LT(lit.inside, 80 * 40 / 2) << "glyphs, not a filled box: the atlas's coverage is the alpha";
}

TEST_F(OverlayTest, ACanvasGroupsAlphaDimsWhatIsBelowIt) {
    Node& canvas = AddCanvas("Hud");
    Node& panel = AddRect(canvas, "Panel", {0.f, 0.f}, {kWidth, kHeight});
    // The alpha is set on the panel while the image is on its child, so it has to be passed down
    // the tree. Half of 255 is 127.5, hence 128 with a little room for rounding.
    panel.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    AddImage(panel, "Fill", {0.f, 0.f}, {kWidth, kHeight}, {1.f, 1.f, 1.f, 1.f});

    const Rgb centre = Centre(Frame());

    EXPECT_NEAR(centre.r, 128, 2) << "half of white over black";
    EXPECT_NEAR(centre.g, 128, 2);
}

TEST_F(OverlayTest, AHigherSortingOrderIsDrawnOverALowerOne) {
    Node& top = AddCanvas("Top", 1);  // made first, so only the order can put it on top
    // Red covers 0 to 60 and blue 30 to 90 on both axes, so (45, 45) lies in both and (80, 80)
    // only in blue.
    AddImage(top, "Red", {0.f, 0.f}, {60.f, 60.f}, {1.f, 0.f, 0.f, 1.f});
    Node& bottom = AddCanvas("Bottom", 0);
    AddImage(bottom, "Blue", {30.f, 30.f}, {60.f, 60.f}, {0.f, 0.f, 1.f, 1.f});

    const engine::RgbaImage image = Frame();

    const Rgb overlap = PixelAt(image, 45, 45);
    EXPECT_GT(overlap.r, 250);
    EXPECT_EQ(overlap.b, 0);
    EXPECT_GT(PixelAt(image, 80, 80).b, 250) << "the lower canvas shows where the upper one is not";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1) << "plain colour on both canvases: one command, in order";
}

// An 8 x 8 image file made here: red over blue on the left, green over see-through on the right.
void WriteQuadrants(const std::filesystem::path& file) {
    engine::RgbaImage quadrants;
    quadrants.width = quadrants.height = 8;
    using Pixel = std::array<std::uint8_t, 4>;
    // The clear colour is white with alpha 0. If its alpha were ignored, that quadrant would show
    // bright white instead of the black behind it.
    constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kClear{255, 255, 255, 0};
    for (int row = 0; row < 8; ++row) {  // top row first, as files keep them
        for (int column = 0; column < 8; ++column) {
            const Pixel& pixel = row < 4 ? (column < 4 ? kRed : kGreen) : (column < 4 ? kBlue : kClear);
            quadrants.rgba.insert(quadrants.rgba.end(), pixel.begin(), pixel.end());
        }
    }
    std::filesystem::create_directories(file.parent_path());
    // WritePng returns an error text that is empty on success. A failure here ends only this
    // helper, and the calling test goes on.
    ASSERT_EQ(engine::WritePng(file.string(), quadrants), "");
}

// A sprite placed at a screen point shows there the right way up, its clear part letting the black
// through; a second image of the same file shares its texture and its draw.
TEST_F(OverlayTest, APngSpriteShowsRightWayUpWhereItIsPlaced) {
    content_test::TempAssets assets;
    WriteQuadrants(assets.Root() / "Sprites" / "Orb.png");
    Node& canvas = AddCanvas("Shop");
    Image& orb = AddImage(canvas, "Orb", {0.f, 0.f}, {40.f, 40.f}, {1.f, 1.f, 1.f, 1.f});
    orb.sprite = "Sprites/Orb";
    auto& rect = *orb.GetNode().GetComponent<engine::RectTransform>();
    // With the pivot in the middle, the screen point set below is the sprite's centre: a 40 by 40
    // sprite at (30, 100) covers x from 10 to 50 and y from 80 to 120.
    rect.pivot = {0.5f, 0.5f};
    Frame();  // the UI learns the screen's size from the frame it draws
    ASSERT_TRUE(rect.SetScreenPosition({30.f, 100.f}));
    AddImage(canvas, "Copy", {60.f, 0.f}, {20.f, 20.f}, {1.f, 1.f, 1.f, 1.f}).sprite = "Sprites/Orb";

    const engine::RgbaImage image = Frame();

    // The samples are the centres of the sprite's quadrants, 10 pixels from the nearest edge, so
    // blending between neighbouring colours cannot disturb them.
    const Rgb topLeft = PixelAt(image, 20, 110);
    const Rgb topRight = PixelAt(image, 40, 110);
    const Rgb bottomLeft = PixelAt(image, 20, 90);
    EXPECT_TRUE(topLeft.r > 250 && topLeft.g + topLeft.b == 0) << topLeft.r << " " << topLeft.g;
    EXPECT_TRUE(topRight.g > 250 && topRight.r + topRight.b == 0) << topRight.r << " " << topRight.g;
    EXPECT_TRUE(bottomLeft.b > 250 && bottomLeft.r + bottomLeft.g == 0)
        << bottomLeft.r << " " << bottomLeft.b;
    EXPECT_EQ(Brightness(PixelAt(image, 40, 90)), 0) << "the clear quadrant";
    EXPECT_EQ(Brightness(PixelAt(image, 30, 125)), 0) << "nothing above the placed sprite";
    // The copy covers x from 60 to 80 and y from 0 to 20, so (65, 15) is the centre of its
    // top-left quadrant, which is red.
    EXPECT_GT(PixelAt(image, 65, 15).r, 250) << "the copy's top left";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
}

TEST_F(OverlayTest, AMissingSpriteIsDrawnWhiteAndNamedOnceInTheLog) {
    content_test::QuietLog log;
    Node& canvas = AddCanvas("Shop");
    AddImage(canvas, "Lost", {10.f, 10.f}, {20.f, 20.f}, {1.f, 1.f, 1.f, 1.f}).sprite = "Sprites/Nowhere";
    AddImage(canvas, "AlsoLost", {50.f, 10.f}, {20.f, 20.f}, {1.f, 1.f, 1.f, 1.f}).sprite = "Sprites/Nowhere";

    const engine::RgbaImage image = Frame();
    // Two images over two frames give four occasions to complain, yet the error may appear only
    // once.
    Frame();

    EXPECT_EQ(Brightness(PixelAt(image, 20, 20)), 3 * 255);
    EXPECT_EQ(Brightness(PixelAt(image, 60, 20)), 3 * 255);
    int named = 0;
    for (const engine::LogCapture::Line& line : log.capture.Lines()) {
        named +=
            line.level == engine::LogLevel::Error && line.text.find("Sprites/Nowhere") != std::string::npos;
    }
    EXPECT_EQ(named, 1);
}

// A green panel 3 m by 0.5 m standing at `z` in front of a camera at z = -4, with a red 1 m box at the
// origin: behind the box, the box hides its middle; in front, the panel covers the box.
struct WorldPanelCase {
    const char* name;
    float z;
    bool middleGreen;
};

// Takes the canvas set-up from OverlayTest and the panel's depth and expected colour from the
// parameter, so the one test body below runs once for each depth.
class WorldPanelTest : public OverlayTest, public ::testing::WithParamInterface<WorldPanelCase> {};

TEST_P(WorldPanelTest, AWorldSpaceCanvasMeetsTheScenesDepth) {
    const engine::Camera& camera = AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    auto& box = AddMesh(engine::MeshRenderer::kBox, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f});
    // Unlit keeps the box at full red whatever the light, so the threshold of 200 depends only on
    // what covers it.
    box.GetMaterial().SetShader(engine::ShaderKind::Unlit);
    Node& node = AddCanvas("PriceTag");
    Canvas& canvas = *node.GetComponent<Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldSize = {300.f, 50.f};
    node.SetPosition({0.f, 0.f, GetParam().z});
    // At this scale the 300 by 50 canvas measures 3 m by 0.5 m, and it is centred on the node, so
    // it reaches 1.5 m to either side and 0.25 m up and down.
    node.SetLocalScale(glm::vec3(0.01f));  // a canvas unit is a centimetre
    AddImage(node, "Back", {0.f, 0.f}, {300.f, 50.f}, {0.f, 1.f, 0.f, 1.f});

    const engine::RgbaImage image = Frame();

    const Rgb middle = Centre(image);
    EXPECT_EQ(middle.g > 200, GetParam().middleGreen);
    EXPECT_EQ(middle.r > 200, !GetParam().middleGreen);
    // At 1.3 m the point is still on the panel but clear of the box even with the panel behind it:
    // seen from the camera it lies at 1.3 / 5 = 0.26, while the box's front edge lies at 0.5 /
    // 3.5, about 0.14.
    const glm::vec3 end = camera.WorldToScreenPoint({1.3f, 0.f, GetParam().z});
    EXPECT_GT(PixelAt(image, static_cast<int>(end.x), static_cast<int>(end.y)).g, 200)
        << "beside the box the panel shows";
    // A height of 0.4 m is above the panel's upper edge at 0.25 m, so the black background must
    // show there.
    const glm::vec3 above = camera.WorldToScreenPoint({1.3f, 0.4f, GetParam().z});
    EXPECT_EQ(Brightness(PixelAt(image, static_cast<int>(above.x), static_cast<int>(above.y))), 0)
        << "and only within its 0.5 m";
}

INSTANTIATE_TEST_SUITE_P(Depths, WorldPanelTest,
                         ::testing::Values(WorldPanelCase{"BehindTheBox", 1.f, false},
                                           WorldPanelCase{"InFrontOfTheBox", -1.f, true}),
                         [](const ::testing::TestParamInfo<WorldPanelCase>& info) {
                             // googletest puts this after the test's name, so the names must be
                             // unique and made of letters, digits and underscores.
                             return info.param.name;
                         });

TEST_F(GlTest, TheDebugPanelDrawsWhenOpenAndNothingWhenClosed) {
    engine::DebugPanelView view;
    engine::DebugPanelPass pass(test.GetWorld(), view, renderer->Textures());
    ASSERT_TRUE(pass.Ok()) << pass.Error();
    // From here on the checks are EXPECT and not ASSERT, so that the test always reaches
    // RemoveOverlay. The pass is a local variable and the renderer lives on after it.
    renderer->AddOverlay(pass, engine::DebugPanelPass::kOrder);

    // The first frame is taken before the panel is opened: a pass that is added but closed must
    // not issue even one draw call.
    EXPECT_EQ(LitPixels(Frame()), 0);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 0);

    // The panel's open state lives in the world's service, not in the view or the pass made above,
    // so toggling it there is enough to change the next frame.
    test.GetWorld().Service<engine::DebugPanel>().Toggle();
    const engine::RgbaImage open = Frame();
    EXPECT_GT(LitPixels(open), kWidth * kHeight / 4) << "the panel's window covers the top of the screen";
    EXPECT_GT(renderer->LastFrame().drawCalls, 0);

    test.GetWorld().Service<engine::DebugPanel>().Toggle();
    EXPECT_EQ(LitPixels(Frame()), 0) << "closed again";
    renderer->RemoveOverlay(pass);
}

}  // namespace
}  // namespace render_test
