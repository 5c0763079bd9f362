#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "framework/save/SaveFixture.h"
#include "framework/save/UpgradeLevel.h"
#include "framework/save/UpgradeableTriggerEntitySaver.h"

namespace save_test {
namespace {

// The main store without its real-time cooldown, counting the writes that reach it.
class CountingStore : public SaveSystemJson {
public:
    CountingStore() : SaveSystemJson("SaveData", UseHash::No) {}
    void SetValueJson(const std::string& key, const nlohmann::json& value, SaveMode saveMode,
                      SavedToFileCallback savedToFileCallback) override {
        ++writes;
        SaveSystemJson::SetValueJson(key, value, saveMode, std::move(savedToFileCallback));
    }
    int writes = 0;
};

// An upgrade level that notes every state handed to it.
class RecordingLevel : public UpgradeLevel {
public:
    void SetEntity(UpgradeEntity entity) override {
        applied.push_back(entity.currentLevel);
        UpgradeLevel::SetEntity(entity);
    }
    std::vector<int> applied;
};

constexpr const char* kKey = "gate_upgrade";

class EntitySaverTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Load(_store);
        _node = &_world.CreateNode("Gate");
    }
    void TearDown() override {
        _store.WaitForWriter();  // before the folder goes
        SaveFixture::TearDown();
    }

    // The entity first, so that the saver finds it when it is created; Start (Load) runs next frame.
    UpgradeableTriggerEntitySaver& AddSaver(bool withEntity = true) {
        if (withEntity) {
            _level = &_node->AddComponent<RecordingLevel>();
        }
        auto& saver = _node->AddComponent<UpgradeableTriggerEntitySaver>();
        saver.key = kKey;
        saver.Construct(_store);
        return saver;
    }
    std::string Stored() const { return *_store.GetValueText(kKey); }

    CountingStore _store;
    engine::testing::TestWorld _world{{}, 0.1f};
    engine::Node* _node = nullptr;
    RecordingLevel* _level = nullptr;
};

TEST_F(EntitySaverTest, AFreshGameStoresTheDefaultAndAppliesNothing) {
    AddSaver();
    _world.Step();
    EXPECT_EQ(Stored(), R"({"currentLevel":0})");
    EXPECT_TRUE(_level->applied.empty());
    _store.WaitForWriter();
    EXPECT_EQ(Member("SaveData", kKey), R"({"currentLevel":0})");  // a Normal write outside the cooldown
}

TEST_F(EntitySaverTest, AStoredStateIsHandedToTheEntity) {
    _store.SetValue(kKey, UpgradeEntity(3));
    AddSaver();
    _world.Step();
    EXPECT_EQ(_level->applied, std::vector<int>{3});
    EXPECT_EQ(_level->Level(), 3);
}

TEST_F(EntitySaverTest, RequestsWithinASecondCollapseIntoOneWriteOfTheLastState) {
    _store.SetValue(kKey, UpgradeEntity(1));
    AddSaver();
    _world.Step();  // Load, no write
    _level->SetLevel(2);
    ASSERT_EQ(_store.writes, 2);  // written at once: the countdown had run out
    for (int level = 3; level <= 7; ++level) {
        _level->SetLevel(level);  // five requests within 0.3 s of the write
        _world.Step(level % 2);
    }
    EXPECT_EQ(_store.writes, 2);
    EXPECT_EQ(Stored(), R"({"currentLevel":2})");
    _world.StepSeconds(1.0);
    EXPECT_EQ(_store.writes, 3);
    EXPECT_EQ(Stored(), R"({"currentLevel":7})");
    _world.StepSeconds(3.0);
    EXPECT_EQ(_store.writes, 3);  // nothing more until the entity asks again
}

TEST_F(EntitySaverTest, AfterDeleteTheNextSaveWritesTheDefault) {
    _store.SetValue(kKey, UpgradeEntity(5));
    auto& saver = AddSaver();
    _world.Step();
    saver.Delete();
    EXPECT_FALSE(_store.HasKey(kKey));
    _store.WaitForWriter();
    EXPECT_FALSE(FileJson("SaveData").contains(kKey));  // a Force write
    _level->SetLevel(6);
    EXPECT_EQ(Stored(), R"({"currentLevel":0})");
}

TEST_F(EntitySaverTest, AnInactiveSaverIgnoresRequestsButWritesWhatWasQueued) {
    _store.SetValue(kKey, UpgradeEntity(1));
    auto& saver = AddSaver();
    _world.Step();
    _level->SetLevel(2);  // written
    _level->SetLevel(3);  // queued
    saver.SetEnabled(false);
    _level->SetLevel(4);  // not heard
    _world.StepSeconds(2.0);
    EXPECT_EQ(Stored(), R"({"currentLevel":2})");
    saver.SetEnabled(true);  // the countdown goes on from where it stopped
    _world.StepSeconds(0.8);
    EXPECT_EQ(Stored(), R"({"currentLevel":2})");
    _world.StepSeconds(0.2);
    EXPECT_EQ(Stored(), R"({"currentLevel":4})");  // the queued write holds the state of its moment
    _level->SetLevel(5);
    _world.StepSeconds(1.0);
    EXPECT_EQ(Stored(), R"({"currentLevel":5})");  // heard again once active
}

TEST_F(EntitySaverTest, ASaverWithoutAnEntityLogsOnceAndDoesNothing) {
    auto& saver = AddSaver(false);
    _world.Step();
    saver.Save();
    saver.Delete();
    _world.Step();
    EXPECT_FALSE(_store.HasKey(kKey));
    EXPECT_EQ(_store.writes, 0);
    int lines = 0;
    for (const auto& line : _log.Lines()) {
        lines += line.text.find("on 'Gate' (key \"gate_upgrade\") has no") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(EntitySaverTest, StoreErrorsPassToTheCaller) {
    auto& saver = AddSaver();
    saver.key = "";
    EXPECT_THROW(saver.Load(), std::invalid_argument);
}

}  // namespace
}  // namespace save_test
