/*
 * Renders a contact sheet of game content offscreen and checks it by its pixels. Both tests follow
 * one path: open a gallery, or skip when no GL context can be made, shoot the sheet, compose it
 * into one image, then measure single cells with the shared pixel counter. The first runs over the
 * shipped assets and works out the labels it expects from the model files and animator
 * controllers; the second runs over one small template written for the test.
 */
#include "app/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/AnimatorController.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace {

// How many pixels of a cell's picture (above its name's band) are not the background, and how many of
// its band are bright, as the letters of a name are.
struct CellSeen {
    int drawn = 0;
    int letters = 0;
};

// The cell must lie wholly inside the sheet, since nothing here checks bounds. Rows run downwards
// from the cell's top, so the name's band is the last kLabelHeight of them.
CellSeen Look(const engine::RgbaImage& sheet, const ContactSheet::Cell& cell) {
    // The colour's float channels are rounded to the 0 to 255 scale of the image's bytes, so that
    // the two can be subtracted.
    const int background[3] = {static_cast<int>(std::lround(Gallery::kBackground.r * 255.f)),
                               static_cast<int>(std::lround(Gallery::kBackground.g * 255.f)),
                               static_cast<int>(std::lround(Gallery::kBackground.b * 255.f))};
    CellSeen seen;
    for (int y = 0; y < Gallery::kCellHeight; ++y) {
        for (int x = 0; x < Gallery::kCellWidth; ++x) {
            // Four bytes to a pixel: in a sheet 100 wide, the first pixel of a cell at left 20,
            // top 10 starts at byte (10 * 100 + 20) * 4 = 4080.
            const std::size_t at = (static_cast<std::size_t>(cell.top + y) * sheet.width + cell.left + x) * 4;
            const std::uint8_t* p = &sheet.rgba[at];
            if (y < Gallery::kCellHeight - Gallery::kLabelHeight) {
                // The three channel differences are summed before the comparison, which then adds
                // 0 or 1: differences of 4, 4 and 4 make 12 and still pass as background, 5, 4 and
                // 4 make 13 and count as drawn.
                seen.drawn += std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                                  std::abs(p[2] - background[2]) >
                              12;
            } else {
                seen.letters += p[0] > 160 && p[1] > 160 && p[2] > 160;
            }
        }
    }
    return seen;
}

// The shipped content: a cell for every model asset, for every state of a character's controller and
// for each building's open and closed look, and every cell shows a subject filling much of it, its
// name written under it.
TEST(GalleryTest, EveryCellOfTheShippedContentHoldsASubjectUnderItsName) {
    std::string error;
    const std::unique_ptr<Gallery> gallery = Gallery::Open(engine::GlProfile::Desktop, error);
    if (!gallery) {
        GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    // Made after the gallery is open, so the check for warnings and errors below covers the
    // shooting and not the opening.
    content_test::QuietLog log;
    const ContactSheet sheet = gallery->Shoot();
    EXPECT_EQ(gallery->Failures(), 0);
    for (const engine::LogCapture::Line& line : log.capture.Lines()) {
        EXPECT_TRUE(line.level != engine::LogLevel::Error && line.level != engine::LogLevel::Warning)
            << line.text;
    }
    const engine::RgbaImage image = sheet.Compose();

    std::set<std::string> labels;
    for (const ContactSheet::Cell& cell : sheet.Cells()) {
        labels.insert(cell.label);
        const CellSeen seen = Look(image, cell);
        // At least a twentieth of the whole cell's area, though only the part above the band is
        // counted: a 200 x 200 cell would need more than 2000 drawn pixels.
        EXPECT_GT(seen.drawn, Gallery::kCellWidth * Gallery::kCellHeight / 20)
            << cell.label << " is nearly empty";
        EXPECT_GT(seen.letters, 15) << cell.label << " has no name written under it";
    }
    // The set drops repeated labels, so a repeat leaves it smaller than the list of cells.
    EXPECT_EQ(labels.size(), sheet.Cells().size()) << "two cells of one name";

    std::vector<std::string> expected = {"CryptGate open", "CryptGate closed", "BloodWell open",
                                         "BloodWell closed"};
    // Read from the directory, so a newly added model is expected here without a change to the
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(engine::AssetsRoot() / "Models")) {
        expected.push_back(entry.path().stem().string());
    }
    for (const auto& [character, controller] :
         {std::pair{"Peasant", "Controllers/Human"}, std::pair{"Wizard", "Controllers/Wizard"},
          std::pair{"Bat", "Controllers/Bat"}, std::pair{"Vampire", "Controllers/Vampire"}}) {
        auto states = engine::LoadAsset<engine::AnimatorController>(controller);
        ASSERT_TRUE(states) << states.Error().ToString();
        // Only the first layer's states are expected, and the controller must have at least one
        // layer for front() to be valid.
        for (const engine::AnimatorState& state : states.Value()->layers.front().states) {
            expected.push_back(std::string(character) + " " + state.name);
        }
    }
    // This checks one way only: a cell with a label not expected here does not fail the test.
    for (const std::string& label : expected) {
        EXPECT_TRUE(labels.contains(label)) << "no cell " << label;
    }
}

// A look that draws nothing is a failure named in the log, and its cell keeps its place and name
// between the others.
TEST(GalleryTest, ASubjectThatDrawsNothingIsAnErrorAndKeepsItsCell) {
    // Declared before the gallery, so it is destroyed after it.
    content_test::TempAssets assets;
    // The "Open" child has no component and so nothing to draw, while "Closed" has a box mesh; one
    // look fails and the other serves as the control.
    assets.Write("Buildings/Shed", R"({"kind": "template", "root": {"name": "Shed", "components": [
        {"type": "UnlockableObject", "unlockedObject": {"ref": "open"}, "lockedObject": {"ref": "closed"}}],
      "children": [
        {"id": "open", "name": "Open"},
        {"id": "closed", "name": "Closed", "components": [{"type": "MeshRenderer", "_mesh": "Box"}]}]}})");
    std::string error;
    const std::unique_ptr<Gallery> gallery = Gallery::Open(engine::GlProfile::Desktop, error);
    if (!gallery) {
        GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    content_test::QuietLog log;
    const ContactSheet sheet = gallery->Shoot();

    EXPECT_EQ(gallery->Failures(), 1);
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error, "Shed open shows nothing"));
    // An assertion that ends the test, because the lines below index both cells.
    ASSERT_EQ(sheet.Cells().size(), 2u);
    EXPECT_EQ(sheet.Cells()[0].label, "Shed open");
    EXPECT_EQ(sheet.Cells()[1].label, "Shed closed");
    const engine::RgbaImage image = sheet.Compose();
    EXPECT_EQ(Look(image, sheet.Cells()[0]).drawn, 0);
    EXPECT_GT(Look(image, sheet.Cells()[1]).drawn, Gallery::kCellWidth * Gallery::kCellHeight / 20);
}

}  // namespace
