#include "engine/render/ProceduralTexture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/content/ContentFixture.h"

namespace render_test {
namespace {

using engine::ProceduralTexture;
using engine::RgbaImage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

RgbaImage PaintClean(const std::string& path) {
    std::vector<std::string> problems;
    RgbaImage image = ProceduralTexture::Paint(path, problems);
    EXPECT_THAT(problems, IsEmpty()) << path;
    return image;
}

// The pixel at column x, row y from the top, as the painted image keeps its rows.
Rgb Painted(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Grass all green and dirt all red, so a pixel says plainly which it is.
constexpr const char* kTwoColours =
    "procedural:grass?size=64&extent=8&grass=#00FF00&light=#00FF00&dark=#00FF00"
    "&dirt=#FF0000&dirtDark=#FF0000&width=1";

TEST(ProceduralTexture, GrassIsGreenAndOneSeedPaintsOneImage) {
    const RgbaImage first = PaintClean("procedural:grass?size=32&seed=5");
    ASSERT_EQ(first.width, 32);
    ASSERT_EQ(first.height, 32);
    ASSERT_EQ(first.rgba.size(), 32u * 32u * 4u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Rgb p = Painted(first, x, y);
            ASSERT_TRUE(p.g > p.r && p.g > p.b) << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
    EXPECT_EQ(PaintClean("procedural:grass?size=32&seed=5").rgba, first.rgba);
    EXPECT_NE(PaintClean("procedural:grass?size=32&seed=6").rgba, first.rgba);
}

// A path from west to east at z = 3 on an image 8 m across: north is up the image, so it runs along
// the row an eighth of the way down; the grass south of it, and a second path's end, stay put.
TEST(ProceduralTexture, APathLiesWhereItsPointsAreWithNorthUp) {
    const RgbaImage image = PaintClean(std::string(kTwoColours) + "&path=-4,3;4,3&path=2,-3;2,-2");
    const int pathRow = 8;
    for (int x = 0; x < 64; x += 9) {
        EXPECT_EQ(Painted(image, x, pathRow).r, 255) << "on the path at column " << x;
    }
    EXPECT_EQ(Painted(image, 32, 56).g, 255) << "grass at z = -3 under the first path";
    EXPECT_EQ(Painted(image, 48, 52).r, 255) << "the second path, at x = 2, z = -2.5";
    EXPECT_EQ(Painted(image, 16, 52).g, 255) << "and nothing at x = -2";
}

struct BadPathCase {
    const char* name;
    const char* query;
    const char* problem;
};

class ProceduralTextureBadPath : public ::testing::TestWithParam<BadPathCase> {};

// Each fault is named with what was expected; the image is still painted, at its default size unless
// the fault was elsewhere, and a bad path leaves the good one beside it.
TEST_P(ProceduralTextureBadPath, IsNamedAndTheRestIsPainted) {
    const BadPathCase& bad = GetParam();
    std::vector<std::string> problems;
    const RgbaImage image =
        ProceduralTexture::Paint(std::string(kTwoColours) + "&path=-4,3;4,3&" + bad.query, problems);
    EXPECT_THAT(problems, ElementsAre(HasSubstr(bad.problem)));
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ(Painted(image, 32, 8).r, 255) << "the good path is there";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProceduralTextureBadPath,
    ::testing::Values(
        BadPathCase{"SizeTooSmall", "size=8",
                    "parameter \"size\": expected an integer in [16, 2048], got \"8\""},
        BadPathCase{"SizeNotANumber", "size=big", "got \"big\""},
        BadPathCase{"ExtentNotPositive", "extent=-1", "parameter \"extent\": expected a number above 0"},
        BadPathCase{"ExtentZZero", "extentZ=0", "parameter \"extentZ\": expected a number above 0"},
        BadPathCase{"ColourByName", "grass=green", "parameter \"grass\": expected a colour \"#RRGGBB\""},
        BadPathCase{"PathOfOnePoint", "path=1,2", "parameter \"path\": expected two or more points"},
        BadPathCase{"PathPointWithoutZ", "path=1;2,3", "got \"1;2,3\""},
        BadPathCase{"UnknownParameter", "colour=#FFFFFF", "unknown parameter \"colour\""},
        BadPathCase{"NoValue", "seed", "parameter \"seed\" is not name=value"}),
    [](const ::testing::TestParamInfo<BadPathCase>& info) { return std::string(info.param.name); });

// The same path on ground twice as long north to south as it is wide lies half as far up the image.
TEST(ProceduralTexture, AnOblongGroundKeepsItsPathsWhereTheyLie) {
    const RgbaImage image = PaintClean(std::string(kTwoColours) + "&extentZ=16&path=-4,6;4,6");
    EXPECT_EQ(Painted(image, 32, 8).r, 255) << "z = 6, an eighth of the way down the 16 m";
    EXPECT_EQ(Painted(image, 32, 16).g, 255) << "two metres south of it, grass";
}

TEST(ProceduralTexture, AnUnknownKindPaintsNothing) {
    std::vector<std::string> problems;
    EXPECT_TRUE(ProceduralTexture::Paint("procedural:marble?size=32", problems).rgba.empty());
    EXPECT_THAT(problems, ElementsAre(HasSubstr("unknown kind \"marble\"")));
}

// ---- On a mesh ---------------------------------------------------------------------------------

class ProceduralTextureOnAMesh : public GlTest {};

// The ground seen from above, east to the right and north up the picture: the path across its
// northern half shows there in dirt; a fault in the path is logged once, naming it.
TEST_F(ProceduralTextureOnAMesh, AGroundShowsItsPaintedPathWhereItLies) {
    content_test::QuietLog log;
    engine::Camera& camera = AddCamera({0.f, 10.f, 0.f}, {0.f, 0.f, 0.f});
    camera.GetNode().LookAt({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    engine::MeshRenderer& ground = AddMesh("Plane", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f, 1.f});
    ground.GetNode().SetLocalScale(glm::vec3(8.f));
    ground.GetMaterial().SetShader(engine::ShaderKind::Unlit);
    const std::string path = std::string(kTwoColours) + "&path=-4,2;4,2&seed=x";
    ground.GetMaterial().SetTexture(path);

    const engine::RgbaImage image = Frame();
    Frame();

    const glm::vec3 onPath = camera.WorldToScreenPoint({0.f, 0.f, 2.f});
    const glm::vec3 south = camera.WorldToScreenPoint({0.f, 0.f, -2.f});
    ASSERT_GT(onPath.y, south.y) << "north is up the picture";
    const Rgb dirt = PixelAt(image, static_cast<int>(onPath.x), static_cast<int>(onPath.y));
    const Rgb grass = PixelAt(image, static_cast<int>(south.x), static_cast<int>(south.y));
    EXPECT_TRUE(dirt.r > 240 && dirt.g < 15) << dirt.r << " " << dirt.g;
    EXPECT_TRUE(grass.g > 240 && grass.r < 15) << grass.r << " " << grass.g;
    int named = 0;
    for (const engine::LogCapture::Line& line : log.capture.Lines()) {
        named += line.level == engine::LogLevel::Error && line.text.find(path) != std::string::npos &&
                 line.text.find("\"seed\"") != std::string::npos;
    }
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace render_test
