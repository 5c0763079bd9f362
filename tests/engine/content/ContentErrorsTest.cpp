/*
 * Feeds faulty content to the scene, template and asset loaders and checks what they report.
 * Faults come in two groups. Some stop the load, which returns an error with file, JSON pointer
 * and message; BadFiles lists these and Load picks the loader for each. Others are values of the
 * right kind that name nothing usable: a scene or template logs them, keeps the field's default
 * and reads on. Types have to be registered before loading, or the texts would fail for a reason
 * other than the one under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "ContentFixture.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"

using namespace content_test;
using ::testing::HasSubstr;

namespace {

enum class Loader { Scene, Template, Asset };

// One row of the table of refused files. The name serves both as the file's name under Bad/ and as
// the trace shown on failure, so it must be unique. The pointer is compared whole, and an empty
// one stands for the document itself.
struct BadFile {
    std::string name;
    Loader loader;
    std::optional<std::string> text;  // none: there is no file
    std::string pointer;
    std::string message;  // a part of the error's message
};

// One scene holding `nodes`, which are JSON text.
std::string SceneText(const std::string& nodes) {
    // The nodes go between the brackets as they are, so several are passed as one text with commas
    // between them. They need not be nodes at all: "3" gives "nodes": [3], which one of the bad
    // files uses.
    return R"({"kind": "scene", "nodes": [)" + nodes + "]}";
}

// A scene of a valid first node and a second node with one component holding `fields`.
std::string SecondNodeComponent(const std::string& type, const std::string& fields) {
    // The valid node in front moves the fault to /nodes/1, so the tests also see that the index is
    // counted and that a node already read is not left in the scene. With empty fields the comma
    // is left out too, which keeps the text well formed.
    return SceneText(R"({"id": "a", "name": "A", "components": [{"type": "Doubler"}]},
                    {"name": "B", "components": [{"type": ")" +
                     type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}");
}

// A chain of `levels` nodes, each the only child of the one before, and the pointer of the one at `at`.
std::string Chain(int levels) {
    // Builds from the inside out: the text starts as the deepest node and is wrapped levels - 1
    // times. Chain(3) gives {"children": [{"children": [{}]}]}, which is three nodes.
    std::string text = "{}";
    for (int i = 1; i < levels; ++i) {
        text = R"({"children": [)" + text + "]}";
    }
    return SceneText(text);
}
// Counts from zero, so ChainPointer(0) is the root node and ChainPointer(2) is
// /nodes/0/children/0/children/0. With 256 it names the 257th node, the first one beyond the
// permitted 256 levels.
std::string ChainPointer(int at) {
    std::string pointer = "/nodes/0";
    for (int i = 0; i < at; ++i) {
        pointer += "/children/0";
    }
    return pointer;
}

// The table is built on the first call and shared afterwards. An unknown enum name appears here
// for an asset only: an asset is refused for it, while a scene merely loses the field, as the
// second test shows.
const std::vector<BadFile>& BadFiles() {
    // Several rows sit right at a limit or a position. In the malformed text, column 29 is the
    // closing brace, met while the array opened at column 28 still waits for an element or its
    // end. Layer 32 is one above the highest allowed. The 300 given for small has the right type
    // but exceeds the field's range, so it is refused and not cut down.
    static const std::vector<BadFile> files = {
        {"Missing", Loader::Scene, std::nullopt, "", "expected a file, there is none"},
        {"Malformed", Loader::Scene, R"({"kind": "scene", "nodes": [})", "",
         "expected well-formed JSON: parse error at line 1, column 29"},
        {"NotAnObject", Loader::Scene, "[]", "", R"(expected an object with "kind": "scene", got an array)"},
        {"WrongKind", Loader::Scene, R"({"kind": "template", "root": {}})", "/kind",
         R"(expected "scene", got "template")"},
        {"NoNodes", Loader::Scene, R"({"kind": "scene"})", "/nodes",
         "expected an array of root nodes, got nothing"},
        {"NodeNotObject", Loader::Scene, SceneText("3"), "/nodes/0",
         "expected a node object, got an integer"},
        {"UnknownComponent", Loader::Scene, SecondNodeComponent("Nope", ""), "/nodes/1/components/0/type",
         R"(expected a registered component type, got "Nope")"},
        {"ComponentWithoutType", Loader::Scene, SceneText(R"({"components": [{"count": 1}]})"),
         "/nodes/0/components/0", R"(expected a component object with its "type", got an object)"},
        {"FieldOfWrongType", Loader::Scene, SecondNodeComponent("Counter", R"("count": "x")"),
         "/nodes/1/components/0/count", "expected an integer, got a string"},
        {"IntegerOutOfRange", Loader::Scene, SecondNodeComponent("Counter", R"("small": 300)"),
         "/nodes/1/components/0/small", "expected an integer in [0, 255], got 300"},
        {"IntegerWithFraction", Loader::Scene, SecondNodeComponent("Counter", R"("count": 1.5)"),
         "/nodes/1/components/0/count", "expected an integer, got 1.5"},
        {"EnumOfWrongKind", Loader::Scene, SecondNodeComponent("Counter", R"("flavour": true)"),
         "/nodes/1/components/0/flavour",
         R"(expected one of content_test::Flavour (Sweet, Sour, Bitter) or its value, got a boolean)"},
        {"ErrorInAChild", Loader::Scene,
         SceneText(
             R"({"children": [{"name": "ok"}, {"components": [{"type": "Counter", "count": false}]}]})"),
         "/nodes/0/children/1/components/0/count", "expected an integer, got a boolean"},
        {"ReferenceNotAnObject", Loader::Scene, SecondNodeComponent("Holder", R"("_target": "a")"),
         "/nodes/1/components/0/_target", R"(expected a reference {"ref": "<node id>"}, got a string)"},
        {"DuplicateId", Loader::Scene, SceneText(R"({"id": "a"}, {"id": "a"})"), "/nodes/1/id",
         R"(expected an id used by no other node of this file, got "a" again)"},
        {"LayerOutOfRange", Loader::Scene, SceneText(R"({"layer": 32})"), "/nodes/0/layer",
         "expected a layer in [0, 31], got 32"},
        {"BadRotation", Loader::Scene, SceneText(R"({"rotation": [1, 2]})"), "/nodes/0/rotation",
         R"(expected a rotation as [x, y, z, w] or {"euler": [x, y, z]} in degrees, got an array)"},
        {"BadVectorElement", Loader::Scene, SceneText(R"({"position": [0, "up", 0]})"), "/nodes/0/position/1",
         "expected a number, got a string"},
        {"ReferenceIdNotAString", Loader::Scene, SecondNodeComponent("Holder", R"("_target": {"ref": 3})"),
         "/nodes/1/components/0/_target", R"(expected a reference {"ref": "<node id>"}, got an object)"},
        {"TemplateRefNotAnObject", Loader::Scene, SecondNodeComponent("Holder", R"("_spawn": "Prefab")"),
         "/nodes/1/components/0/_spawn", R"(expected a template reference {"template": "<resource path>"})"},
        {"AssetRefWithANumber", Loader::Scene, SecondNodeComponent("Holder", R"("_settings": {"asset": 3})"),
         "/nodes/1/components/0/_settings", R"(expected an asset reference {"asset": "<resource path>"})"},
        {"AssetRefClimbingOut", Loader::Scene,
         SecondNodeComponent("Holder", R"("_settings": {"asset": "../Data/Settings"})"),
         "/nodes/1/components/0/_settings/asset", "expected a resource path inside the assets root"},
        {"TooDeep", Loader::Scene, Chain(300), ChainPointer(256), "expected at most 256 levels of nodes"},
        {"TemplateWithoutRoot", Loader::Template, R"({"kind": "template"})", "/root",
         "expected the template's root node, got nothing"},
        {"TemplateOfWrongKind", Loader::Template, R"({"kind": "scene", "nodes": []})", "/kind",
         R"(expected "template", got "scene")"},
        {"TemplateChildError", Loader::Template,
         R"({"kind": "template", "root": {"children": [{"components": [{"type": "Counter", "count": []}]}]}})",
         "/root/children/0/components/0/count", "expected an integer, got an array"},
        {"AssetOfAnotherType", Loader::Asset, R"({"kind": "asset", "type": "Other", "fields": {}})", "/type",
         R"(expected "Settings", got "Other")"},
        {"UnknownEnumNameInAnAsset", Loader::Asset,
         R"({"kind": "asset", "type": "Settings", "fields": {"taste": "Salty"}})", "/fields/taste",
         R"(expected one of content_test::Flavour (Sweet, Sour, Bitter) or its value, got "Salty")"},
        {"AssetFieldOfWrongType", Loader::Asset,
         R"({"kind": "asset", "type": "Settings", "fields": {"levels": [1, true]}})", "/fields/levels/1",
         "expected an integer, got a boolean"},
    };
    return files;
}

// Brings three result types down to one: the error when the load failed, nothing when it
// succeeded. The error is copied into the optional, so it outlives the local result it came from.
std::optional<engine::ContentError> Load(const BadFile& file, engine::Scene& scene) {
    // Must match the name the test writes the file under, apart from the .json ending, which a
    // resource path leaves out.
    const std::string path = "Bad/" + file.name;
    switch (file.loader) {
        case Loader::Scene: {
            auto loaded = engine::LoadScene(path, scene);
            return loaded ? std::nullopt : std::optional(loaded.Error());
        }
        case Loader::Template: {
            auto made = engine::Instantiate(path, scene);
            return made ? std::nullopt : std::optional(made.Error());
        }
        case Loader::Asset: {
            auto loaded = engine::LoadAsset<Settings>(path);
            return loaded ? std::nullopt : std::optional(loaded.Error());
        }
    }
    // Every enumerator returns inside the switch. This covers a value outside the enum, for which
    // control would otherwise run off the end of the function.
    return std::nullopt;
}

}  // namespace

TEST(ContentErrors, BadFilesAreRefusedWithFilePointerAndExpectationAndLeaveTheSceneEmpty) {
    RegisterTypes();
    TempAssets assets;
    QuietLog log;
    for (const BadFile& file : BadFiles()) {
        SCOPED_TRACE(file.name);
        // A new world for each file, so the root count checked at the end speaks of this file
        // alone.
        engine::testing::TestWorld world;
        // A file that is meant to be missing is not written, so its path is put together here in
        // the form the error is expected to report.
        const std::string path = file.text ? assets.Write("Bad/" + file.name, *file.text)
                                           : (assets.Root() / ("Bad/" + file.name + ".json")).string();
        auto error = Load(file, world.GetScene());
        // Stops here if a file was accepted, since the lines below read through the optional.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, path);
        EXPECT_EQ(error->pointer, file.pointer) << error->ToString();
        EXPECT_THAT(error->message, HasSubstr(file.message));
        // Nothing may stay behind from a partly read file. UnknownComponent, for example, has a
        // valid first node ahead of the fault, and the scene must still have no roots.
        EXPECT_EQ(world.GetScene().RootCount(), 0u);
    }
}

// A value of the right kind naming nothing usable costs a scene or a template that one field only.
TEST(ContentErrors, AFieldNamingNothingUsableIsAnErrorAndTheRestLoads) {
    RegisterTypes();
    TempAssets assets;
    // The asset's own fault is a string in a number field. The returned path is kept because the
    // expected message names this file and not just the scene that refers to it.
    const std::string broken =
        assets.Write("Data/Broken", R"({"kind": "asset", "type": "Settings", "fields": {"speed": "fast"}})");
    // One value that is well formed but leads nowhere. The type decides both which component gets
    // the field and which field is placed after it.
    struct Case {
        std::string type;
        std::string field;
        std::string value;
        std::string at;      // the pointer from the field to the value at fault
        std::string reason;  // what the error says after the field's name
    };
    const std::string flavours = "expected one of content_test::Flavour (Sweet, Sour, Bitter) or its value, ";
    // The references to "b" point at the node holding the component itself. It has a Holder and a
    // Doubler but no Counter, so the id is found and the component is not; the fault then lies in
    // the value as a whole and the pointer ends at the field. In the _others list the first
    // element names an existing node and the second does not, which moves the pointer to /1/ref.
    const std::vector<Case> cases = {
        {"Counter", "flavour", R"("Salty")", "", flavours + R"(got "Salty")"},
        {"Counter", "flavour", "5", "", flavours + "got 5"},
        {"Holder", "_spawn", R"({"template": "Nowhere"})", "/template",
         "expected an existing template, there is no file " + (assets.Root() / "Nowhere.json").string()},
        {"Holder", "_settings", R"({"asset": "Data/Nowhere"})", "/asset",
         "expected a loadable asset, but " + (assets.Root() / "Data/Nowhere.json").string() +
             ": expected a file, there is none"},
        {"Holder", "_settings", R"({"asset": "Data/Broken"})", "/asset",
         "expected a loadable asset, but " + broken + ": /fields/speed: expected a number, got a string"},
        {"Holder", "_counter", R"({"ref": "ghost"})", "/ref",
         R"(expected the id of a node in this file, got "ghost")"},
        {"Holder", "_counter", R"({"ref": "b"})", "",
         R"(expected node "b" to hold a component usable as content_test::Counter)"},
        {"Holder", "_counter", R"({"ref": "b", "component": "Doubler"})", "",
         R"(expected node "b" to hold a Doubler usable as content_test::Counter)"},
        {"Holder", "_others", R"([{"ref": "b"}, {"ref": "ghost"}])", "/1/ref",
         R"(expected the id of a node in this file, got "ghost")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Placed behind the faulty field in the same component, so finding it set later proves
        // that reading went on past the fault.
        const std::string after = c.type == "Counter" ? R"("small": 7)" : R"("_target": {"ref": "b"})";
        // The same node text goes into both a scene and a template, so one case checks both
        // loaders. The Doubler behind the faulty component shows that later components are read as
        // well.
        const std::string node = R"({"id": "b", "name": "B", "components": [{"type": ")" + c.type +
                                 R"(", ")" + c.field + R"(": )" + c.value + ", " + after +
                                 R"(}, {"type": "Doubler", "base": 4}]})";
        // In the scene the node is a child of Root, giving the pointer /nodes/0/children/0 and the
        // path 'Root/B'. In the template it is the root itself, giving /root and 'B'.
        const std::string scene = assets.Write(
            "Level", SceneText(R"({"name": "Root", "children": [)" + node + R"(]}, {"name": "C"})"));
        const std::string prefab = assets.Write("Prefab", R"({"kind": "template", "root": )" + node + "}");
        // Level and Prefab are written again for every case, and a world keeps a template once it
        // has read it, so each case needs a new world to see its own text.
        engine::testing::TestWorld world;
        QuietLog log;
        auto loaded = engine::LoadScene("Level", world.GetScene());
        ASSERT_TRUE(loaded) << loaded.Error().ToString();
        auto made = engine::Instantiate("Prefab", world.GetScene());
        ASSERT_TRUE(made) << made.Error().ToString();

        // This tail is the same for both files; only the part leading to the node differs. A list
        // fault gives, for example, /components/0/_others/1/ref.
        const std::string pointer = "/components/0/" + c.field + c.at;
        EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error,
                                         scene + ": /nodes/0/children/0" + pointer + ": " + c.type +
                                             " on node 'Root/B', field " + c.field + ": " + c.reason +
                                             "; the field keeps its default"));
        // The reason was matched in full for the scene, so for the template it is enough to check
        // the file, the pointer, the component and the node.
        EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error,
                                         prefab + ": /root" + pointer + ": " + c.type + " on node 'B'"));
        // Looks at both results, the node found in the scene and the one instantiated from the
        // template. A node holds either a Counter or a Holder, so one of the two blocks below
        // applies to it.
        for (engine::Node* b : {world.GetScene().Find("Root/B"), made.Value()}) {
            ASSERT_NE(b, nullptr);
            if (const Counter* counter = b->GetComponent<Counter>()) {
                EXPECT_EQ(counter->flavour, Flavour::Sweet);
                EXPECT_EQ(counter->small, 7) << "the fields after it are read";
            }
            if (const Holder* holder = b->GetComponent<Holder>()) {
                EXPECT_FALSE(holder->spawn);
                EXPECT_FALSE(holder->settings);
                EXPECT_FALSE(holder->counter);
                EXPECT_TRUE(holder->others.empty()) << "a bad element takes its whole list";
                // The target names the node's own id, so each of the two nodes must point to
                // itself and not to the other one, although both come from the same text.
                EXPECT_EQ(holder->target.Get(), b) << "the fields after it are read";
            }
            EXPECT_EQ(b->GetComponent<Doubler>()->base, 4) << "and the components after it";
        }
        EXPECT_NE(world.GetScene().FindRoot("C"), nullptr) << "and the nodes after it";
    }
}

TEST(ContentErrors, AnInvalidResourcePathIsRefusedBeforeAnyFileIsRead) {
    engine::testing::TestWorld world;
    // No assets are set up for this test: the message concerns the form of the path and not a file
    // that is absent. One path climbs out of the root with "..", and another is absolute.
    for (const char* path : {"", "../outside", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        auto loaded = engine::LoadScene(path, world.GetScene());
        ASSERT_FALSE(loaded);
        EXPECT_THAT(loaded.Error().message, HasSubstr("expected a resource path inside the assets root"));
    }
}
