/*
 * Runs the level manager and the skin loader in a scene described as JSON, and checks both what is
 * on screen and what is saved. StartLevels adds a Level node with bar, label and portrait and a
 * Body node with skin children, then starts the scene. Upgrade events fill the bar, a full bar
 * raises the level, and the fixture records the levels announced. Reads() condenses the visible
 * state into one string. Saved values survive a restart within a test, so loops over cases wipe
 * the save first.
 */
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "progression/CharacterLevelManager.h"
#include "progression/VampireSkinLoader.h"

namespace economy_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;

// The level bar with its label and portrait (portraits for levels 1 and 2), and the vampire's skins:
// skin objects "Skin<n>" for the levels `skinLevels`.
class CharacterLevelTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // The scene's JSON names Image and Text components, so their types have to be registered
        // before it is loaded.
        engine::RegisterUiTypes();
        _levels = GameplayEvents::CharacterLevelUpdateAction.Subscribe(
            [this](int level) { levelEvents.push_back(level); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        GameplayEvents::CharacterLevelUpdateAction.Unsubscribe(_levels);
        EconomyFixture::TearDown();
    }

    // Rebuilds the extra nodes and starts the scene, so it can be called repeatedly in one test.
    // Level is always extraNodes[0] and Body extraNodes[1]; some tests edit the JSON by these
    // positions and call Start() again. The save is not touched, so values stored earlier are
    // loaded.
    void StartLevels(float multiplier = 0.25f, const std::vector<int>& skinLevels = {0, 1, 2}) {
        extraNodes.clear();
        extraNodes.push_back(nlohmann::json::parse(R"({"name": "Level", "components": [
            {"type": "CharacterLevelManager", "_healthBarImage": {"ref": "bar"}, "_levelText": {"ref": "label"},
             "_characterImage": {"ref": "portrait"},
             "_characterLevelShopDatabase": [{"Index": 1, "CharacterImage": "Portraits/One"},
                                             {"Index": 2, "CharacterImage": "Portraits/Two"}]}],
            "children": [
              {"id": "bar", "name": "Bar", "components": [{"type": "Image", "imageType": "Filled"}]},
              {"id": "label", "name": "Label", "components": [{"type": "Text"}]},
              {"id": "portrait", "name": "Portrait", "components": [{"type": "Image"}]}]})"));
        extraNodes.back()["components"][0]["_multiplier"] = multiplier;
        // The number of braces matters: a list made up only of pairs that begin with a string
        // becomes a JSON object, and one more pair of braces around it makes an array holding that
        // object.
        nlohmann::json skins = {{"name", "Body"}, {"components", {{{"type", "VampireSkinLoader"}}}}};
        for (int level : skinLevels) {
            const std::string id = "skin" + std::to_string(level);
            // The first push_back turns the missing member into an array. With no skin levels at
            // all, neither `_characterData` nor `children` is written.
            skins["components"][0]["_characterData"].push_back(
                {{"Index", level}, {"Skins", {{{"ref", id}}}}});
            // Skins start inactive, so one that is shown was switched on by the loader.
            skins["children"].push_back(
                {{"id", id}, {"name", "Skin" + std::to_string(level)}, {"active", false}});
        }
        extraNodes.push_back(skins);
        // Emptied before the start, so that levels announced while the scene starts are still
        // recorded.
        levelEvents.clear();
        Start();
    }
    // The helpers below look their nodes up on every call, so no pointer is kept across a reload.
    // They need a scene started with StartLevels, as the nodes they follow are not checked for
    // null.
    CharacterLevelManager& Level() { return Find<CharacterLevelManager>("Level"); }
    float Bar() { return Scene().Find("Level/Bar")->GetComponent<engine::Image>()->fillAmount; }
    std::string Label() { return Scene().Find("Level/Label")->GetComponent<engine::Text>()->text; }
    std::string Portrait() { return Scene().Find("Level/Portrait")->GetComponent<engine::Image>()->sprite; }
    // The skins shown, as "Skin1" or "Skin0 Skin2".
    std::string SkinsShown() {
        std::string shown;
        const engine::Node& body = *Scene().FindRoot("Body");
        for (std::size_t i = 0; i < body.ChildCount(); ++i) {
            if (body.ChildAt(i).IsActiveSelf()) {
                shown += (shown.empty() ? "" : " ") + body.ChildAt(i).Name();
            }
        }
        return shown;
    }
    // Gives for example "0.25 LV 1 Portraits/One Skin1". Two decimals hide float rounding in the
    // fill; an empty portrait name leaves two spaces in a row.
    std::string Reads() {
        char fill[16];
        std::snprintf(fill, sizeof(fill), "%.2f", Bar());
        return std::string(fill) + " " + Label() + " " + Portrait() + " " + SkinsShown();
    }

    std::vector<int> levelEvents;

private:
    engine::EventHandle _levels;
};

TEST_F(CharacterLevelTest, EveryUpgradeFillsTheBarAndAFullBarRaisesTheLevelDroppingTheExcess) {
    struct Case {
        float multiplier;
        std::vector<std::string> reads;
    };
    // With 0.25 the fourth upgrade fills the bar exactly. With 0.3 it would reach 0.9 + 0.3 = 1.2,
    // and the 0.2 over is dropped, so the new level also begins at 0.00.
    for (const Case& c : {Case{0.25f,
                               {"0.25 LV 1 Portraits/One Skin1", "0.50 LV 1 Portraits/One Skin1",
                                "0.75 LV 1 Portraits/One Skin1", "0.00 LV 2 Portraits/Two Skin2"}},
                          Case{0.3f,
                               {"0.30 LV 1 Portraits/One Skin1", "0.60 LV 1 Portraits/One Skin1",
                                "0.90 LV 1 Portraits/One Skin1", "0.00 LV 2 Portraits/Two Skin2"}}}) {
        SCOPED_TRACE(c.multiplier);
        // Without this the second case would begin at the level 2 saved by the first.
        WipeSave();
        StartLevels(c.multiplier);
        EXPECT_EQ(Reads(), "0.00 LV 1 Portraits/One Skin1");
        for (const std::string& expected : c.reads) {
            GameplayEvents::SendUpgradeAction();
            EXPECT_EQ(Reads(), expected);
        }
        EXPECT_EQ(Saved(CharacterLevelManager::CURRENT_LEVEL_INDEX), "2");
        EXPECT_EQ(Saved(CharacterLevelManager::CURRENT_UPGRADE_VALUE), "0.0");
        EXPECT_EQ(Saved(VampireSkinLoader::VAMPIRE_SKIN_ID), "2");
        EXPECT_TRUE(_log.Contains("<color=yellow> Update Current Character Skin Index </color>2"));
    }
}

TEST_F(CharacterLevelTest, ARestartBringsBackLevelBarAndSkinAndAnnouncesTheLevelDuringInjection) {
    StartLevels();
    // Four upgrades complete level 1 and the fifth fills a quarter of level 2, which is the "0.25
    // LV 2" expected after the reload.
    for (int i = 0; i < 5; ++i) {
        GameplayEvents::SendUpgradeAction();
    }
    // Drops the levels announced by the upgrades, so what is found next comes from the reload
    // alone.
    levelEvents.clear();
    LoadGame();  // injection only: the level is announced before any first frame
    EXPECT_FALSE(levelEvents.empty());
    EXPECT_EQ(levelEvents.back(), 2);
    Step();
    EXPECT_EQ(Reads(), "0.25 LV 2 Portraits/Two Skin2");
}

TEST_F(CharacterLevelTest, ALevelWithoutAPortraitKeepsThePreviousOneAndSendsNoLevelFromIt) {
    // This first start only provides a store to write level 2 into; StartLevels then starts again
    // and finds it as the saved level.
    Start();
    Store().SetValue(CharacterLevelManager::CURRENT_LEVEL_INDEX, 2, SaveMode::Force);
    StartLevels();
    levelEvents.clear();
    // Four quarters lift level 2 to 3, for which there is no portrait. Label and saved level move
    // on, while the old picture stays and no level is announced.
    for (int i = 0; i < 4; ++i) {
        GameplayEvents::SendUpgradeAction();
    }
    EXPECT_TRUE(levelEvents.empty());
    EXPECT_EQ(Reads(), "0.00 LV 3 Portraits/Two Skin2");
    EXPECT_EQ(Saved(CharacterLevelManager::CURRENT_LEVEL_INDEX), "3");
}

TEST_F(CharacterLevelTest, ALevelWithoutASkinShowsTheNearestOneBelowElseTheLowestAndStillSavesIt) {
    struct Case {
        std::vector<int> skins;
        int level;
        const char* shown;
    };
    // The skin is the highest index not above the level, whatever the listing order: from 4, 2, 7
    // level 5 gets 4. Level 1 with 3 and 6 has none below and takes the lowest, 3. An empty list
    // shows nothing.
    for (const Case& c : {Case{{0, 1, 2}, 5, "Skin2"}, Case{{0, 3}, 2, "Skin0"}, Case{{4, 2, 7}, 5, "Skin4"},
                          Case{{3, 6}, 1, "Skin3"}, Case{{}, 1, ""}}) {
        SCOPED_TRACE(c.level);
        WipeSave();
        StartLevels(0.25f, c.skins);
        Find<VampireSkinLoader>("Body").CharacterUpdateData(c.level);
        EXPECT_EQ(SkinsShown(), c.shown);
        // What is saved is the level asked for, not the index of the skin shown in its place.
        EXPECT_EQ(Saved(VampireSkinLoader::VAMPIRE_SKIN_ID), std::to_string(c.level));
        EXPECT_TRUE(_log.Contains("<color=yellow> Update Current Character Skin Index </color>" +
                                  std::to_string(c.level)));
    }
}

TEST_F(CharacterLevelTest, ASkinWithoutObjectsIsNamedAndItsLevelWearsTheSkinBelow) {
    StartLevels(0.25f, {0, 1, 2});
    WipeSave();
    // The entry for level 2 now holds a list with a single null. It stays in the data but has
    // nothing to show, so level 2 has to fall back to Skin1.
    extraNodes[1]["components"][0]["_characterData"][2]["Skins"] = {nullptr};
    Start();
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error,
                              "VampireSkinLoader on Body: _characterData entry 2 (Index 2) shows no object"));
    Find<VampireSkinLoader>("Body").CharacterUpdateData(2);
    EXPECT_EQ(SkinsShown(), "Skin1");
}

TEST_F(CharacterLevelTest, ASkinOrPortraitNamingNoNodeIsNamedAndTheLevelsStillRise) {
    StartLevels(0.25f, {0, 1, 2});
    WipeSave();
    extraNodes[0]["components"][0]["_characterImage"] = {{"ref", "nowhere"}};
    // One good reference and one unknown. The unknown one costs the entry its whole Skins field,
    // which keeps its default, so the good reference beside it is lost too.
    extraNodes[1]["components"][0]["_characterData"][2]["Skins"] = {{{"ref", "skin1"}}, {{"ref", "nowhere"}}};
    Start();
    const std::string noNode =
        R"(: expected the id of a node in this file, got "nowhere"; the field keeps its default)";
    // Extra nodes 0 and 1 appear as nodes 3 and 4 because three nodes come before them in the
    // scene file; a change in that number shifts both paths.
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error,
                              "Scenes/Economy.json: /nodes/3/components/0/_characterImage/ref: "
                              "CharacterLevelManager on node 'Level', field _characterImage" +
                                  noNode));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error,
                              "Scenes/Economy.json: /nodes/4/components/0/_characterData/2/Skins/1/ref: "
                              "VampireSkinLoader on node 'Body', field Skins" +
                                  noNode));
    for (int i = 0; i < 4; ++i) {
        GameplayEvents::SendUpgradeAction();
    }
    EXPECT_EQ(Reads(), "0.00 LV 2  Skin1")
        << "no portrait to show; level 2's skin entry went, so the one below";
    // Skin1 is worn, yet level 2 is saved as the skin.
    EXPECT_EQ(Saved(VampireSkinLoader::VAMPIRE_SKIN_ID), "2");
    ASSERT_EQ(Find<VampireSkinLoader>("Body").Skins().size(), 3u) << "the other entries stay";
    EXPECT_EQ(Find<VampireSkinLoader>("Body").Skins()[1].Skins.size(), 1u);
}

TEST_F(CharacterLevelTest, BrokenSavedLevelsAndFillsAreNamedRepairedAndWrittenBack) {
    struct Case {
        const char* key;
        const char* saved;
        const char* reads;
        const char* written;
    };
    // A saved level must be at least 1, and a saved fill must be a number from 0 up to but not
    // including 1, so exactly 1.0 is refused as well. Each bad value is replaced by the starting
    // one.
    for (const Case& c : {Case{"current_level_index", "0", "0.00 LV 1", "1"},
                          Case{"current_level_index", "-7", "0.00 LV 1", "1"},
                          Case{"current_upgrade_value", "-0.5", "0.00 LV 1", "0.0"},
                          Case{"current_upgrade_value", "1.0", "0.00 LV 1", "0.0"},
                          Case{"current_upgrade_value", "7.5", "0.00 LV 1", "0.0"},
                          Case{"current_upgrade_value", "\"half\"", "0.00 LV 1", "0.0"}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.saved);
        WipeSave();
        Start();
        Store().SetValueText(c.key, c.saved, SaveMode::Force);
        // Clears what the first start logged, so the warning found below comes from loading the
        // broken value.
        _log.Clear();
        StartLevels();
        // Nine characters cover the fill and a one-digit level, as in "0.00 LV 1"; portrait and
        // skin are not compared here.
        EXPECT_EQ(Reads().substr(0, 9), c.reads);
        EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, std::string("\"") + c.key + "\""));
        EXPECT_EQ(Saved(c.key), c.written);
    }
}

TEST_F(CharacterLevelTest, ALevelAtTheIntegerLimitStaysThereInsteadOfOverflowing) {
    Start();
    Store().SetValue(CharacterLevelManager::CURRENT_LEVEL_INDEX, std::numeric_limits<int>::max(),
                     SaveMode::Force);
    StartLevels();
    // Four quarters fill the bar once, so exactly one level-up is tried. Adding 1 to the largest
    // int would be undefined behaviour, so the level has to stay where it is.
    for (int i = 0; i < 4; ++i) {
        GameplayEvents::SendUpgradeAction();
    }
    EXPECT_EQ(Level().CurrentLevel(), std::numeric_limits<int>::max());
    EXPECT_EQ(Label(), "LV " + std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(CharacterLevelTest, AStepThatIsNoPositiveNumberIsNamedAndTheBarFillsByAQuarter) {
    // A step of zero would never fill the bar and a negative one would drain it; in both cases
    // 0.25 is used instead.
    for (float multiplier : {0.f, -0.25f}) {
        SCOPED_TRACE(multiplier);
        WipeSave();
        StartLevels(multiplier);
        EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "CharacterLevelManager on Level: _multiplier"));
        GameplayEvents::SendUpgradeAction();
        EXPECT_FLOAT_EQ(Bar(), 0.25f);
    }
}

}  // namespace
}  // namespace economy_test
