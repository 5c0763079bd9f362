/*
 * Checks model assets from their JSON text down to the pixels they draw. The tests write small
 * model and palette files into a temporary assets folder, load them through the asset cache, and
 * then look at the baked mesh, the error, the nodes that the Model component builds, or a rendered
 * frame. Several tests rewrite the same asset path, so the cache must be cleared before a
 * rewritten file is loaded. A part belongs either to the root or to a named node, and that split
 * runs through the baking, the mesh names, the built children and the draw counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/render/GlFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelBaker.h"
#include "engine/render/RenderTypes.h"

namespace {

using engine::ModelData;

// Glow is the one colour here with an emissive value, so the tests can tell a plain colour, which
// ends up with alpha 0, from a glowing one, which ends up with alpha 1.
constexpr const char* kPalette = R"({"kind": "asset", "type": "Palette", "fields": {"colors": [
    {"name": "Red", "color": "#FF0000"}, {"name": "Green", "color": "#00FF00"},
    {"name": "Glow", "color": "#FFFF00", "emissive": 1.0}]}})";

// A model asset of `parts` (and `nodes`) on the test palette.
std::string ModelFile(const std::string& parts, const std::string& nodes = "[]") {
    // Both arguments are pasted in as raw JSON arrays, so a test can pass a list that the loader
    // should refuse as easily as a good one.
    return R"({"kind": "asset", "type": "Model", "fields": {"palette": "Looks/Test", "nodes": )" + nodes +
           R"(, "parts": )" + parts + "}}";
}

// Gives each test a temporary assets folder with the palette in it, and an empty asset cache at
// the start and at the end.
class ModelAssetTest : public ::testing::Test {
protected:
    ModelAssetTest() {
        engine::RegisterRenderTypes();
        engine::ClearAssetCache();
        assets.Write("Looks/Test", kPalette);
    }
    // Runs before the assets member is destroyed, so the cache is emptied first and no model
    // loaded here is handed to the next test.
    ~ModelAssetTest() override { engine::ClearAssetCache(); }

    std::shared_ptr<const ModelData> Load(const std::string& parts, const std::string& nodes = "[]") {
        // Each call overwrites the same path, so without this a test that loads in a loop could
        // get the previous model back from the cache.
        engine::ClearAssetCache();
        assets.Write("Models/Test", ModelFile(parts, nodes));
        auto loaded = engine::LoadAsset<ModelData>("Models/Test");
        // A failed load is recorded here with its reason but does not stop the test. The caller
        // gets null and needs its own ASSERT_TRUE before it uses the pointer.
        EXPECT_TRUE(loaded) << loaded.Error().ToString();
        return loaded ? loaded.Value() : nullptr;
    }

    content_test::TempAssets assets;
};

// ---- Geometry -----------------------------------------------------------------------------

// Every edge between two welded corners is walked once each way (a closed, consistently wound surface),
// the enclosed volume is positive (wound outward) and every vertex normal leans the way its face does.
void ExpectClosedAndOutward(const engine::MeshData& mesh, const std::string& what) {
    // Corners are welded on a grid of 0.0001: x = 0.50001 and x = 0.49999 both round to 5000.
    // Vertices that were duplicated to carry different normals then count as one corner.
    auto key = [](const glm::vec3& p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<decltype(key(glm::vec3())), int> welded;
    std::vector<int> at(mesh.positions.size());
    for (std::size_t v = 0; v < at.size(); ++v) {
        // emplace leaves an existing entry alone and returns it, so a repeated corner gets the
        // number of its first appearance and a new corner gets the next free number.
        at[v] = welded.emplace(key(mesh.positions[v]), static_cast<int>(welded.size())).first->second;
    }
    std::map<std::pair<int, int>, int> edges;
    float volume = 0.f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        for (int k = 0; k < 3; ++k) {
            // Edges keep their direction. A triangle over corners 0, 1, 2 adds 0 to 1, 1 to 2 and
            // 2 to 0, and its neighbour across the first edge has to add 1 to 0.
            ++edges[{at[i[k]], at[i[(k + 1) % 3]]}];
        }
        const glm::vec3 &a = mesh.positions[i[0]], &b = mesh.positions[i[1]], &c = mesh.positions[i[2]];
        // The signed volume of the tetrahedron between the origin and this triangle. Over a closed
        // surface the sum is the enclosed volume wherever the origin lies, and it turns negative
        // when the surface is wound inside out.
        volume += glm::dot(a, glm::cross(b, c)) / 6.f;
        const glm::vec3 face = glm::cross(b - a, c - a);
        for (const std::uint32_t corner : i) {
            // A fatal assertion ends only this helper, so the calling test still goes on to its
            // other checks. The strict comparison also rejects a triangle without area, since its
            // cross product is zero.
            ASSERT_GT(glm::dot(mesh.normals[corner], face), 0.f) << what << ": triangle " << t / 3;
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        ASSERT_EQ(count, 1) << what << ": an edge walked twice the same way";
        ASSERT_TRUE(back != edges.end() && back->second == 1) << what << ": an open edge";
    }
    EXPECT_GT(volume, 0.f) << what;
    EXPECT_EQ(mesh.colors.size(), mesh.positions.size()) << what;
}

glm::vec3 Extent(const engine::MeshData& mesh) {
    // Starting from an inverted box lets the first vertex set both ends. A mesh without vertices
    // gives a huge negative size, which matches no expected extent.
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return high - low;
}

TEST_F(ModelAssetTest, EveryShapeBakesClosedOutwardAndAtItsSize) {
    struct Case {
        const char* part;
        glm::vec3 extent;
        std::size_t triangles;  // 0: not checked
    };
    // The counts follow from the shapes. A bevelled box has 6 faces and 12 edge strips of 2
    // triangles each plus 8 corner triangles, 44 in all. A sphere of 8 segments has 48, which is 2
    // caps of 8 and 2 bands of 16. The L-shaped outline has 6 corners, so 4 triangles for each end
    // and 2 for each of 6 sides make 20. A hexagon that is 1 wide from corner to corner measures
    // 0.866 across its flats, hence the depth of the cylinder and the cone.
    const Case cases[] = {
        {R"({"shape": "Box", "scale": [2, 1, 0.5]})", {2, 1, 0.5}, 12},
        {R"({"shape": "Box", "scale": [1, 1, 1], "bevel": 0.1})", {1, 1, 1}, 6 * 2 + 12 * 2 + 8},
        {R"({"shape": "Sphere", "segments": 8})", {1, 1, 1}, 8 * 2 * 3},
        {R"({"shape": "Capsule", "scale": [1, 0.5, 1], "segments": 8})", {1, 1, 1}, 0},
        {R"({"shape": "Cylinder", "segments": 6})", {1, 2, 0.866f}, 6 * 2 + 6 * 2},
        {R"({"shape": "Cone", "segments": 6})", {1, 1, 0.866f}, 6 + 6},
        {R"({"shape": "Lathe", "profile": [[0, 0], [0.5, 0.2], [0.3, 1]], "segments": 8})", {1, 1, 1}, 0},
        {R"({"shape": "Lathe", "profile": [[0.3, 1], [0.5, 0], [0.2, -1]]})", {1, 2, 1}, 0},
        {R"({"shape": "Extrude", "outline": [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]], "depth": 0.5})",
         {2, 2, 0.5},
         4 * 2 + 6 * 2},
        {R"({"shape": "Cylinder", "scale": [-1, 1, 1], "rotation": [90, 0, 0], "segments": 8})",
         {1, 1, 2},
         0},
    };
    for (const Case& each : cases) {
        for (const char* shading : {"Flat", "Smooth"}) {
            std::string part = each.part;
            // Inserts just before the closing brace, so the colour and shading become the last
            // fields of the part's object.
            part.insert(part.size() - 1, std::string(R"(, "color": "Red", "shading": ")") + shading + "\"");
            auto model = Load("[" + part + "]");
            ASSERT_TRUE(model);
            const engine::MeshData mesh = engine::BakeModelNode(*model, ModelData::kRoot, {});
            const std::string what = part;
            // Two cases put the winding to the test: the second lathe has a profile that runs
            // downward, and the last cylinder is mirrored by a negative scale. Either would come
            // out inside out if the baker wound its triangles without regard to that.
            ExpectClosedAndOutward(mesh, what);
            const glm::vec3 extent = Extent(mesh);
            EXPECT_NEAR(extent.x, each.extent.x, 1e-3f) << what;
            EXPECT_NEAR(extent.y, each.extent.y, 1e-3f) << what;
            EXPECT_NEAR(extent.z, each.extent.z, 1e-3f) << what;
            if (each.triangles != 0) {
                EXPECT_EQ(mesh.indices.size() / 3, each.triangles) << what;
            }
        }
    }
}

TEST_F(ModelAssetTest, FlatShadingGivesEachTriangleItsOwnNormal) {
    auto model = Load(R"([{"shape": "Sphere", "segments": 6, "color": "Red"},
                          {"shape": "Sphere", "segments": 6, "color": "Red", "shading": "Smooth"}])");
    ASSERT_TRUE(model);
    const engine::MeshData mesh = engine::BakeModelNode(*model, ModelData::kRoot, {});
    // Both spheres have the same number of triangles and the flat one is baked first. The total is
    // indices / 3, so the first half of that belongs to the flat sphere.
    const std::size_t flatTriangles = mesh.indices.size() / 6;
    std::size_t bentSmooth = 0;
    for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        // Only the first two corners are compared. A dot product of 1 means parallel normals, and
        // one below 0.999 means they are more than about 2.5 degrees apart.
        const glm::vec3& a = mesh.normals[mesh.indices[3 * t]];
        const glm::vec3& b = mesh.normals[mesh.indices[3 * t + 1]];
        if (t < flatTriangles) {
            EXPECT_NEAR(glm::dot(a, b), 1.f, 1e-5f) << "flat triangle " << t;
        } else {
            bentSmooth += glm::dot(a, b) < 0.999f ? 1 : 0;
        }
    }
    EXPECT_EQ(bentSmooth, flatTriangles) << "every smooth triangle bends its normals with the surface";
    // The right-hand side is the number of triangle corners, which is also the number of vertices
    // when none is shared. Staying below it takes sharing somewhere.
    EXPECT_LT(mesh.positions.size(), 3 * mesh.indices.size() / 3) << "smooth corners are shared";
}

// Hand is listed before its parent Arm, so the order of the nodes must not matter. Node and part
// positions are both in model space: the part at (1, 2, 0) less Hand's pivot (1, 1.5, 0) leaves
// (0, 0.5, 0), and Arm's pivot plays no role in it. Arm has no parts of its own, so its mesh is
// empty rather than holding Hand's box.
TEST_F(ModelAssetTest, PartsOfANodeAreBakedAboutItsPivot) {
    auto model = Load(R"([{"shape": "Box", "color": "Red", "scale": [0.2, 0.2, 0.2]},
                          {"shape": "Box", "node": "Hand", "position": [1, 2, 0], "scale": [0.2, 0.2, 0.2],
                           "color": "Green"}])",
                      R"([{"name": "Hand", "parent": "Arm", "position": [1, 1.5, 0]},
                          {"name": "Arm", "position": [0.5, 1.5, 0]}])");
    ASSERT_TRUE(model);
    const engine::MeshData root = engine::BakeModelNode(*model, ModelData::kRoot, {});
    const engine::MeshData hand = engine::BakeModelNode(*model, model->NodeIndex("Hand"), {});
    const engine::MeshData arm = engine::BakeModelNode(*model, model->NodeIndex("Arm"), {});
    EXPECT_EQ(root.indices.size(), 36u);
    EXPECT_EQ(hand.indices.size(), 36u);
    EXPECT_TRUE(arm.indices.empty());
    glm::vec3 centre(0.f);
    // The vertices of a box balance about its centre, so their mean is where the part sits in the
    // baked mesh.
    for (const glm::vec3& p : hand.positions) {
        centre += p / static_cast<float>(hand.positions.size());
    }
    EXPECT_NEAR(glm::distance(centre, glm::vec3(0.f, 0.5f, 0.f)), 0.f, 1e-5f) << "model space less the pivot";
    // The fourth channel carries the emissive strength, not the opacity, so an ordinary colour has
    // 0 there.
    EXPECT_EQ(hand.colors.front(), glm::vec4(0.f, 1.f, 0.f, 0.f));
}

// ---- Colours and bad input ------------------------------------------------------------------

TEST_F(ModelAssetTest, AColourThePaletteLacksIsNamedAndDrawnMagenta) {
    // The capture has to exist before the load, because the messages looked for below are written
    // during it.
    content_test::QuietLog log;
    auto model = Load(R"([{"shape": "Box", "color": "Red"}, {"shape": "Box", "color": "Crimson"}])");
    ASSERT_TRUE(model) << "the model still loads";
    // A wrong colour name is reported through the log and not through the load's result, so it
    // costs the part its colour but does not cost the game the model.
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, "Models/Test"));
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error,
                                     "parts/1: the colour \"Crimson\" is not in the palette"));
    EXPECT_EQ(model->PartColor(0, {}), glm::vec4(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(model->PartColor(1, {}), glm::vec4(1.f, 0.f, 1.f, 0.f));
    // A swap names the colour to replace first and its replacement second. The colour in the
    // palette is looked up anew, so Glow brings its emissive 1 along in the alpha.
    EXPECT_EQ(model->PartColor(0, {{"Red", "Glow"}}), glm::vec4(1.f, 1.f, 0.f, 1.f))
        << "a recolour, with its glow";
    EXPECT_EQ(model->PartColor(0, {{"Red", "Nothing"}}), glm::vec4(1.f, 0.f, 0.f, 0.f))
        << "an unknown swap is left out";
}

// Each case breaks one rule, and the error must both point at the JSON field at fault and contain
// a telling piece of the message.
TEST_F(ModelAssetTest, ABrokenModelIsRefusedNamingWhereAndWhy) {
    struct Case {
        std::string parts;
        std::string nodes;
        const char* pointer;
        const char* message;
    };
    // Left without its closing brace so that a case can append one more field, such as a node or a
    // bevel, before closing it.
    const std::string box = R"({"shape": "Box", "color": "Red")";
    // Indices in the pointers count from 0. A loop of parents is reported at its first node, while
    // a repeated name is reported at its second use. The limits are tested where they begin: a
    // bevel of exactly 0.5 and 2 segments are already refused. The outline that crosses itself
    // does so where its first side, from (0, 0) to (2, 2), meets its third at x = 2/3.
    const Case cases[] = {
        {"[" + box + R"(, "node": "Tail"}])", "[]", "/fields/parts/0/node", "\"Tail\""},
        {"[" + box + "}]", R"([{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}])",
         "/fields/nodes/0/parent", "its own ancestor"},
        {"[" + box + "}]", R"([{"name": "A"}, {"name": "A"}])", "/fields/nodes/1/name", "named twice"},
        {"[" + box + "}]", R"([{"name": "Left/Leg"}])", "/fields/nodes/0/name", "letters, digits"},
        {"[" + box + R"(, "bevel": 0.5}])", "[]", "/fields/parts/0/bevel", "under half"},
        {R"([{"shape": "Sphere", "color": "Red", "bevel": 0.1}])", "[]", "/fields/parts/0/bevel",
         "only a Box"},
        {R"([{"shape": "Sphere", "color": "Red", "segments": 2}])", "[]", "/fields/parts/0/segments",
         "3..64"},
        {R"([{"shape": "Lathe", "color": "Red", "profile": [[0.5, 0]]}])", "[]", "/fields/parts/0/profile",
         "at least 2"},
        {R"([{"shape": "Lathe", "color": "Red", "profile": [[-0.5, 0], [0.5, 1]]}])", "[]",
         "/fields/parts/0/profile", "under 0"},
        {R"([{"shape": "Extrude", "color": "Red", "outline": [[0, 0], [2, 2], [2, 0], [0, 1]]}])", "[]",
         "/fields/parts/0/outline", "crosses itself"},
        {R"([{"shape": "Extrude", "color": "Red", "outline": [[0, 0], [1, 0], [0, 1]], "depth": 0}])", "[]",
         "/fields/parts/0/depth", "over 0"},
        {R"([{"shape": "Torus", "color": "Red"}])", "[]", "/fields/parts/0/shape", "Torus"},
    };
    for (const Case& each : cases) {
        // Goes through the steps of Load by hand, because Load counts a refused model as a test
        // failure and here the refusal is what is wanted.
        engine::ClearAssetCache();
        assets.Write("Models/Test", ModelFile(each.parts, each.nodes));
        auto loaded = engine::LoadAsset<ModelData>("Models/Test");
        ASSERT_FALSE(loaded) << each.parts << each.nodes;
        EXPECT_EQ(loaded.Error().pointer, each.pointer) << loaded.Error().ToString();
        EXPECT_NE(loaded.Error().message.find(each.message), std::string::npos) << loaded.Error().ToString();
    }
    engine::ClearAssetCache();
    // The palette named here does not exist, and the error has to point at the model's field that
    // names it.
    assets.Write("Models/Test", R"({"kind": "asset", "type": "Model", "fields": {"palette": "Looks/None"}})");
    auto unpainted = engine::LoadAsset<ModelData>("Models/Test");
    ASSERT_FALSE(unpainted);
    EXPECT_EQ(unpainted.Error().pointer, "/fields/palette");
}

TEST_F(ModelAssetTest, APaletteRefusesNamesAndGlowsItCannotUse) {
    // Colour names end up inside mesh names, between separators such as | and >, so a free choice
    // of characters would make those names ambiguous. The space in Dark Red is enough to be
    // refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "Red", "color": "#FF0000"}, {"name": "Red", "color": "#00FF00"}])", "named twice"},
        {R"([{"name": "Dark Red", "color": "#800000"}])", "letters, digits"},
        {R"([{"name": "Hot", "color": "#FF0000", "emissive": 2}])", "0..1"},
    };
    for (const auto& [colors, message] : cases) {
        engine::ClearAssetCache();
        assets.Write(
            "Looks/Bad",
            std::string(R"({"kind": "asset", "type": "Palette", "fields": {"colors": )") + colors + "}}");
        auto loaded = engine::LoadAsset<engine::Palette>("Looks/Bad");
        ASSERT_FALSE(loaded) << colors;
        EXPECT_NE(loaded.Error().message.find(message), std::string::npos) << loaded.Error().ToString();
    }
}

// A mesh name packs the model's path, the node and the swaps into one string, as in
// Models/Test#Head|Red>Glow. Parsing has to give back the same pieces, with the swaps in the same
// order. A name that ends at the # stands for the root's mesh, so its node is empty.
TEST_F(ModelAssetTest, MeshNamesCarryModelNodeAndRecolour) {
    const std::vector<engine::ModelRecolor> swaps = {{"Red", "Green"}, {"Green", "Glow"}};
    const std::string name = engine::ModelMeshName("Models/Bat", "WingL", swaps);
    ASSERT_TRUE(engine::IsModelMeshName(name));
    EXPECT_FALSE(engine::IsModelMeshName("Meshes/Cow"));
    const engine::ModelMeshRequest request = engine::ParseModelMeshName(name);
    EXPECT_EQ(request.model, "Models/Bat");
    EXPECT_EQ(request.node, "WingL");
    EXPECT_EQ(request.recolor, swaps);
    EXPECT_EQ(engine::ParseModelMeshName("Models/Bat#").node, "");
}

TEST_F(ModelAssetTest, EveryModelInTheGameLoadsAndBakes) {
    // Turns loading from the fixture's temporary folder to the game's own assets. The cache is
    // cleared after the switch so that nothing read under the old root can be reused.
    engine::SetAssetsRoot(NIGHTFARM_ASSETS_DIR);
    engine::ClearAssetCache();
    content_test::QuietLog log;
    std::size_t models = 0;
    // Looks at the files directly in Models and does not go down into subfolders. The extension is
    // dropped with stem() because assets are loaded by a path without one.
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(NIGHTFARM_ASSETS_DIR) / "Models")) {
        const std::string path = "Models/" + file.path().stem().string();
        auto model = engine::LoadAsset<ModelData>(path);
        ASSERT_TRUE(model) << model.Error().ToString();
        // Starts at kRoot, which comes before the listed nodes, so that parts without a node are
        // baked as well.
        for (int node = ModelData::kRoot; node < static_cast<int>(model.Value()->Nodes().size()); ++node) {
            const engine::MeshData mesh = engine::BakeModelNode(*model.Value(), node, {});
            EXPECT_TRUE(mesh.Problem().empty()) << path << ": " << mesh.Problem();
        }
        ++models;
    }
    // Without this the test would pass on an empty folder.
    EXPECT_GT(models, 0u);
    // A colour missing from the palette still lets a model load, so the load result alone is not
    // enough and the log must hold nothing at Warning or above.
    for (const auto& line : log.capture.Lines()) {
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
}

// ---- The component --------------------------------------------------------------------------

class ModelComponentTest : public ModelAssetTest {
protected:
    // The base constructor has already written the palette that this model uses. Hand lies below
    // Arm and Arm has no parts, which gives the tests both a nested node and one with nothing to
    // draw.
    ModelComponentTest() {
        assets.Write("Models/Test", ModelFile(R"([{"shape": "Box", "color": "Red"},
            {"shape": "Box", "node": "Hand", "position": [1, 2, 0], "color": "Green"},
            {"shape": "Sphere", "node": "Head", "position": [0, 2, 0], "color": "Red"}])",
                                              R"([{"name": "Hand", "parent": "Arm", "position": [1, 1.5, 0]},
            {"name": "Arm", "position": [0.5, 1.5, 0]}, {"name": "Head", "position": [0, 1.8, 0]}])"));
        assets.Write("Figure", R"({"kind": "template", "root": {"name": "Figure", "children": [
            {"name": "Body", "components": [{"type": "Model", "_model": "Models/Test"}]}]}})");
    }
    // Destroyed before the base fixture's destructor runs, so the world and its nodes are gone by
    // the time the asset cache is cleared.
    engine::testing::TestWorld test;
};

TEST_F(ModelComponentTest, BuildsOneChildPerModelNodeAtItsPivotOnce) {
    auto figure = engine::Instantiate("Figure", test.GetScene());
    ASSERT_TRUE(figure) << figure.Error().ToString();
    engine::Node& body = *figure.Value()->FindChild("Body");
    engine::Model& model = *body.GetComponent<engine::Model>();
    model.Build();                               // again: nothing doubles
    auto copy = engine::Clone(*figure.Value());  // a copy of a built one
    ASSERT_TRUE(copy) << copy.Error().ToString();

    // The original, built twice, and the copy go through the same checks. Hand is not among the 2
    // children counted, since it hangs below Arm.
    for (engine::Node* each : {&body, copy.Value()->FindChild("Body")}) {
        ASSERT_EQ(each->ChildCount(), 2u) << "Arm and Head, once each";
        engine::Node* arm = each->FindChild("Arm");
        ASSERT_TRUE(arm && arm->ChildCount() == 1);
        engine::Node& hand = *arm->FindChild("Hand");
        EXPECT_EQ(arm->LocalPosition(), glm::vec3(0.5f, 1.5f, 0.f));
        // Pivots are given in model space but a node's position is relative to its parent, so Hand
        // gets (1, 1.5, 0) less (0.5, 1.5, 0).
        EXPECT_EQ(hand.LocalPosition(), glm::vec3(0.5f, 0.f, 0.f)) << "relative to its parent's pivot";
        std::vector<engine::MeshRenderer*> renderers;
        // GetComponent returns a single renderer and would hide a doubled one, so the renderers
        // are counted first.
        hand.GetComponents(renderers);
        EXPECT_EQ(renderers.size(), 1u);
        EXPECT_EQ(hand.GetComponent<engine::MeshRenderer>()->Mesh(), "Models/Test#Hand");
        EXPECT_EQ(arm->GetComponent<engine::MeshRenderer>(), nullptr) << "a node without parts draws nothing";
        EXPECT_EQ(each->GetComponent<engine::MeshRenderer>()->Mesh(), "Models/Test#");
    }
    // Recolouring after the build has to reach the children that already exist: the mesh name on
    // Head changes without another call to Build.
    model.SetRecolor({{"Red", "Glow"}});
    EXPECT_EQ(body.FindChild("Head")->GetComponent<engine::MeshRenderer>()->Mesh(),
              "Models/Test#Head|Red>Glow");
}

// A model that cannot be loaded leaves its node without children, and the message names the
// component, the node and the field to correct.
TEST_F(ModelComponentTest, AMissingModelIsAnErrorNamingTheNode) {
    content_test::QuietLog log;
    engine::Node& node = test.CreateNode("Statue");
    node.AddComponent<engine::Model>().SetModel("Models/Nowhere");
    test.Step();
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, "Model on Statue: _model"));
    EXPECT_EQ(node.ChildCount(), 0u);
}

}  // namespace

namespace {

// ---- On screen ------------------------------------------------------------------------------

class ModelPixelsTest : public render_test::GlTest {
protected:
    ModelPixelsTest() {
        engine::RegisterRenderTypes();
        engine::ClearAssetCache();
        assets.Write("Looks/Test", kPalette);
        // Block is one part on the root. Arm has its part 1 unit to the right of its pivot, so a
        // turn moves it visibly. Lamp has a red box on the root from x = -1.1 to -0.1 and a
        // glowing box on Bulb from 0.1 to 1.1.
        assets.Write("Models/Block", ModelFile(R"([{"shape": "Box", "color": "Green"}])"));
        assets.Write("Models/Arm", ModelFile(R"([{"shape": "Box", "node": "Arm", "position": [1.5, 0, 0],
            "scale": [0.4, 0.4, 0.4], "color": "Green"}])",
                                             R"([{"name": "Arm", "position": [0.5, 0, 0]}])"));
        assets.Write("Models/Lamp", ModelFile(R"([{"shape": "Box", "position": [-0.6, 0, 0], "color": "Red"},
            {"shape": "Box", "node": "Bulb", "position": [0.6, 0, 0], "color": "Glow"}])",
                                              R"([{"name": "Bulb", "position": [0.6, 0, 0]}])"));
    }
    ~ModelPixelsTest() override { engine::ClearAssetCache(); }

    // The node is named after the model's path, so several copies of a model share one name and
    // are told apart by the returned reference.
    engine::Node& AddModel(const char* model, const glm::vec3& position) {
        engine::Node& node = test.CreateNode(model);
        node.SetPosition(position);
        node.AddComponent<engine::Model>().SetModel(model);
        return node;
    }

    // The pixel where `world` is drawn.
    render_test::Rgb PixelOf(const engine::RgbaImage& image, const engine::Camera& camera,
                             const glm::vec3& world) {
        // Dividing by w brings a visible point into the range -1 to 1, which is then spread over
        // the picture: x = 0 lands on column width / 2. Rows are not flipped, because PixelAt
        // counts them from the bottom. The point must be in view, since exactly 1 already gives a
        // column or row outside the picture.
        const glm::vec4 clip = camera.ViewProjection(engine::Screen::Aspect()) * glm::vec4(world, 1.f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return render_test::PixelAt(
            image, static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(image.width)),
            static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(image.height)));
    }

    content_test::TempAssets assets;
};

TEST_F(ModelPixelsTest, ANodesPartsTurnAboutItsPivot) {
    const engine::Camera& camera = AddCamera({0.f, 0.f, -6.f}, {0.f, 0.f, 0.f});
    engine::Node& model = AddModel("Models/Arm", {0.f, 0.f, 0.f});
    // The part's centre lies (1, 0) from the pivot at (0.5, 0). A quarter turn makes that (0, 1),
    // so the box moves to (0.5, 1). Had it turned about the model's origin instead, (1.5, 0) would
    // have become (0, 1.5). The box is 0.4 wide, so these places do not overlap.
    const glm::vec3 reach(1.5f, 0.f, 0.f), turned(0.5f, 1.f, 0.f), turnedAboutOrigin(0.f, 1.5f, 0.f);
    engine::RgbaImage image = Frame();
    EXPECT_GT(PixelOf(image, camera, reach).g, 60);
    EXPECT_EQ(PixelOf(image, camera, turned).g, 0);

    model.FindChild("Arm")->SetLocalRotation(engine::FromEulerDegrees({0.f, 0.f, 90.f}));
    image = Frame();
    EXPECT_EQ(PixelOf(image, camera, reach).g, 0);
    EXPECT_GT(PixelOf(image, camera, turned).g, 60) << "turned a quarter about the pivot at x = 0.5";
    EXPECT_EQ(PixelOf(image, camera, turnedAboutOrigin).g, 0);
}

TEST_F(ModelPixelsTest, PaletteColoursShowUnderAWhiteMaterialAndTakeItsTint) {
    AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    // Dim enough that neither colour saturates.
    std::vector<engine::DirectionalLight*> suns;
    // The world is expected to come with a directional light, and at(0) throws instead of reading
    // past the end if there is none.
    test.GetWorld().FindComponents(suns);
    suns.at(0)->SetLightColor({0.6f, 0.6f, 0.6f, 1.f});
    // Black ambient light leaves the sun as the only light on the block.
    test.CreateNode("Night").AddComponent<engine::RenderEnvironment>().SetAmbientColor({0.f, 0.f, 0.f, 1.f});
    engine::Node& block = AddModel("Models/Block", {0.f, 0.f, 0.f});
    const render_test::Rgb plain = render_test::Centre(Frame());
    EXPECT_GT(plain.g, 120);
    EXPECT_LT(plain.r, 20);
    EXPECT_LT(plain.b, 20);

    // The block's part belongs to the root, so its renderer sits on the model's own node. Only the
    // green factor is halved, and green is the one channel this block shows.
    block.GetComponent<engine::MeshRenderer>()->GetMaterial().SetMainColor({1.f, 0.5f, 1.f, 1.f});
    const render_test::Rgb tinted = render_test::Centre(Frame());
    EXPECT_NEAR(tinted.g, plain.g / 2, 20) << "the material multiplies the vertex colour";

    engine::Material& flash = block.GetComponent<engine::MeshRenderer>()->GetMaterial();
    // The colour goes back to white first, or the halved green of the step before would carry over
    // into the solid white.
    flash.SetMainColor({1.f, 1.f, 1.f, 1.f});
    flash.SetFloat(engine::Material::kSolid, 1.f);
    const render_test::Rgb solid = render_test::Centre(Frame());
    // The solid colour is still lit. White has the same full value in red as the palette's green
    // has in green, so under the same light the two levels must be equal.
    EXPECT_EQ(solid.r, plain.g) << "a solid white shows white, not the palette's green";
    EXPECT_EQ(solid.b, plain.g);
}

TEST_F(ModelPixelsTest, AnEmissiveColourGlowsWithoutLightAndAHerdIsOneDrawPerNode) {
    engine::Camera& camera = AddCamera({0.f, 0.f, -4.f}, {0.f, 0.f, 0.f});
    // A blue background keeps the dark body and the yellow bulb from being mistaken for empty
    // screen.
    camera.SetClearColor({0.f, 0.f, 1.f, 1.f});
    std::vector<engine::DirectionalLight*> suns;
    test.GetWorld().FindComponents(suns);
    // With the sun and the ambient light both black, only an emissive colour can still be bright.
    suns.at(0)->SetLightColor({0.f, 0.f, 0.f, 1.f});
    test.CreateNode("Night").AddComponent<engine::RenderEnvironment>().SetAmbientColor({0.f, 0.f, 0.f, 1.f});
    for (int i = 0; i < 4; ++i) {
        AddModel("Models/Lamp", {0.f, -3.f - static_cast<float>(i), 0.f});  // out of sight, still drawn
    }
    AddModel("Models/Lamp", {0.f, 0.f, 0.f});
    const engine::RgbaImage image = Frame();

    // The two samples lie 12 pixels either side of the middle, one on each box, clear of the gap
    // between them.
    const render_test::Rgb bulb = render_test::PixelAt(image, kWidth / 2 + 12, kHeight / 2);
    const render_test::Rgb body = render_test::PixelAt(image, kWidth / 2 - 12, kHeight / 2);
    EXPECT_GT(bulb.r, 240);
    EXPECT_GT(bulb.g, 240);
    EXPECT_LT(bulb.b, 20) << "the glow is the bulb's, not the clear colour's";
    EXPECT_LT(body.r + body.g + body.b, 20) << "an unlit colour is dark in the dark";

    // Five lamps with a root mesh and a Bulb mesh each make 10 instances. The lamps share both
    // meshes, so these are drawn in 2 batches of 5.
    EXPECT_EQ(renderer->LastFrame().batches, 2) << "one instanced draw per model node";
    EXPECT_EQ(renderer->LastFrame().instances, 10u);
}

}  // namespace
