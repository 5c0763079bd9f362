/*
 * Pins the JSON text that saved values are written as and what reading a text gives back. Two thin
 * helpers, TextOf and Read, wrap SaveValueText, and most checks are tables of lambdas run through
 * them. The tests go from round trips, through texts that do not fit the requested type and so
 * give the caller's default, to the shared pointer whose null default raises instead, and to
 * objects that carry a "$type" name. The last group needs the type registrations that its fixture
 * makes once, before its first test.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "SaveFixture.h"
#include "framework/save/RecordSubtypes.h"

namespace save_test {
namespace {

// The gap from 1 to 7 matters: EMPTY must be written as its number 7, not as its position 2 in the
// list.
enum class Cow : std::int32_t { IDLE = 0, DRINKING = 1, EMPTY = 7 };

// With no constructors of its own this stays an aggregate, so Level{3} sets currentLevel to 3.
// Describe ties the member to the name it has in the JSON object.
struct Level {
    int currentLevel = 0;
    static void Describe(engine::TypeInfo<Level>& t) { t.Field("currentLevel", &Level::currentLevel); }
    friend bool operator==(const Level&, const Level&) = default;
};

// The virtual destructor makes the type polymorphic. Without it the dynamic_cast that checks for a
// FireOrb behind an Orb pointer would not compile.
struct Orb {
    virtual ~Orb() = default;
    std::string label;
    static void Describe(engine::TypeInfo<Orb>& t) { t.Field("label", &Orb::label); }
};

struct FireOrb : Orb {
    float heat = 0.f;
    // Base<Orb>() brings in the fields of the base, so "label" is saved along with "heat". In the
    // written text "heat" still comes before "label", although the base is described first.
    static void Describe(engine::TypeInfo<FireOrb>& t) { t.Base<Orb>().Field("heat", &FireOrb::heat); }
};

// Registered as a record type, but no kind of Orb.
struct Stranger {
    int x = 0;
    static void Describe(engine::TypeInfo<Stranger>& t) { t.Field("x", &Stranger::x); }
};

template <class T>
std::string TextOf(const T& value) {
    return SaveValueText::Write(value);
}

// A call without a fallback uses T{}: 0, false, an empty container or, for a shared_ptr, null. The
// null case is the one that makes a failed read raise.
template <class T>
T Read(const std::string& text, T fallback = T{}) {
    return SaveValueText::Read<T>(text, std::move(fallback));
}

// std::function hides the type of the value, so one vector can hold rows for bool, bytes, maps and
// structs.
struct FormRow {
    std::string text;                    // what the member holds
    std::function<std::string()> write;  // the text writing the value gives
    std::function<bool()> readsBack;     // reading `text` gives the value
};

TEST(SaveValueFormsTest, EveryKindHasItsTextAndReadsBack) {
    // Floats are written in a short form that still reads back equal, and whole ones keep ".0".
    // Negative zero is checked by its sign bit because -0.0 == 0.0, with a fallback of 1 so that a
    // failed read shows. NaN needs isnan because it equals nothing, not even itself.
    const std::vector<FormRow> rows = {
        {"true", [] { return TextOf(true); }, [] { return Read<bool>("true"); }},
        {"12", [] { return TextOf(12); }, [] { return Read<int>("12") == 12; }},
        {"-9223372036854775808", [] { return TextOf(std::numeric_limits<std::int64_t>::min()); },
         [] {
             return Read<std::int64_t>("-9223372036854775808") == std::numeric_limits<std::int64_t>::min();
         }},
        {"18446744073709551615", [] { return TextOf(std::numeric_limits<std::uint64_t>::max()); },
         [] {
             // This value is 2^64 - 1. A detour through double would round it to 2^64, so the row
             // fails unless the integer is parsed as an integer.
             return Read<std::uint64_t>("18446744073709551615") == std::numeric_limits<std::uint64_t>::max();
         }},
        {"7", [] { return TextOf(Cow::EMPTY); }, [] { return Read<Cow>("7") == Cow::EMPTY; }},
        {"0.1", [] { return TextOf(0.1f); }, [] { return Read<float>("0.1") == 0.1f; }},
        {"3.0", [] { return TextOf(3.0f); }, [] { return Read<float>("3.0") == 3.0f; }},
        {"1e-07", [] { return TextOf(1e-7f); }, [] { return Read<float>("1e-07") == 1e-7f; }},
        {"16777216.0", [] { return TextOf(16777216.f); },
         [] { return Read<float>("16777216.0") == 16777216.f; }},
        {"3.4028235e+38", [] { return TextOf(std::numeric_limits<float>::max()); },
         [] { return Read<float>("3.4028235e+38") == std::numeric_limits<float>::max(); }},
        {"-0.0", [] { return TextOf(-0.f); }, [] { return std::signbit(Read<float>("-0.0", 1.f)); }},
        {"\"NaN\"", [] { return TextOf(std::numeric_limits<float>::quiet_NaN()); },
         [] { return std::isnan(Read<float>("\"NaN\"")); }},
        {"\"-Infinity\"", [] { return TextOf(-std::numeric_limits<double>::infinity()); },
         [] { return Read<double>("\"-Infinity\"") == -std::numeric_limits<double>::infinity(); }},
        {"0.1", [] { return TextOf(0.1); }, [] { return Read<double>("0.1") == 0.1; }},
        {R"("say \"hi\"")", [] { return TextOf(std::string("say \"hi\"")); },
         [] { return Read<std::string>(R"("say \"hi\"")") == "say \"hi\""; }},
        {"\"AAH/\"",
         [] {
             // Bytes become base64: 0, 1, 255 split into the six-bit groups 0, 0, 7, 63, which are
             // A, A, H and "/". Three bytes fill four characters exactly, so no padding appears.
             return TextOf(Bytes{0, 1, 255});
         },
         [] {
             return Read<Bytes>("\"AAH/\"") == Bytes{0, 1, 255};
         }},
        {"[1,2,3]",
         [] {
             return TextOf(std::vector<int>{1, 2, 3});
         },
         [] {
             return Read<std::vector<int>>("[1,2,3]") == std::vector<int>{1, 2, 3};
         }},
        {"[true,false]",
         [] {
             // The elements of vector<bool> are packed bits reached through proxy objects, not
             // real bool references, so generic list code can fail on this type alone.
             return TextOf(std::vector<bool>{true, false});
         },
         [] {
             return Read<std::vector<bool>>("[true,false]") == std::vector<bool>{true, false};
         }},
        {R"({"a":1,"b":2})",
         [] {
             return TextOf(std::map<std::string, int>{{"a", 1}, {"b", 2}});
         },
         [] {
             // The keys stand in the other order here than in the written text, as the order in an
             // object must not matter when reading.
             return Read<std::map<std::string, int>>(R"({"b":2,"a":1})") ==
                    std::map<std::string, int>{{"a", 1}, {"b", 2}};
         }},
        {R"({"x":[0.5]})",
         [] {
             return TextOf(std::map<std::string, std::vector<float>>{{"x", {0.5f}}});
         },
         [] {
             // at() throws when a key or element is missing, so a read that fell back to the empty
             // map fails the test. 0.5 is exact in binary, which makes == fair.
             return Read<std::map<std::string, std::vector<float>>>(R"({"x":[0.5]})").at("x").at(0) == 0.5f;
         }},
        {R"({"currentLevel":3})", [] { return TextOf(Level{3}); },
         [] { return Read<Level>(R"({"currentLevel":3})") == Level{3}; }},
        {R"([{"currentLevel":1}])", [] { return TextOf(std::vector<Level>{{1}}); },
         [] { return Read<std::vector<Level>>(R"([{"currentLevel":1}])") == std::vector<Level>{{1}}; }},
    };
    for (const FormRow& row : rows) {
        EXPECT_EQ(row.write(), row.text);
        EXPECT_TRUE(row.readsBack()) << row.text;
    }
}

TEST(SaveValueFormsTest, EveryShortestFloatTextReadsBackAsTheSameFloat) {
    // Includes the hard ends of the range: 1.17549435e-38f is the smallest normal float, 1e-38f
    // lies just below it among the subnormals, and 1e-45f becomes the smallest positive float.
    for (float value : {0.1f, 1.f / 3.f, 123456.79f, 1e-38f, 1.17549435e-38f, 1e-45f, 7.0e10f, 2.5e-3f}) {
        const std::string text = TextOf(value);
        EXPECT_EQ(Read<float>(text), value) << text;
        // Nine digits, a point and an exponent such as e-38 make 9 + 1 + 4 = 14 characters, which
        // fits the limit.
        EXPECT_LE(text.size(), 15u) << text;  // at most nine digits, a point or an exponent
    }
}

TEST(SaveValueFormsTest, TextOfAnotherTypeGivesTheDefault) {
    // Defaults such as 5 differ from what T{} gives, so a read that ignored its fallback would be
    // noticed. The bool row tries both defaults, since turning 1 into true would pass with the
    // first alone. No value is bent to fit: -1 does not wrap to 255, 1.5 is not cut to 1, and one
    // bad element rejects the whole list.
    const std::vector<std::function<bool()>> rows = {
        [] { return Read<int>("true", 5) == 5; },
        [] { return Read<int>("2147483648", 5) == 5; },  // beyond int
        [] { return Read<std::uint8_t>("-1", 5) == 5; },
        [] { return Read<int>("1.5", 5) == 5; },
        [] { return Read<int>("\"3\"", 5) == 5; },
        [] { return Read<bool>("1", true) == true && Read<bool>("1", false) == false; },
        [] { return Read<float>("1e39", 2.f) == 2.f; },                                  // beyond float
        [] { return Read<float>("1e999", 2.f) == 2.f && Read<int>("-1e999", 5) == 5; },  // beyond double
        [] { return Read<float>("\"warm\"", 2.f) == 2.f; },
        [] { return Read<std::string>("12", "d") == "d"; },
        [] { return Read<std::string>("null", "d") == "d"; },
        [] { return Read<Bytes>("\"A\"", Bytes{9}) == Bytes{9}; },     // not whole base64
        [] { return Read<Bytes>("\"A=AA\"", Bytes{9}) == Bytes{9}; },  // padding inside
        [] { return Read<std::vector<int>>("[1,\"x\"]", {4}) == std::vector<int>{4}; },
        [] {
            return Read<std::map<std::string, int>>("[1]", {{"d", 1}}).contains("d");
        },
        [] { return Read<Level>(R"({"currentLevel":"high"})", Level{8}) == Level{8}; },
        [] { return Read<Level>("{", Level{8}) == Level{8}; },
        [] { return Read<Cow>("\"DRINKING\"", Cow::IDLE) == Cow::IDLE; },  // the enum has no content names
        [] { return Read<int>("", 5) == 5; },
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The index counts from 0, so "row 0" is the read of "true" as an int.
        EXPECT_TRUE(rows[i]()) << "row " << i;
    }
}

TEST(SaveValueFormsTest, PointerWithNullDefaultRaisesWhereAValueWouldGiveTheDefault) {
    using Pointer = std::shared_ptr<Level>;
    const auto given = std::make_shared<Level>(Level{4});

    // Comparing shared pointers compares addresses, so the caller's own object must come back, not
    // an equal copy.
    EXPECT_EQ(Read<Pointer>("not json", given), given);
    EXPECT_EQ(Read<Pointer>("null", given), given);
    // With no fallback given the default is a null pointer, so neither the text nor the default
    // offers an object.
    EXPECT_THROW(Read<Pointer>("not json"), SaveValueError);
    // A plain try block is used because the message is compared too. An exception of another type
    // escapes it and fails the test.
    try {
        Read<Pointer>("null");
        ADD_FAILURE() << "a stored null with a null default must raise";
    } catch (const SaveValueError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Trying to get value of type " + engine::ReadableName(typeid(Pointer)) +
                      " from save system. The saved value and default value was null");
    }
    // A null default alone does not raise: here the text holds an object, so the default is not
    // needed.
    EXPECT_EQ(*Read<Pointer>(R"({"currentLevel":2})"), Level{2});
}

class TypeNameTest : public ::testing::Test {
protected:
    // FireOrb is registered as a kind of Orb under the name it is saved with. Stranger and Level
    // get names as well, so the tests can tell a known name of the wrong type from an unknown one.
    static void SetUpTestSuite() {
        RecordSubtypes<Orb>::Register<FireOrb>("FireOrb");
        engine::RegisterAssetType<Orb>("Orb");
        engine::RegisterAssetType<Stranger>("Stranger");
        engine::RegisterAssetType<Level>("Level");
    }
};

TEST_F(TypeNameTest, ARegisteredSubtypeNamesItselfAndReadsBackWhole) {
    // The pointer is declared as Orb on purpose: TextOf then sees shared_ptr<Orb>, and the text
    // has to carry the real type in "$type".
    std::shared_ptr<Orb> fire = std::make_shared<FireOrb>();
    fire->label = "f";
    static_cast<FireOrb&>(*fire).heat = 2.5f;

    const std::string text = TextOf(fire);
    const auto back = Read<std::shared_ptr<Orb>>(text);

    EXPECT_EQ(text, R"({"$type":"FireOrb","heat":2.5,"label":"f"})");
    // ASSERT stops the test here, since the static_cast below is undefined when the object is no
    // FireOrb.
    ASSERT_NE(dynamic_cast<FireOrb*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<FireOrb&>(*back).heat, 2.5f);
    EXPECT_EQ(TextOf(std::make_shared<Orb>()), R"({"label":""})");  // the declared type names nothing
}

TEST_F(TypeNameTest, TypeNameThatDoesNotFitTheRequestedTypeGivesTheDefault) {
    const auto fallback = std::make_shared<Orb>();
    const std::vector<std::string> texts = {
        R"({"$type":"Stranger","x":1})",  // registered, but not an Orb
        R"({"$type":"Level","currentLevel":1})",
        R"({"$type":"NoSuchType"})",
        R"({"$type":7})",
        R"({"$type":"SaveSettings","digestKey":"1"})",
    };
    for (const std::string& text : texts) {
        // Equal pointers mean the fallback itself came back, not a fresh Orb filled from whatever
        // fields happened to match.
        EXPECT_EQ(Read<std::shared_ptr<Orb>>(text, fallback), fallback) << text;
    }
    // The name also counts for a plain value. Both texts hold a usable currentLevel of 5, but only
    // the one named Level is read; the one named Stranger gives the default 8.
    EXPECT_EQ(Read<Level>(R"({"$type":"Stranger","currentLevel":5})", Level{8}), Level{8});
    EXPECT_EQ(Read<Level>(R"({"$type":"Level","currentLevel":5})", Level{8}), Level{5});
    using Names = std::map<std::string, std::string>;
    // Taken as plain data, this object would be a map with one entry, from "$type" to "Level".
    // Size 0 shows that the default came back instead.
    EXPECT_EQ(Read<Names>(R"({"$type":"Level"})", {}).size(), 0u);
}

}  // namespace
}  // namespace save_test
