/*
 * Renders small scenes and checks the result in two ways: by the colour of chosen pixels and by
 * the renderer's counts for its latest frame. Most tests place a camera and a few renderers, call
 * Frame for the image, then project world points through the camera to learn which pixels to look
 * at. The counts belong to the last frame drawn, so they are read before another one is requested.
 * The batch-order test needs no picture and drives the render queue directly.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "GlFixture.h"
#include "engine/content/ContentFixture.h"
#include "engine/core/MathUtils.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/SpriteRenderer.h"

namespace render_test {
namespace {

using engine::Material;

// The textures (numbered after the names below) name the batches. Two queues get the same frame, one after a
// frame that met the batches the other way round: surfaces at one depth are settled by the order of batches,
// so both must draw alike. See-through batches go last, far to near.
TEST(RenderQueueOrder, AFramesBatchesComeInTheOrderOfTheirFirstCopiesWhateverCameBefore) {
    const std::vector<std::string> names{"wall", "floor", "glassNear", "roof", "glassFar"};
    auto key = [&names](const char* name, bool transparent = false) {
        engine::BatchKey k;
        // A name's place in the list plus one, so "wall" is texture 1 and "glassFar" texture 5. A
        // name missing from the list would give 6, which has no name to map back to below.
        k.texture = static_cast<unsigned>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
        k.transparent = transparent;
        return k;
    };
    // Distance grows by one with every copy added, so the order of the list is also the order from
    // near to far. Names starting with 'g' go in as see-through.
    auto frame = [&key, &names](engine::RenderQueue& queue, std::initializer_list<const char*> drawn) {
        queue.Clear();
        float distance = 1.f;
        for (const char* name : drawn) {
            queue.Add(key(name, name[0] == 'g'), {}, distance++);
        }
        queue.Sort();
        std::vector<std::string> order;
        for (const engine::DrawBatch& batch : queue.Batches()) {
            // Takes off the one that key added, to turn the texture number back into a name.
            order.push_back(names[batch.key.texture - 1]);
        }
        return order;
    };
    engine::RenderQueue seasoned;
    // This frame meets wall and floor before roof, while the frame under test meets roof first. A
    // queue that held on to its earlier batch order would put wall in front.
    frame(seasoned, {"wall", "floor", "glassNear", "roof", "glassFar"});
    engine::RenderQueue fresh;

    // In the frame below the copies lie at glassNear 1, roof 2, wall 3, roof 4, floor 5 and
    // glassFar 6. The solid batches follow their first copies, and the second roof joins the first
    // one's batch, so roof is listed once. The glass comes after them, 6 before 1.
    const std::vector<std::string> expected{"roof", "wall", "floor", "glassFar", "glassNear"};
    EXPECT_EQ(frame(seasoned, {"glassNear", "roof", "wall", "roof", "floor", "glassFar"}), expected);
    EXPECT_EQ(frame(fresh, {"glassNear", "roof", "wall", "roof", "floor", "glassFar"}), expected);
}

TEST_F(GlTest, ALitBoxShowsItsFrontFaceInItsColourOverTheClearColour) {
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    AddMesh(engine::MeshRenderer::kBox, {0.f, 0.f, 0.f}, {1.f, 0.1f, 0.1f, 1.f});

    const engine::RgbaImage image = Frame();

    ASSERT_EQ(image.width, kWidth);
    const Rgb centre = Centre(image);
    // The face towards the camera takes the full light; seen through a wrongly wound mesh the far
    // faces would show, turned from the light, at ambient only (about a third as bright).
    EXPECT_GT(centre.r, 200);
    // The box's green and blue are 0.1, about 26 of 255 in full light, so 80 leaves room for
    // shading but not for a white or grey face.
    EXPECT_LT(centre.g, 80);
    EXPECT_LT(centre.b, 80);
    const Rgb corner = PixelAt(image, 2, 2);
    // The channels cannot be negative, so a sum of zero means that all three are zero.
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "the clear colour around it";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    // Six faces of two triangles.
    EXPECT_EQ(renderer->LastFrame().triangles, 12u);
}

TEST_F(GlTest, ThePictureIsNotMirrored) {
    AddCamera({0.f, 0.f, -6.f}, {0.f, 0.f, 0.f});
    AddMesh(engine::MeshRenderer::kSphere, {1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 1.f});  // +x is right

    const engine::RgbaImage image = Frame();

    // The sphere stands to the right of the view axis, so it has to show in the right half. A
    // mirrored picture would swap the results of these two samples.
    const Rgb right = PixelAt(image, kWidth * 3 / 4, kHeight / 2);
    const Rgb left = PixelAt(image, kWidth / 4, kHeight / 2);
    EXPECT_GT(right.b, 100);
    EXPECT_EQ(left.b, 0);
}

TEST_F(GlTest, CopiesOfAMeshShareOneDrawWhateverTheirColours) {
    AddCamera({0.f, 20.f, -20.f}, {0.f, 0.f, 0.f});
    // Forty boxes in rows of eight, in two alternating colours: if colour were part of what
    // separates batches, they would need two draws.
    for (int i = 0; i < 40; ++i) {
        AddMesh(engine::MeshRenderer::kBox, {static_cast<float>(i % 8) - 4.f, 0.f, static_cast<float>(i / 8)},
                {i % 2 ? 1.f : 0.f, 0.5f, 0.5f, 1.f});
    }
    for (int i = 0; i < 10; ++i) {
        AddMesh(engine::MeshRenderer::kSphere, {static_cast<float>(i), 1.f, -3.f}, {});
    }
    // The same mesh as the forty boxes but with another shader, which is enough to need a batch of
    // its own.
    AddMesh(engine::MeshRenderer::kBox, {0.f, 2.f, 0.f}, {})
        .GetMaterial()
        .SetShader(engine::ShaderKind::Unlit);
    auto& hidden = AddMesh(engine::MeshRenderer::kBox, {}, {});
    hidden.SetEnabled(false);

    Frame();

    EXPECT_EQ(renderer->LastFrame().batches, 3) << "lit boxes, lit spheres, the unlit box";
    // 40 boxes, 10 spheres and the unlit box make 51; the disabled box would make it 52.
    EXPECT_EQ(renderer->LastFrame().instances, 51u) << "the disabled renderer draws nothing";
}

TEST_F(GlTest, AShadowFallsBelowABoxOnTheGround) {
    engine::Camera& camera = AddCamera({0.f, 6.f, -6.f}, {0.f, 0.f, 0.f});
    engine::Node& sun = *test.GetScene().FindRoot("Sun");
    // The light points straight down, so the shadow lies directly under the box. The up vector is
    // +z because the usual +y would be parallel to the direction and leave the rotation undefined.
    sun.SetRotation(engine::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));
    sun.GetComponent<engine::DirectionalLight>()->SetCastShadows(true);
    auto& ground = AddMesh(engine::MeshRenderer::kPlane, {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f, 1.f});
    ground.GetNode().SetLocalScale({20.f, 1.f, 20.f});
    // Keeps the ground out of the shadow pass, which the draw count at the end relies on.
    ground.SetCastShadows(false);
    AddMesh(engine::MeshRenderer::kBox, {2.f, 2.f, 0.f}, {1.f, 1.f, 1.f, 1.f});

    test.Step();  // the camera's matrices are read after the frame; only screen positions are needed here
    const engine::RgbaImage image = renderer->ReadPixels();
    const glm::vec3 under = camera.WorldToScreenPoint({2.f, 0.f, 0.f});
    // The mirror image of the point under the box: equally far from the camera and on the same
    // flat ground, so the shadow is what sets the two apart.
    const glm::vec3 open = camera.WorldToScreenPoint({-2.f, 0.f, 0.f});

    const Rgb shaded = PixelAt(image, static_cast<int>(under.x), static_cast<int>(under.y));
    const Rgb lit = PixelAt(image, static_cast<int>(open.x), static_cast<int>(open.y));
    EXPECT_LT(shaded.r + 60, lit.r) << "shadow " << shaded.r << ", open ground " << lit.r;
    // The ground and the box are different meshes, so they cannot share a scene draw.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3) << "one shadow draw (the box), two scene draws";
}

// A content mesh: a quad facing the camera whose one blend shape slides it 0.9 m to the right.
constexpr const char* kSlidingQuad = R"({"kind": "asset", "type": "Mesh", "fields": {
    "positions": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]],
    "indices": [0, 2, 1, 0, 3, 2],
    "blendShapes": [{"name": "slide", "positionDeltas": [[0.9, 0, 0], [0.9, 0, 0], [0.9, 0, 0], [0.9, 0, 0]]}]}})";

TEST_F(GlTest, AContentMeshIsDrawnWithItsBlendShapeWeights) {
    engine::RegisterRenderTypes();
    content_test::TempAssets assets;
    assets.Write("Meshes/Sliding", kSlidingQuad);
    // With a single position, 0 is the only valid index; the third entry, indices/2, is 1 and so
    // out of range.
    assets.Write("Meshes/Broken", R"({"kind": "asset", "type": "Mesh", "fields": {
        "positions": [[0, 0, 0]], "indices": [0, 0, 1]}})");
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    auto& quad = AddMesh("Meshes/Sliding", {0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 1.f});
    quad.GetMaterial().SetShader(engine::ShaderKind::Unlit);
    // Set up before the broken mesh is added, so that its error is captured for the check after
    // the first frame.
    content_test::QuietLog quiet;
    AddMesh("Meshes/Broken", {0.f, 0.f, 0.f}, {});
    const engine::Camera& camera = *engine::Camera::Main();
    const glm::vec3 middle = camera.WorldToScreenPoint({0.f, 0.f, 0.f});
    // At weight 0 the quad spans x from -0.5 to 0.5, which leaves 0.9 clear. At weight 100 it
    // spans 0.4 to 1.4, which covers 0.9 and leaves 0 clear. The two points therefore swap results
    // when the shape is applied.
    const glm::vec3 slid = camera.WorldToScreenPoint({0.9f, 0.f, 0.f});
    auto yellowAt = [](const engine::RgbaImage& image, const glm::vec3& at) {
        const Rgb pixel = PixelAt(image, static_cast<int>(at.x), static_cast<int>(at.y));
        return pixel.r > 200 && pixel.g > 200;
    };

    engine::RgbaImage image = Frame();
    EXPECT_TRUE(yellowAt(image, middle));
    EXPECT_FALSE(yellowAt(image, slid));
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "mesh \"Meshes/Broken\": indices/2 is 1"))
        << "the broken mesh is named";
    EXPECT_EQ(renderer->LastFrame().instances, 1u) << "and not drawn";

    // Weights run in percent: 100 applies the whole 0.9 m delta.
    quad.SetBlendShapeWeight(0, 100.f);
    image = Frame();
    EXPECT_FALSE(yellowAt(image, middle));
    EXPECT_TRUE(yellowAt(image, slid));

    // A frame with the weight back at zero shows that the deformed vertices of the previous frame
    // do not linger.
    quad.SetBlendShapeWeight(0, 0.f);
    image = Frame();
    EXPECT_TRUE(yellowAt(image, middle)) << "back to the base shape";
}

struct RingCase {
    const char* name;
    float arc;
    bool topRightFilled;
    bool topLeftFilled;
};

class RingTest : public GlTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingTest, FillsClockwiseFromTheTopByItsArc) {
    AddCamera({0.f, 0.f, -2.f}, {0.f, 0.f, 0.f});
    auto& ring = AddMesh("Quad", {0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 1.f});
    ring.GetMaterial().SetShader(engine::ShaderKind::Ring);
    // The arc is in degrees, clockwise from the top.
    ring.GetMaterial().SetFloat(Material::kArc, GetParam().arc);

    const engine::RgbaImage image = Frame();

    const engine::Camera& camera = *engine::Camera::Main();
    // This point lies 45 degrees clockwise from the top and the next one 315, so an arc of 90
    // reaches the first alone and 360 reaches both.
    const glm::vec3 topRight = camera.WorldToScreenPoint({0.2f, 0.2f, 0.f});
    const glm::vec3 topLeft = camera.WorldToScreenPoint({-0.2f, 0.2f, 0.f});
    // Comparing the brightness test with the expected flag lets one line check filled and empty
    // cases alike.
    EXPECT_EQ(PixelAt(image, static_cast<int>(topRight.x), static_cast<int>(topRight.y)).g > 100,
              GetParam().topRightFilled);
    EXPECT_EQ(PixelAt(image, static_cast<int>(topLeft.x), static_cast<int>(topLeft.y)).g > 100,
              GetParam().topLeftFilled);
}

// Two rings with opposite arcs in one frame: if one material's arc were used for both, they would
// look the same.
TEST_F(GlTest, SpriteRenderersAreDrawnEachWithItsOwnRingArc) {
    AddCamera({0.f, 0.f, -3.f}, {0.f, 0.f, 0.f});
    auto addRing = [this](float x, float arc) {
        engine::Node& node = test.CreateNode("Ring");
        node.SetPosition({x, 0.f, 0.f});
        engine::Material& material = node.AddComponent<engine::SpriteRenderer>().GetMaterial();
        material.SetShader(engine::ShaderKind::Ring);
        material.SetMainColor({0.f, 1.f, 0.f, 1.f});
        material.SetFloat(Material::kArc, arc);
    };
    addRing(-0.6f, 360.f);
    addRing(0.6f, 0.f);

    const engine::RgbaImage image = Frame();

    const engine::Camera& camera = *engine::Camera::Main();
    // Both samples sit a tenth above their ring's centre, since at the centre itself there is no
    // angle to compare with the arc.
    const glm::vec3 full = camera.WorldToScreenPoint({-0.6f, 0.1f, 0.f});
    const glm::vec3 empty = camera.WorldToScreenPoint({0.6f, 0.1f, 0.f});
    EXPECT_GT(PixelAt(image, static_cast<int>(full.x), static_cast<int>(full.y)).g, 200);
    EXPECT_EQ(PixelAt(image, static_cast<int>(empty.x), static_cast<int>(empty.y)).g, 0);
    // The ring with an arc of zero still counts as an instance, though it leaves no pixel at its
    // sample.
    EXPECT_EQ(renderer->LastFrame().instances, 2u);
}

// An arc that is not a number has to come out as an empty ring, the same as zero.
INSTANTIATE_TEST_SUITE_P(
    Arcs, RingTest,
    ::testing::Values(RingCase{"Empty", 0.f, false, false}, RingCase{"Quarter", 90.f, true, false},
                      RingCase{"Full", 360.f, true, true},
                      RingCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace render_test
