/*
 * Loads mesh renderers from JSON content and checks what arrives in the component, who owns the
 * materials, and how bad values are reported. A test writes a file into the temporary assets,
 * loads it through Instantiate, LoadAsset or LoadScene, and reads the renderer back from the test
 * world. The render types have to be registered before content that names them is loaded, which
 * the fixture's constructor takes care of. Two kinds of shader error are kept apart: a value of
 * the wrong type refuses the whole file, while an unknown name is logged and the load goes on.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

class MeshRendererTest : public ::testing::Test {
protected:
    MeshRendererTest() { engine::RegisterRenderTypes(); }
    content_test::TempAssets assets;
    engine::testing::TestWorld test;
};

// Leaves out shadow receiving so that its default can be checked, and writes colours both as hex
// and as a list. The list has three numbers, and alpha becomes 1.
constexpr const char* kCow = R"({"kind": "template", "root": {"name": "Cow", "components": [
    {"type": "MeshRenderer", "_mesh": "Meshes/Cow", "_castShadows": false, "_blendShapeWeights": [12.5],
     "_materials": [{"_shader": "Lit", "_texture": "Textures/Hide",
                     "_colors": {"_Color": "#FF0000", "_ColorDim": [0.5, 0, 0]}},
                    {"_shader": "Ring", "_transparent": true, "_floats": {"_Arc2": 90}}]}]}})";

TEST_F(MeshRendererTest, LoadsMeshMaterialsAndWeightsFromContent) {
    assets.Write("Cow", kCow);
    auto cow = engine::Instantiate("Cow", test.GetScene());
    ASSERT_TRUE(cow) << cow.Error().ToString();
    const auto& renderer = *cow.Value()->GetComponent<MeshRenderer>();

    EXPECT_EQ(renderer.Mesh(), "Meshes/Cow");
    EXPECT_FALSE(renderer.CastsShadows());
    EXPECT_TRUE(renderer.ReceivesShadows());
    EXPECT_EQ(renderer.GetBlendShapeWeight(0), 12.5f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(3), 0.f) << "a shape never set weighs nothing";
    // Fatal on failure, because the lines below dereference materials 0 and 1 without a null
    // check.
    ASSERT_EQ(renderer.MaterialCount(), 2u);
    const Material& body = *renderer.FindMaterial(0);
    EXPECT_EQ(body.Texture(), "Textures/Hide");
    EXPECT_EQ(body.MainColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(body.GetColor(Material::kColorDim), Color(0.5f, 0, 0, 1));
    const Material& ring = *renderer.FindMaterial(1);
    EXPECT_EQ(ring.Shader(), engine::ShaderKind::Ring);
    EXPECT_TRUE(ring.IsTransparent());
    EXPECT_EQ(ring.GetFloat(Material::kArc), 90.f);
    // Looking past the last slot gives null and does not add a material.
    EXPECT_EQ(renderer.FindMaterial(2), nullptr);
}

// Both copies come from the same template. Changing the first one's colour, float and weight must
// leave the second at the file's values, or objects made from one template would alter each other.
TEST_F(MeshRendererTest, EveryCopyOwnsItsMaterials) {
    assets.Write("Cow", kCow);
    MeshRenderer& first = *engine::Instantiate("Cow", test.GetScene()).Value()->GetComponent<MeshRenderer>();
    MeshRenderer& second = *engine::Instantiate("Cow", test.GetScene()).Value()->GetComponent<MeshRenderer>();

    first.GetMaterial().SetMainColor({0, 0, 1, 1});
    first.GetMaterial(1).SetFloat(Material::kArc, 360.f);
    first.SetBlendShapeWeight(0, 100.f);

    EXPECT_EQ(second.FindMaterial(0)->MainColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(second.FindMaterial(1)->GetFloat(Material::kArc), 90.f);
    EXPECT_EQ(second.GetBlendShapeWeight(0), 12.5f);
}

TEST_F(MeshRendererTest, ASharedMaterialAssetIsCopiedIn) {
    assets.Write("Materials/Dead", R"({"kind": "asset", "type": "Material", "fields": {
        "_shader": "Unlit", "_colors": {"_Color": "#808080"}}})");
    auto dead = engine::LoadAsset<Material>("Materials/Dead");
    ASSERT_TRUE(dead) << dead.Error().ToString();

    MeshRenderer& renderer = test.CreateNode("Peasant").AddComponent<MeshRenderer>();
    renderer.SetMaterial(*dead.Value(), 2);
    // White is far from the asset's grey, so a shared material would show up in the last check
    // below.
    renderer.GetMaterial(2).SetMainColor({1, 1, 1, 1});

    ASSERT_EQ(renderer.MaterialCount(), 3u) << "the slots before it get default materials";
    EXPECT_EQ(renderer.FindMaterial(0)->Shader(), engine::ShaderKind::Lit);
    EXPECT_EQ(renderer.FindMaterial(2)->Shader(), engine::ShaderKind::Unlit);
    // Hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(dead.Value()->MainColor().r, 0.502f, 0.01f) << "the asset itself is never changed";
}

TEST_F(MeshRendererTest, ABadMaterialRefusesTheFileWithItsLocation) {
    content_test::QuietLog quiet;
    // A number is the wrong type for a shader, unlike the unknown name in the next test.
    assets.Write("Bad", R"({"kind": "scene", "nodes": [{"components": [
        {"type": "MeshRenderer", "_materials": [{"_shader": 7.5}]}]}]})");
    auto loaded = engine::LoadScene("Bad", test.GetScene());
    ASSERT_FALSE(loaded);
    // The location leads from the file's root through the array indices to the exact field.
    EXPECT_NE(loaded.Error().ToString().find("/nodes/0/components/0/_materials/0/_shader"), std::string::npos)
        << loaded.Error().ToString();
    EXPECT_EQ(test.GetScene().RootCount(), 0u) << "nothing of a refused file is added";
}

TEST_F(MeshRendererTest, AnUnknownShaderIsAnErrorWithItsLocationAndTheMaterialKeepsItsDefault) {
    // Created before the load so that the expected error lands in its capture, where it is
    // searched for below.
    content_test::QuietLog quiet;
    assets.Write("Glossy", R"({"kind": "scene", "nodes": [{"name": "Model", "components": [
        {"type": "MeshRenderer", "_materials": [{"_shader": "Glossy", "_colors": {"_Color": "#FF0000"}}]}]}]})");
    // The load succeeds in spite of the error, so the log is the only place that reports it.
    ASSERT_TRUE(engine::LoadScene("Glossy", test.GetScene()));
    EXPECT_TRUE(quiet.capture.Contains(
        engine::LogLevel::Error, "/nodes/0/components/0/_materials/0/_shader: MeshRenderer on node 'Model'"));
    const Material& material =
        test.GetScene().FindRoot("Model")->GetComponent<engine::MeshRenderer>()->GetMaterial();
    EXPECT_EQ(material.Shader(), engine::ShaderKind::Lit);
    EXPECT_EQ(material.MainColor(), engine::Color(1.f, 0.f, 0.f, 1.f)) << "the rest of the material is read";
}

}  // namespace
