/*
 * Takes a described record from JSON to C++ and back, one field kind at a time. A table of rows
 * pairs a field name and an input with the JSON expected back, and the main test reads each row
 * into a fresh record, writes it, copies it through the type's field table and reads the written
 * form again. Two shorter tests cover the edges: a refused read must change nothing in the record,
 * and an unknown field must only warn. The template and asset files are written before the loop,
 * because the settings row looks inside the asset it names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ContentFixture.h"
#include "engine/content/AssetLoader.h"

using nlohmann::json;
using namespace content_test;

namespace {

// The default values matter: after a row has set one field, the others must still write exactly
// what an untouched record writes. A kind added here needs its line in Describe and a row of its
// own to be tested.
struct AllKinds {
    bool flag = false;
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0.f;
    double d = 0.0;
    std::string text = "default";
    glm::vec2 v2{0.f};
    glm::vec3 v3{0.f};
    glm::vec4 v4{0.f};
    // glm's constructor takes w first, so this is the identity rotation. The JSON form puts w
    // last, as the row {0, 0.6, 0, 0.8} shows by checking w == 0.8.
    glm::quat q{1.f, 0.f, 0.f, 0.f};
    engine::Color color;
    Flavour flavour = Flavour::Sweet;
    Unnamed unnamed = Unnamed::Zero;
    std::vector<float> floats;
    std::vector<std::vector<int>> grid;
    std::vector<bool> bits;
    std::map<std::string, int> byName;
    std::map<int, std::string> byNumber;
    std::map<Flavour, int> byFlavour;
    Nested nested;
    std::vector<Nested> nestedList;
    engine::TemplateRef spawn;
    engine::AssetRef<Settings> settings;

    static void Describe(engine::TypeInfo<AllKinds>& t) {
        // These strings are the JSON keys, so the rows must spell their field names the same way.
        t.Field("flag", &AllKinds::flag)
            .Field("i8", &AllKinds::i8)
            .Field("u8", &AllKinds::u8)
            .Field("i16", &AllKinds::i16)
            .Field("u16", &AllKinds::u16)
            .Field("i32", &AllKinds::i32)
            .Field("u32", &AllKinds::u32)
            .Field("i64", &AllKinds::i64)
            .Field("u64", &AllKinds::u64)
            .Field("f", &AllKinds::f)
            .Field("d", &AllKinds::d)
            .Field("text", &AllKinds::text)
            .Field("v2", &AllKinds::v2)
            .Field("v3", &AllKinds::v3)
            .Field("v4", &AllKinds::v4)
            .Field("q", &AllKinds::q)
            .Field("color", &AllKinds::color)
            .Field("flavour", &AllKinds::flavour)
            .Field("unnamed", &AllKinds::unnamed)
            .Field("floats", &AllKinds::floats)
            .Field("grid", &AllKinds::grid)
            .Field("bits", &AllKinds::bits)
            .Field("byName", &AllKinds::byName)
            .Field("byNumber", &AllKinds::byNumber)
            .Field("byFlavour", &AllKinds::byFlavour)
            .Field("nested", &AllKinds::nested)
            .Field("nestedList", &AllKinds::nestedList)
            .Field("spawn", &AllKinds::spawn)
            .Field("settings", &AllKinds::settings);
    }
};

struct Row {
    std::string field;
    json input;
    json written;                                     // what writing the record gives for the field
    // The empty default lets a row stop after three values; the test then skips this step.
    std::function<bool(const AllKinds&)> check = {};  // the C++ value, where the JSON alone would not show it
};

// The tolerance is absolute, which suits the values near one that it is used for.
bool Near(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}

const std::vector<Row>& Rows() {
    // In nlohmann's braces, a list whose items are all pairs starting with a string becomes an
    // object, and other lists become arrays: {{"a", 1}, {"b", 2}} is an object, {1.5, -2} an
    // array. An empty array has to be spelled json::array(), since empty braces do not give one.
    static const std::vector<Row> rows = {
        {"flag", true, true},
        {"i8", -128, -128},
        {"u8", 255, 255},
        {"i16", -32768, -32768},
        {"u16", 65535, 65535},
        {"i32", -2147483648LL, -2147483648LL},
        {"i32", 3.0, 3},  // an integer written with a fraction part
        {"u32", 4294967295ULL, 4294967295ULL},
        {"i64", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()},
        {"u64", std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()},
        {"f", 0.1, 0.1, [](const AllKinds& r) { return r.f == 0.1f; }},  // the float's shortest decimal
        {"f", 2, 2.0},
        {"d", 0.1, 0.1},
        {"text", "h\u00e9llo", "h\u00e9llo"},
        {"v2", {1.5, -2}, {1.5, -2.0}},
        {"v3", {1, 2, 3}, {1.0, 2.0, 3.0}},
        {"v4", {1, 2, 3, 4}, {1.0, 2.0, 3.0, 4.0}, [](const AllKinds& r) { return r.v4.w == 4.f; }},
        {"q",
         {0, 0.6, 0, 0.8},
         {0.0, 0.6, 0.0, 0.8},
         [](const AllKinds& r) { return r.q.w == 0.8f && r.q.y == 0.6f; }},
        {"q",
         {{"euler", {0, 90, 0}}},
         {0.0, 0.70710677, 0.0, 0.70710677},
         [](const AllKinds& r) { return Near(r.q.y, std::sqrt(0.5f)) && Near(r.q.w, std::sqrt(0.5f)); }},
        {"q", {0, 0, 0, 2}, {0.0, 0.0, 0.0, 1.0}},  // normalised
        {"color", {0.5, 0.25, 1, 0}, {0.5, 0.25, 1.0, 0.0}},
        {"color", {1, 0.5, 0}, {1.0, 0.5, 0.0, 1.0}},
        {"color", "#FF0000", {1.0, 0.0, 0.0, 1.0}},
        {"color",
         "#00ff0080",
         {0.0, 1.0, 0.0, 0.5019608},
         [](const AllKinds& r) { return Near(r.color.a, 128.f / 255.f); }},
        {"flavour", "Sour", "Sour", [](const AllKinds& r) { return r.flavour == Flavour::Sour; }},
        {"flavour", 7, "Bitter"},
        {"unnamed", 2, 2, [](const AllKinds& r) { return r.unnamed == Unnamed::Two; }},
        {"floats", {0.5, 1.5}, {0.5, 1.5}},
        {"grid", {{1, 2}, json::array(), {3}}, {{1, 2}, json::array(), {3}}},
        {"bits", {true, false, true}, {true, false, true}},
        {"byName", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
        {"byNumber",
         {{"-3", "x"}, {"10", "y"}},
         {{"-3", "x"}, {"10", "y"}},
         [](const AllKinds& r) { return r.byNumber.at(-3) == "x" && r.byNumber.at(10) == "y"; }},
        {"byFlavour", {{"Sour", 1}, {"7", 2}}, {{"Bitter", 2}, {"Sour", 1}}},
        {"nested",
         {{"count", 5}},
         {{"count", 5}, {"label", "nested"}}},  // the absent label keeps its default
        {"nestedList", {{{"label", "a"}}}, {{{"count", 1}, {"label", "a"}}}},
        {"spawn", {{"template", "Things/Spawnable"}}, {{"template", "Things/Spawnable"}}},
        {"spawn", nullptr, nullptr},
        {"settings",
         {{"asset", "Data/Settings"}},
         {{"asset", "Data/Settings"}},
         [](const AllKinds& r) {
             // The speed of 4 and the two levels come from the asset file; a default Settings has
             // 2.5 and no levels, so this passes only if the file was really loaded.
             return r.settings && r.settings->speed == 4.f && r.settings->levels.size() == 2;
         }},
        {"settings", nullptr, nullptr},
    };
    return rows;
}

// Takes the object by value, so the erase leaves the caller's JSON whole.
json Without(json object, const std::string& key) {
    object.erase(key);
    return object;
}

}  // namespace

// Every kind of field: read from JSON, written back, copied through the table and read again.
TEST(ContentFieldKinds, EveryKindReadsWritesCopiesAndReadsBack) {
    RegisterTypes();
    TempAssets assets;
    assets.Write("Things/Spawnable", R"({"kind": "template", "root": {"name": "Spawnable"}})");
    assets.Write("Data/Settings",
                 R"({"kind": "asset", "type": "Settings", "fields": {"speed": 4, "levels": [1, 2]}})");
    // The baseline for the check that a row leaves the other fields alone.
    const json defaults = engine::WriteRecord(AllKinds{});

    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.field + " = " + row.input.dump());
        AllKinds record;
        // The input holds just the row's field, so whatever else changes in the record is an error
        // of the read.
        auto read = engine::ReadRecord(json{{row.field, row.input}}, record, "row");
        ASSERT_TRUE(read) << read.Error().ToString();
        if (row.check) {
            EXPECT_TRUE(row.check(record));
        }
        const json written = engine::WriteRecord(record);
        // Arrays of four floats, which here are vectors, rotations and colours, get a tolerance
        // because some components are computed: the alpha 80 in "#00ff0080" is 128 / 255 =
        // 0.50196078, while the row says 0.5019608. Everything else must match exactly.
        if (row.written.is_array() && row.written.size() == 4 && row.written[0].is_number_float()) {
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(written[row.field][i].get<double>(), row.written[i].get<double>(), 1e-6);
            }
        } else {
            EXPECT_EQ(written[row.field], row.written);
        }
        EXPECT_EQ(Without(written, row.field), Without(defaults, row.field));

        AllKinds copy;
        // An empty remap table is enough, as the record holds no references to nodes or
        // components. The copy is compared through its JSON because AllKinds has no equality
        // operator.
        engine::TypeInfoOf<AllKinds>().CopyObject(&record, &copy, engine::RemapTable());
        EXPECT_EQ(engine::WriteRecord(copy), written);

        AllKinds again;
        // What the writer produces must be valid input and settle at once: an "euler" rotation is
        // written as four numbers, and those must read back to the same four.
        ASSERT_TRUE(engine::ReadRecord(written, again, "written"));
        EXPECT_EQ(engine::WriteRecord(again), written);
    }
}

// The good label travels with the bad count, so a reader that stored fields as it went could leave
// half a change behind. Both must keep their old values.
TEST(ContentFieldKinds, AFailedReadLeavesTheRecordAsItWas) {
    Nested record{4, "kept"};
    auto read = engine::ReadRecord(json{{"label", "changed"}, {"count", "many"}}, record, "save slot 2");
    ASSERT_FALSE(read);
    // The error is the caller's name for the source, then the JSON pointer, then what was expected
    // and found.
    EXPECT_EQ(read.Error().ToString(), "save slot 2: /count: expected an integer, got a string");
    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(record.label, "kept");
}

TEST(ContentFieldKinds, AnUnknownFieldIsAWarningNamingFileAndPointer) {
    QuietLog log;
    Nested record;
    // The known field beside the unknown one must still be stored.
    ASSERT_TRUE(engine::ReadRecord(json{{"count", 2}, {"colour", "red"}}, record, "save.json"));
    EXPECT_EQ(record.count, 2);
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Warning, "save.json: /colour: "));
}
