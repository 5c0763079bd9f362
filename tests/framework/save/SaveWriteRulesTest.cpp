/*
 * Checks the rules for changing saved values: misuse raises a fixed message and leaves the file
 * alone, removals write only when something was there, held writes never reach the disk, and a
 * store must be loaded before it is written. The fixture starts each test with "a" = 1 and "b" = 2
 * on the disk and keeps those bytes for comparison. Writes finish in the background, so
 * WaitForWriter has to come before a look at the file or at the callbacks of a successful write.
 */
#include "SaveFixture.h"

namespace save_test {
namespace {

// Records every callback the store makes.
struct Calls {
    // One entry for each call, in order. An empty list means the callback never ran, which is a
    // different outcome from a single false.
    std::vector<bool> results;
    SavedToFileCallback Callback() {
        // The callback keeps a pointer to this object, so the object must stay in place and
        // outlive any write that may still report to it.
        return [this](bool saved) { results.push_back(saved); };
    }
};

class SaveWriteRulesTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Load(_store);
        _store.SetValue("a", 1, SaveMode::Force);
        _store.SetValue("b", 2, SaveMode::Force);
        _store.WaitForWriter();
        // Taken only after the writer is done, so it holds both values. value() throws if there is
        // no file, which fails the setup at once.
        _written = ReadFile("SaveData").value();
    }
    void TearDown() override {
        _store.WaitForWriter();  // before the folder goes
        SaveFixture::TearDown();
    }
    // Waits first, because a write still under way would otherwise go unnoticed. A missing file
    // counts as changed.
    bool FileUnchanged() {
        _store.WaitForWriter();
        return ReadFile("SaveData") == _written;
    }

    SaveSystemJson _store{"SaveData", UseHash::No};
    std::string _written;
};

// One call that must be refused, together with the whole error text it must give.
struct Refusal {
    const char* name;
    std::function<void(ISaveSystem&, SavedToFileCallback)> call;
    std::string message;
    std::vector<bool> callbacks;  // what the callback received before the error
};

TEST_F(SaveWriteRulesTest, MisuseRaisesTheFixedMessageAndChangesNothing) {
    // The callback lists differ on purpose. Refused single-key calls report false before they
    // throw, and so does RemoveKeys for a reserved key, but RemoveKeys with an empty key throws
    // without reporting. GetValue takes no callback at all.
    const std::vector<Refusal> cases = {
        {"set empty key",
         [](ISaveSystem& s, SavedToFileCallback c) { s.SetValue("", 1, SaveMode::Force, c); },
         "Key must have a value",
         {false}},
        {"set timestamp",
         [](ISaveSystem& s, SavedToFileCallback c) { s.SetValue("_timestamp", 1, SaveMode::Force, c); },
         "_timestamp is reserved for SaveSystem and cannot be set by user",
         {false}},
        {"set counter",
         [](ISaveSystem& s, SavedToFileCallback c) { s.SetValue("_v", 1, SaveMode::Force, c); },
         "_v is reserved for SaveSystem and cannot be set by user",
         {false}},
        {"remove counter",
         [](ISaveSystem& s, SavedToFileCallback c) { s.RemoveKey("_v", SaveMode::Force, c); },
         "_v is reserved for SaveSystem and cannot be removed by user",
         {false}},
        {"remove empty key",
         [](ISaveSystem& s, SavedToFileCallback c) { s.RemoveKey("", SaveMode::Force, c); },
         "Key must have a value",
         {false}},
        {"remove keys with an empty one",
         [](ISaveSystem& s, SavedToFileCallback c) { s.RemoveKeys({""}, SaveMode::Force, c); },
         "Key must have a value",
         {}},
        {"remove keys with a reserved one",
         [](ISaveSystem& s, SavedToFileCallback c) {
             // "zz" is not in the store, so it is passed over and the reserved key after it
             // raises. Nothing is removed, and the checks below hold for this case too.
             s.RemoveKeys({"zz", "_timestamp"}, SaveMode::Force, c);
         },
         "_timestamp is reserved for SaveSystem and cannot be removed by user",
         {false}},
        {"get empty key",
         [](ISaveSystem& s, SavedToFileCallback) { s.GetValue<int>(""); },
         "Key must have a value",
         {}},
    };
    // All cases share one store, so a change let through by one case would also show in the checks
    // of those after it.
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        Calls calls;
        try {
            refusal.call(_store, calls.Callback());
            ADD_FAILURE() << "no error raised";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), refusal.message);
        }
        EXPECT_EQ(calls.results, refusal.callbacks);
        EXPECT_TRUE(FileUnchanged());
        EXPECT_EQ(_store.GetValue("a", 0), 1);
        // Asking for the empty key is no misuse: HasKey answers false where GetValue raises.
        EXPECT_FALSE(_store.HasKey(""));
    }
}

TEST_F(SaveWriteRulesTest, KeysRemovedBeforeTheRefusedOneStayRemovedInMemoryOnly) {
    // Keys are handled from left to right: "a" is removed, "_v" raises, and "b" is never reached.
    // The error comes before any write, so the file still holds both.
    EXPECT_THROW(_store.RemoveKeys({"a", "_v", "b"}, SaveMode::Force), std::invalid_argument);

    EXPECT_FALSE(_store.HasKey("a"));
    EXPECT_TRUE(_store.HasKey("b"));
    EXPECT_TRUE(FileUnchanged());
}

TEST_F(SaveWriteRulesTest, RemovingWhatIsAbsentWritesNothing) {
    Calls one;
    _store.RemoveKey("absent", SaveMode::Force, one.Callback());
    // There is no wait before this check: with nothing to write, RemoveKey reports false during
    // the call itself.
    EXPECT_EQ(one.results, std::vector<bool>{false});

    Calls many;
    _store.RemoveKeys({"absent", "gone"}, SaveMode::Force, many.Callback());
    _store.RemoveKeys({}, SaveMode::Force, many.Callback());
    // Unlike RemoveKey, RemoveKeys does not call back when none of its keys is there or the list
    // is empty.
    EXPECT_TRUE(many.results.empty());
    EXPECT_TRUE(FileUnchanged());
}

TEST_F(SaveWriteRulesTest, RemovalsWriteOnceAndCallBack) {
    Calls calls;
    _store.RemoveKeys({"a", "absent", "b"}, SaveMode::Force, calls.Callback());
    EXPECT_TRUE(calls.results.empty());  // not before the file is on the disk
    _store.WaitForWriter();

    EXPECT_EQ(calls.results, std::vector<bool>{true});
    // The counter starts at 0, so the two writes in SetUp took 0 and 1, and the removal of both
    // keys takes 2. A write for each key would have left "3".
    EXPECT_EQ(FileJson("SaveData"), (nlohmann::json{{"_timestamp", kMomentText}, {"_v", "2"}}));
}

TEST_F(SaveWriteRulesTest, RawTextIsStoredInItsOneLineFormAndBadJsonIsRefused) {
    _store.SetValueText("statTiers", "{ \"speed\" : [ 1, 2 ] }", SaveMode::Force);
    _store.WaitForWriter();
    EXPECT_EQ(Member("SaveData", "statTiers"), R"({"speed":[1,2]})");

    // Refused text: one short line naming the key and where the text goes wrong, and nothing stored.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"{oops", "the value of \"statTiers\" is not JSON at character 2"},
        {"[1, 2", "the value of \"statTiers\" is not JSON at character 6"},
        {"", "the value of \"statTiers\" is not JSON at character 1"},
        {"1e999", "the value of \"statTiers\" holds a number too large to keep"},
    };
    // Characters count from 1: "{oops" goes wrong at its second. A text that ends too soon is
    // reported one past its end, so the five characters of "[1, 2" give 6 and the empty text gives
    // 1. "1e999" is valid JSON but beyond the range of a double, hence the other message.
    for (const auto& [text, message] : refused) {
        try {
            _store.SetValueText("statTiers", text, SaveMode::Force);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    // The value stored before the loop must have survived all four refusals.
    EXPECT_EQ(*_store.GetValueText("statTiers"), R"({"speed":[1,2]})");
}

// After a wipe that restarts the game, the game being left may still write: none of it reaches the
// disk, and the next load brings back what the disk holds.
TEST_F(SaveWriteRulesTest, HeldWritesReachNoDiskUntilTheNextLoad) {
    _store.HoldWritesUntilLoad();
    Calls calls;
    // Each way of writing is tried while writes are held: setting, removing, saving outright and
    // flushing the pending change.
    _store.SetValue("a", 5, SaveMode::Force, calls.Callback());
    _store.RemoveKey("b", SaveMode::Force);
    _store.SaveData(SaveMode::Force, calls.Callback());
    _store.WritePendingChange();
    EXPECT_TRUE(FileUnchanged());
    // FileUnchanged has already waited for the writer, so a callback that was due would have run
    // by now.
    EXPECT_TRUE(calls.results.empty());
    EXPECT_EQ(_store.GetValue("a", 0), 5);  // the game reads what it wrote

    // Loading drops what memory held, so both the 5 and the removal of "b" are undone. It also
    // ends the hold, which the write of 6 below confirms on the disk.
    Load(_store);
    EXPECT_FALSE(_store.WritesHeld());
    EXPECT_EQ(_store.GetValue("a", 0), 1);
    EXPECT_EQ(_store.GetValue("b", 0), 2);
    _store.SetValue("a", 6, SaveMode::Force);
    _store.WaitForWriter();
    EXPECT_EQ(Member("SaveData", "a"), "6");
}

TEST_F(SaveWriteRulesTest, WritingBeforeTheFirstLoadIsAProgrammingError) {
    // This store is never passed to Load, and it has its own file name so that the fixture's file
    // cannot be mistaken for its output.
    SaveSystemJson unloaded("Other", UseHash::No);
    EXPECT_THROW(unloaded.SetValue("a", 1, SaveMode::Force), std::logic_error);
    EXPECT_FALSE(fs::exists(PathOf("Other")));
}

}  // namespace
}  // namespace save_test
