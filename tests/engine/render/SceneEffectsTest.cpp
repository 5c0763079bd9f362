/*
 * Checks how sprites, particles and the sky reach the picture, by sampling pixels and reading the
 * renderer's counts after a frame. The SceneEffects fixture adds helpers that build a sprite or a
 * quiet emitter and one that finds the pixel showing a world point. Tests set up a camera first,
 * because that lookup goes through the main camera, then change the scene and draw again to
 * compare. The counts describe the latest frame, so they are read before the next one.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "GlFixture.h"
#include "engine/content/ContentFixture.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/SpriteRenderer.h"

namespace render_test {
namespace {

using engine::Color;
using engine::Material;
using engine::ParticleEmitter;
using engine::SpriteRenderer;

// Compares channel by channel, so one channel out of range is enough to fail. The default
// tolerance absorbs rounding, as with 0.1 * 255 = 25.5 against an expected 26; a tolerance of 0
// demands the exact colour and is used where nothing may have been drawn.
bool Near(const Rgb& pixel, const Rgb& expected, int tolerance = 12) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

class SceneEffects : public GlTest {
protected:
    // Unlit by default, so the colour given here can be compared with the pixel directly, without
    // any share of light.
    SpriteRenderer& AddSprite(const glm::vec3& position, const Color& color,
                              engine::ShaderKind shader = engine::ShaderKind::Unlit) {
        engine::Node& node = test.CreateNode("Sprite");
        node.SetPosition(position);
        auto& sprite = node.AddComponent<SpriteRenderer>();
        sprite.GetMaterial().SetShader(shader);
        sprite.GetMaterial().SetMainColor(color);
        return sprite;
    }
    // An emitter that only emits when told to, of particles that keep still, size and colour.
    ParticleEmitter& AddEmitter(const glm::vec3& position, float size, const Color& color) {
        engine::Node& node = test.CreateNode("Effect");
        node.SetPosition(position);
        // The node stays inactive while the emitter is added and set up, so activation finds the
        // settings below in place. On an active node the component could start with its defaults,
        // before playOnActivate is turned off.
        node.SetActive(false);
        auto& emitter = node.AddComponent<ParticleEmitter>();
        emitter.playOnActivate = false;
        emitter.speed = 0.f;
        // Far longer than the few frames a test draws, so no particle dies before it is sampled.
        emitter.lifetime = 10.f;
        // Equal start and end values make size and colour independent of a particle's age.
        emitter.startSize = emitter.endSize = size;
        emitter.startColor = emitter.endColor = color;
        node.SetActive(true);
        return emitter;
    }
    // Projects with the main camera as it stands now, so the image must come from that same view.
    // A main camera has to exist, and the point should lie inside the picture.
    Rgb PixelOf(const engine::RgbaImage& image, const glm::vec3& world) const {
        const glm::vec3 at = engine::Camera::Main()->WorldToScreenPoint(world);
        return PixelAt(image, static_cast<int>(at.x), static_cast<int>(at.y));
    }
};

// ---- Sprites ---------------------------------------------------------------------------------

TEST_F(SceneEffects, ASpriteShowsItsColourFromEitherSideWhileEnabledAndActive) {
    AddCamera({0.f, 0.f, -2.f}, {0.f, 0.f, 0.f});
    SpriteRenderer& sprite = AddSprite({0.f, 0.f, 0.f}, {0.1f, 0.9f, 0.3f, 1.f});
    // The sprite's colour times 255, rounded: 0.1 gives 26, 0.9 gives 230 and 0.3 gives 77.
    const Rgb green{26, 230, 77};

    EXPECT_TRUE(Near(Centre(Frame()), green));
    EXPECT_EQ(renderer->LastFrame().instances, 1u);

    // Half a turn about the vertical shows the camera the sprite's back, which would vanish if
    // back faces were culled.
    sprite.GetNode().SetRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f)));
    EXPECT_TRUE(Near(Centre(Frame()), green)) << "seen from behind";

    sprite.SetEnabled(false);
    EXPECT_TRUE(Near(Centre(Frame()), {0, 0, 0}, 0)) << "disabled";
    EXPECT_EQ(renderer->LastFrame().instances, 0u);

    // Enabled again first, so that the inactive node alone accounts for the empty picture.
    sprite.SetEnabled(true);
    sprite.GetNode().SetActive(false);
    EXPECT_TRUE(Near(Centre(Frame()), {0, 0, 0}, 0)) << "inactive";
}

TEST_F(SceneEffects, ASeeThroughSpriteBlendsOverTheOpaqueMeshBehindIt) {
    AddCamera({0.f, 0.f, -3.f}, {0.f, 0.f, 0.f});
    // Added first, so only the sorting puts it after the box it covers.
    SpriteRenderer& glass = AddSprite({0.f, 0.f, -1.f}, {0.f, 0.f, 1.f, 0.5f});
    AddMesh(engine::MeshRenderer::kBox, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f})
        .GetMaterial()
        .SetShader(engine::ShaderKind::Unlit);

    const Rgb centre = Centre(Frame());
    // Half blue over full red: 0.5 * 255 is 127.5 in both channels, so about 128 each. Had the
    // sprite been drawn before the box, its blue would not be mixed with the red.
    EXPECT_TRUE(Near(centre, {128, 0, 128})) << centre.r << " " << centre.g << " " << centre.b;

    // With blending off the alpha of 0.5 no longer counts, and the blue arrives at full strength.
    glass.GetMaterial().SetTransparent(false);
    EXPECT_TRUE(Near(Centre(Frame()), {0, 0, 255})) << "an opaque sprite covers it";
}

struct SpriteRingCase {
    const char* name;
    float arc;
    bool filled[4];  // top right, bottom right, bottom left, top left: clockwise from the top
};

class SpriteRing : public SceneEffects, public ::testing::WithParamInterface<SpriteRingCase> {};

TEST_P(SpriteRing, FillsItsArcClockwiseFromTheTop) {
    AddCamera({0.f, 0.f, -2.f}, {0.f, 0.f, 0.f});
    SpriteRenderer& ring = AddSprite({0.f, 0.f, 0.f}, {1.f, 0.8f, 0.2f, 1.f}, engine::ShaderKind::Ring);
    ring.GetMaterial().SetFloat(Material::kArc, GetParam().arc);

    const engine::RgbaImage image = Frame();

    // The centres of the quarters, at 45, 135, 225 and 315 degrees clockwise from the top, in the
    // same order as the filled flags. An arc of 270 passes the first three and stops short of the
    // fourth.
    const glm::vec3 quarters[4] = {
        {0.2f, 0.2f, 0.f}, {0.2f, -0.2f, 0.f}, {-0.2f, -0.2f, 0.f}, {-0.2f, 0.2f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        const Rgb pixel = PixelOf(image, quarters[i]);
        EXPECT_EQ(Near(pixel, {255, 204, 51}), GetParam().filled[i]) << "quarter " << i;
        // Not matching the ring's colour is too weak a check, as a faint tint would pass it; an
        // unfilled quarter must be exactly the clear colour.
        if (!GetParam().filled[i]) {
            EXPECT_TRUE(Near(pixel, {0, 0, 0}, 0)) << "quarter " << i << " shows the clear colour";
        }
    }
}

// Besides the plain arcs, values that are not finite must leave the ring empty. Infinity in
// particular does not count as a full circle.
INSTANTIATE_TEST_SUITE_P(
    Arcs, SpriteRing,
    ::testing::Values(
        SpriteRingCase{"Empty", 0.f, {false, false, false, false}},
        SpriteRingCase{"Quarter", 90.f, {true, false, false, false}},
        SpriteRingCase{"ThreeQuarters", 270.f, {true, true, true, false}},
        SpriteRingCase{"Full", 360.f, {true, true, true, true}},
        SpriteRingCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), {false, false, false, false}},
        SpriteRingCase{"Infinite", std::numeric_limits<float>::infinity(), {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneEffects, ALevelsRingsShareOneDrawWhateverTheirArcsAndColours) {
    AddCamera({0.f, 20.f, -20.f}, {0.f, 0.f, 0.f});
    for (int i = 0; i < 100; ++i) {
        SpriteRenderer& ring = AddSprite({static_cast<float>(i % 10) - 5.f, 0.f, static_cast<float>(i / 10)},
                                         {i % 2 ? 1.f : 0.f, 0.5f, 0.5f, 1.f}, engine::ShaderKind::Ring);
        // Arcs from 0 to 356.4 degrees in steps of 3.6, so no two rings have the same one.
        ring.GetMaterial().SetFloat(Material::kArc, static_cast<float>(i) * 3.6f);
    }

    Frame();

    // A single draw for a hundred arcs and two colours is possible only if both travel with the
    // instance and do not split the batch.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    EXPECT_EQ(renderer->LastFrame().instances, 100u);
}

// ---- Particles -------------------------------------------------------------------------------

TEST_F(SceneEffects, ABurstShowsAroundTheEmitterUntilItsParticlesDie) {
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    engine::Node& node = test.CreateNode("Burst");
    node.SetPosition({0.5f, 0.f, 0.f});
    // Inactive until the burst is configured. There is no Emit call in this test: activating the
    // node is what sets the burst off.
    node.SetActive(false);
    auto& burst = node.AddComponent<ParticleEmitter>();
    burst.burstCount = 12;
    burst.lifetime = 0.3f;
    // At 0.5 a second for 0.3 seconds a particle travels 0.15, far too little to reach the sample
    // at x = -0.8, which is 1.3 from the emitter.
    burst.speed = 0.5f;
    burst.startSize = 0.4f;
    burst.startColor = {1.f, 0.1f, 0.1f, 1.f};
    burst.endColor = {1.f, 0.1f, 0.1f, 1.f};
    node.SetActive(true);

    engine::RgbaImage image = Frame();
    EXPECT_GT(PixelOf(image, {0.5f, 0.f, 0.f}).r, 150) << "at the emitter";
    EXPECT_TRUE(Near(PixelOf(image, {-0.8f, 0.f, 0.f}), {0, 0, 0}, 0)) << "nowhere else";
    EXPECT_EQ(renderer->LastFrame().particles, 12u);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);

    // Together with the frame already drawn, this takes the particles past their lifetime of 0.3
    // seconds.
    test.StepSeconds(0.3);
    image = Frame();
    EXPECT_EQ(renderer->LastFrame().particles, 0u);
    // With no particle alive the renderer issues no draw at all, not even an empty one.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 0);
    // Searches the whole picture, because a leftover particle could be anywhere around the
    // emitter.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_TRUE(Near(PixelAt(image, x, y), {0, 0, 0}, 0)) << "left over at " << x << ", " << y;
        }
    }
}

// A particle is seen as the same round dot from wherever the camera looks at it.
struct CameraAngle {
    const char* name;
    glm::vec3 position;
};

class Billboard : public SceneEffects, public ::testing::WithParamInterface<CameraAngle> {};

TEST_P(Billboard, FacesTheCamera) {
    engine::Camera& camera = AddCamera(GetParam().position, {0.f, 0.f, 0.f});
    AddEmitter({0.f, 0.f, 0.f}, 1.f, {0.f, 1.f, 0.f, 1.f}).Emit(1);

    const engine::RgbaImage image = Frame();

    // Offsets along the camera's own axes stay in the plane facing it, so the same distances hold
    // for every angle. A quad fixed in the world would look narrow from some of them and miss
    // these points.
    const glm::vec3 right = camera.GetNode().Right();
    const glm::vec3 up = camera.GetNode().Up();
    EXPECT_GT(PixelOf(image, {0.f, 0.f, 0.f}).g, 200);
    EXPECT_GT(PixelOf(image, right * 0.2f).g, 200) << "as wide as it is across";
    EXPECT_GT(PixelOf(image, up * 0.2f).g, 200) << "as tall";
    // 0.45 both ways is still within the quad, whose half size is 0.5, but about 0.64 from its
    // centre and so outside the round dot.
    EXPECT_EQ(PixelOf(image, (right + up) * 0.45f).g, 0) << "round: the quad's corners stay clear";
}

// Besides the front, a view from the side and one turned and tilted at once, which an unrotated
// quad could not satisfy.
INSTANTIATE_TEST_SUITE_P(CameraAngles, Billboard,
                         ::testing::Values(CameraAngle{"Front", {0.f, 0.f, -3.f}},
                                           CameraAngle{"Side", {3.f, 0.f, 0.f}},
                                           CameraAngle{"AboveBehind", {-1.5f, 2.5f, 1.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneEffects, ParticlesAreHiddenBehindMeshesButDoNotHideEachOther) {
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    AddMesh(engine::MeshRenderer::kBox, {0.6f, 0.f, 0.f}, {0.f, 0.f, 1.f, 1.f})
        .GetMaterial()
        .SetShader(engine::ShaderKind::Unlit);
    AddEmitter({0.6f, 0.f, 2.f}, 0.5f, {1.f, 0.f, 0.f, 1.f}).Emit(1);
    // Two half-clear particles on one line of sight from the camera, the near one drawn first: the far
    // one must still blend in, as a near particle leaves no depth behind.
    const glm::vec3 near{-0.5f, 0.f, -1.f};
    // Extends the ray from the camera through the near point by 5/3: the offset (-0.5, 0, 3)
    // becomes about (-0.83, 0, 5), which puts the far point at about (-0.83, 0, 1). Both then
    // project to one pixel.
    const glm::vec3 far = glm::vec3(0.f, 0.f, -4.f) + (near - glm::vec3(0.f, 0.f, -4.f)) * (5.f / 3.f);
    ParticleEmitter& pair = AddEmitter(near, 0.5f, {0.f, 1.f, 0.f, 0.5f});
    pair.Emit(1);
    // Moves the emitter between two emissions. The first particle has to stay where it was born,
    // or the pair would end up in one place.
    pair.GetNode().SetPosition(far);
    pair.Emit(1);

    const engine::RgbaImage image = Frame();

    EXPECT_TRUE(Near(PixelOf(image, {0.6f, 0.f, -0.5f}), {0, 0, 255})) << "the box hides the far particle";
    // The first particle gives 0.5 of green, and the second adds half of what remains: 0.5 + 0.5 *
    // 0.5 = 0.75, or 191 of 255. If the near one wrote depth, the far one would be rejected and
    // green would stop near 128.
    EXPECT_TRUE(Near(PixelOf(image, near), {0, 191, 0})) << "both of the pair: 0.75 of full green";
}

TEST_F(SceneEffects, ParticlesShareOneDrawPerTexture) {
    content_test::TempAssets assets;
    engine::RgbaImage blue;
    blue.width = blue.height = 4;
    // Sixteen opaque blue pixels fill the 4 by 4 image, four bytes each.
    for (int i = 0; i < 16; ++i) {
        blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
    }
    std::filesystem::create_directories(assets.Root() / "Textures");
    // WritePng returns an error text, empty on success, so a failed write stops the test here with
    // its reason.
    ASSERT_EQ(engine::WritePng((assets.Root() / "Textures" / "Spark.png").string(), blue), "");
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    // Two emitters with no texture of their own set, so their particles should go into one draw.
    for (float x : {-1.f, 0.f}) {
        AddEmitter({x, 0.5f, 0.f}, 0.4f, {1.f, 1.f, 1.f, 1.f}).Emit(3);
    }
    // White leaves the texture's colour as it is, so blue in the picture can only come from the
    // file.
    ParticleEmitter& sparks = AddEmitter({1.f, -0.5f, 0.f}, 0.4f, {1.f, 1.f, 1.f, 1.f});
    // Named relative to the asset root and without the file's extension.
    sparks.texture = "Textures/Spark";
    sparks.Emit(2);

    const engine::RgbaImage image = Frame();

    EXPECT_EQ(renderer->LastFrame().drawCalls, 2) << "the soft dots, the sparks";
    // Three from each of the two plain emitters and two sparks: 3 + 3 + 2 = 8.
    EXPECT_EQ(renderer->LastFrame().particles, 8u);
    EXPECT_TRUE(Near(PixelOf(image, {1.f, -0.5f, 0.f}), {0, 0, 255})) << "drawn with their texture";
    EXPECT_TRUE(Near(PixelOf(image, {0.f, 0.5f, 0.f}), {255, 255, 255})) << "the dots in their colour";
}

// ---- Sky --------------------------------------------------------------------------------------

// Looking level along +z with a vertical view of 60 degrees: the middle row sees the horizon, the top
// row rays 30 degrees up, the bottom row the ground's side. The light shines back along -z, so the
// moon hangs straight ahead.
TEST_F(SceneEffects, TheSkyRisesFromItsHorizonToItsZenithBehindTheSceneWithTheMoonWhereTheLightIs) {
    engine::Node& eye = test.CreateNode("Camera");
    eye.LookAt({0.f, 0.f, 1.f});
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(60.f);
    camera.SetClearColor({0.f, 0.f, 0.f, 1.f});
    engine::Node& moon = test.CreateNode("Moon");
    moon.SetRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f)));
    // No shadows, so that no shadow pass adds to the draw count checked below.
    moon.AddComponent<engine::DirectionalLight>().SetCastShadows(false);
    auto& environment = test.CreateNode("Night").AddComponent<engine::RenderEnvironment>();
    // Rows count from the bottom of the picture here, so the last one is the top.
    const int top = kHeight - 1;

    // The environment is already in the scene at this point; its presence alone must not bring up
    // a sky.
    EXPECT_TRUE(Near(PixelAt(Frame(), kWidth / 2, top), {0, 0, 0}, 0)) << "no sky: the clear colour";

    environment.SetSky(true);
    // The zenith comes first and the horizon second: blue overhead, red at eye level.
    environment.SetSkyColors({0.f, 0.f, 1.f, 1.f}, {1.f, 0.f, 0.f, 1.f});
    engine::RgbaImage image = Frame();
    const Rgb high = PixelAt(image, kWidth / 2, top);
    EXPECT_TRUE(high.b > 150 && high.r < 110) << "30 degrees up: mostly zenith " << high.r << " " << high.b;
    // Two rows above the middle the blend towards blue has barely begun, hence the wider
    // tolerance. Below the horizon the colour stays flat, so the next check is exact.
    EXPECT_TRUE(Near(PixelAt(image, kWidth / 2, kHeight / 2 + 2), {255, 0, 0}, 40)) << "the horizon";
    EXPECT_TRUE(Near(PixelAt(image, kWidth / 2, 0), {255, 0, 0}, 0)) << "below it";
    // The sky takes one draw, and nothing else is in view yet.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);

    environment.SetMoon(12.f, {1.f, 1.f, 1.f, 1.f});
    // One down at a distance of four is about 14 degrees below the line of sight, clear of the
    // moon at the centre, so the two can be checked in the same frame.
    AddSprite({0.f, -1.f, 4.f}, {0.f, 1.f, 0.f, 1.f});
    image = Frame();
    EXPECT_TRUE(Near(Centre(image), {255, 255, 255}, 3)) << "the moon straight ahead";
    // Thirty columns to the side is past the moon's edge, with some tolerance for the sky's own
    // gradient.
    EXPECT_TRUE(Near(PixelAt(image, kWidth / 2 + 30, kHeight / 2), {255, 0, 0}, 60)) << "beside it the sky";
    const glm::vec3 sprite = camera.WorldToScreenPoint({0.f, -1.f, 4.f});
    EXPECT_TRUE(Near(PixelAt(image, static_cast<int>(sprite.x), static_cast<int>(sprite.y)), {0, 255, 0}))
        << "the scene in front of the sky";
}

}  // namespace
}  // namespace render_test
