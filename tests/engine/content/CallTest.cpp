/*
 * Checks the calls that content files or code attach to events: which operation is reached, with
 * which argument, and what is left when a call cannot be made. CallTo and Template build the JSON,
 * and the Calls fixture writes it to a file and instantiates it as a panel with a Switch on its
 * root and a lamp and a torch below. Raising one of the switch's events then leaves its trace in
 * the targets' heard lists, which the tests compare whole and in order. The types must be
 * registered before a template is read, so the fixture's constructor does that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/content/ContentWriter.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/WiredEvent.h"
#include "engine/debug/DebugPanel.h"

using engine::Node;
using engine::testing::TestWorld;
using namespace content_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Writes down every operation made on it, with its arguments.
class Lamp : public engine::Component {
public:
    std::vector<std::string> heard;

    void TurnOn() { heard.push_back("TurnOn()"); }
    void SetLit(bool lit) { heard.push_back(std::string("SetLit(") + (lit ? "true" : "false") + ")"); }
    // std::to_string gives six decimals, so 0.5 becomes "0.500000" and the first four characters
    // leave "0.50".
    void Dim(float level) { heard.push_back("Dim(" + std::to_string(level).substr(0, 4) + ")"); }
    void Blink(int times) { heard.push_back("Blink(" + std::to_string(times) + ")"); }
    void Say(const std::string& text) { heard.push_back("Say(" + text + ")"); }
    // Takes two arguments, which neither the events here nor a single constant can supply, so the
    // tests use it as an operation that has to be refused. The bool prints as a digit: true and 3
    // would give "Show(13)".
    void Show(bool lit, int level) {
        heard.push_back("Show(" + std::to_string(lit) + std::to_string(level) + ")");
    }

    // The order here is the order in which an error lists the operations, so adding or moving one
    // changes the message expected for "Explode".
    static void Describe(engine::TypeInfo<Lamp>& t) {
        t.Operation("TurnOn", &Lamp::TurnOn)
            .Operation("SetLit", &Lamp::SetLit)
            .Operation("Dim", &Lamp::Dim)
            .Operation("Blink", &Lamp::Blink)
            .Operation("Say", &Lamp::Say)
            .Operation("Show", &Lamp::Show);
    }
};

// Takes its base's operations, and replaces one of them with its own.
class Torch : public Lamp {
public:
    void Flare() { heard.push_back("Flare()"); }
    // Base must bring in Lamp's operations before TurnOn is given again for the same name to be
    // replaced. The replacement works by name through the type's description: a wired TurnOn
    // records "Flare()", while calling the C++ method TurnOn on a Torch still records "TurnOn()".
    static void Describe(engine::TypeInfo<Torch>& t) { t.Base<Lamp>().Operation("TurnOn", &Torch::Flare); }
};

// The order of the fields matters to the tests: onPress and presses follow onToggle, so finding
// them filled shows that reading went on after a bad onToggle. Nothing here changes presses, so a
// value of 2 can only have come from the file.
class Switch : public engine::LogicComponent {
public:
    engine::WiredEvent<bool> onToggle;
    engine::WiredEvent<> onPress;
    int presses = 0;

    static void Describe(engine::TypeInfo<Switch>& t) {
        t.Field("onToggle", &Switch::onToggle)
            .Field("onPress", &Switch::onPress)
            .Field("presses", &Switch::presses);
    }
};

void RegisterCallTypes() {
    RegisterTypes();
    engine::RegisterComponentType<Lamp>("Lamp");
    engine::RegisterComponentType<Torch>("Torch");
    engine::RegisterComponentType<Switch>("Switch");
}

// Both arguments are whole JSON values, brackets included, so a test can also pass something that
// is not an array. The Switch is the root's first component, which the pointers starting with
// /root/components/0 rely on. The lamp's node holds a Counter ahead of its Lamp, so a call has to
// find its component by type and not by place.
std::string Template(const std::string& toggle, const std::string& press = "[]") {
    return R"({"kind": "template", "root": {"id": "root", "name": "Panel",
        "components": [{"type": "Switch", "onToggle": )" +
           toggle + R"(, "onPress": )" + press + R"(, "presses": 2}],
        "children": [{"id": "lamp", "name": "Lamp", "components": [{"type": "Counter"}, {"type": "Lamp"}]},
                     {"id": "torch", "name": "Torch", "components": [{"type": "Torch"}]}]}})";
}

// The argument is JSON text, so a string brings its own quotes, as in R"("full")". With "0.5" the
// call ends in "argument": 0.5; when it is empty the key is left out, and the operation gets the
// event's arguments or none.
std::string CallTo(const std::string& ref, const std::string& type, const std::string& operation,
                   const std::string& argument = "") {
    return R"({"ref": ")" + ref + R"(", "component": ")" + type + R"(", "operation": ")" + operation + "\"" +
           (argument.empty() ? "" : ", \"argument\": " + argument) + "}";
}

class Calls : public ::testing::Test {
protected:
    Calls() { RegisterCallTypes(); }

    // Each text is a template file of its own: the world keeps a template once it has read it.
    Node& Make(const std::string& text) {
        // The counter gives Panel1, Panel2 and so on within one test. The path is kept in a member
        // because the expected log lines begin with it.
        const std::string name = "Panel" + std::to_string(++files);
        path = assets.Write(name, text);
        auto made = engine::Instantiate(name, world.GetScene());
        EXPECT_TRUE(made) << made.Error().ToString();
        return *made.Value();
    }
    static Switch& SwitchOf(Node& panel) { return *panel.GetComponent<Switch>(); }
    static Lamp& LampOf(Node& panel) { return *panel.FindChild("Lamp")->GetComponent<Lamp>(); }
    // Looks for a Torch but returns it as a Lamp, since heard is declared in the base.
    static Lamp& TorchOf(Node& panel) { return *panel.FindChild("Torch")->GetComponent<Torch>(); }

    TempAssets assets;
    TestWorld world;
    std::string path;
    int files = 0;
};

}  // namespace

TEST_F(Calls, ARaiseMakesEachCallWithTheEventsArgumentsItsConstantOrNothingAfterTheCodeSubscribers) {
    // Seven calls cover the ways an argument is found. The lamp's SetLit has no constant and takes
    // the event's bool, TurnOn takes nothing, and Dim, Say and Blink use their constants. The
    // torch's SetLit has the constant true, which must win over the false raised below.
    Node& panel = Make(
        Template("[" + CallTo("lamp", "Lamp", "SetLit") + ", " + CallTo("lamp", "Lamp", "Dim", "0.5") + ", " +
                 CallTo("lamp", "Lamp", "TurnOn") + ", " + CallTo("lamp", "Lamp", "Say", R"("full")") + ", " +
                 CallTo("lamp", "Lamp", "Blink", "3") + ", " + CallTo("torch", "Torch", "SetLit", "true") +
                 ", " + CallTo("torch", "Torch", "TurnOn") + "]"));
    Lamp& lamp = LampOf(panel);
    auto code = SwitchOf(panel).onToggle.Subscribe([&lamp](bool) { lamp.heard.push_back("code"); });

    SwitchOf(panel).onToggle.Raise(false);

    // "code" comes first although its subscriber was added after the file's calls were read, so
    // the order does not follow the time of adding.
    EXPECT_THAT(lamp.heard,
                ElementsAre("code", "SetLit(false)", "Dim(0.50)", "TurnOn()", "Say(full)", "Blink(3)"));
    EXPECT_THAT(TorchOf(panel).heard, ElementsAre("SetLit(true)", "Flare()"))
        << "a base's operation is there, and the type's own replaces the one of the same name";
    EXPECT_EQ(SwitchOf(panel).presses, 2);
    // The subscriber holds a reference to the lamp, so it is taken off while the lamp still
    // exists.
    SwitchOf(panel).onToggle.Unsubscribe(code);
}

TEST_F(Calls, EachCopyCallsItsOwnTargetsAndACloneKeepsTargetsOutsideIt) {
    // Both files use the id "lamp", so a raise on the second panel shows that an id is looked up
    // within its own instance.
    Node& first = Make(Template("[" + CallTo("lamp", "Lamp", "SetLit") + "]"));
    Node& second = Make(Template("[" + CallTo("lamp", "Lamp", "SetLit") + "]"));
    SwitchOf(second).onToggle.Raise(true);
    EXPECT_TRUE(LampOf(first).heard.empty());
    EXPECT_THAT(LampOf(second).heard, ElementsAre("SetLit(true)"));

    // The switch alone is cloned: its target, a sibling, lies outside the copy and stays the target.
    Node& lone = world.CreateNode("Lone");
    Switch& original = lone.AddComponent<Switch>();
    ASSERT_TRUE(original.onPress.Wire(LampOf(first), "TurnOn"));
    auto clone = engine::Clone(lone);
    ASSERT_TRUE(clone) << clone.Error().ToString();
    // The first lamp has heard nothing so far, so the single entry checked next must come from the
    // clone's event.
    clone.Value()->GetComponent<Switch>()->onPress.Raise();
    EXPECT_THAT(LampOf(first).heard, ElementsAre("TurnOn()"));

    // The whole panel is cloned: the copy's switch calls the copy's lamp.
    auto panelCopy = engine::Clone(second);
    ASSERT_TRUE(panelCopy) << panelCopy.Error().ToString();
    // Raises false because the second panel's lamp has already heard true; the two values tell
    // which lamp was called. The copied lamp starts with an empty list, as heard is not among the
    // described fields.
    SwitchOf(*panelCopy.Value()).onToggle.Raise(false);
    EXPECT_THAT(LampOf(*panelCopy.Value()).heard, ElementsAre("SetLit(false)"));
    EXPECT_THAT(LampOf(second).heard, ElementsAre("SetLit(true)"));
}

TEST_F(Calls, ACallToADestroyedTargetIsSkippedAndTheOthersStillRun) {
    // The torch's call stands first, so its target's absence is met before the lamp's call is
    // reached.
    Node& panel = Make(
        Template("[" + CallTo("torch", "Torch", "SetLit") + ", " + CallTo("lamp", "Lamp", "SetLit") + "]"));
    Lamp& lamp = LampOf(panel);
    world.GetWorld().Destroy(*panel.FindChild("Torch"));
    world.Step();
    // Makes sure the target is really gone before the raise; otherwise the call would simply
    // succeed and the test would show nothing.
    ASSERT_EQ(panel.FindChild("Torch"), nullptr);

    SwitchOf(panel).onToggle.Raise(true);
    EXPECT_THAT(lamp.heard, ElementsAre("SetLit(true)"));
    // The call stays listed after its target is gone, still with its type and operation, but with
    // "(destroyed)" in place of the node's path.
    EXPECT_THAT(
        engine::DebugPanel::WiredCalls(SwitchOf(panel)),
        ElementsAre("onToggle: (destroyed) Torch.SetLit(bool)", "onToggle: Panel/Lamp Lamp.SetLit(bool)"));
}

// A call that names what the file lacks, or an operation the event cannot make, loses its field's
// calls with an error naming the file, the pointer, the component, its node and the field; everything
// else loads.
TEST_F(Calls, ACallNamingNothingKnownEmptiesItsFieldAndTheRestLoads) {
    // The call is placed second in onToggle, the pointer is the part after /onToggle/1, and the
    // message is the part after the field's name.
    struct Case {
        std::string call;
        std::string pointer;
        std::string message;
    };
    // Each case spoils one part of a call. The third names a registered type that the panel does
    // hold, but on the torch's node and not on "lamp". The fifth leaves a float operation with
    // only the event's bool, and the last gives one constant to an operation of two parameters.
    const std::vector<Case> cases = {
        {CallTo("nowhere", "Lamp", "TurnOn"), "/ref",
         R"(expected the id of a node in this file, got "nowhere")"},
        {CallTo("lamp", "Lantern", "TurnOn"), "/component",
         R"(expected a registered component type, got "Lantern")"},
        {CallTo("lamp", "Torch", "TurnOn"), "/component",
         R"(expected a component node "lamp" holds, got "Torch", which it does not)"},
        {CallTo("lamp", "Lamp", "Explode"), "/operation",
         R"(expected an operation of Lamp (TurnOn, SetLit, Dim, Blink, Say, Show), got "Explode")"},
        {CallTo("lamp", "Lamp", "Dim"), "/operation",
         "Lamp.Dim(float) does not take what the event hands over (bool), and the call gives no argument"},
        {CallTo("lamp", "Lamp", "Show", "1"), "/operation",
         "Lamp.Show(bool, int) takes no bool, int, float or string, so the call's argument cannot be given "
         "to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        QuietLog log;
        // A good call goes ahead of the bad one, so an empty list afterwards shows that the whole
        // field was dropped and not just the second call.
        Node& panel = Make(Template("[" + CallTo("lamp", "Lamp", "TurnOn") + ", " + c.call + "]",
                                    "[" + CallTo("lamp", "Lamp", "Blink", "1") + "]"));
        EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Error,
                                         path + ": /root/components/0/onToggle/1" + c.pointer +
                                             ": Switch on node 'Panel', field onToggle: " + c.message))
            << log.capture.Lines().back().text;
        EXPECT_TRUE(SwitchOf(panel).onToggle.Calls().empty()) << "the field keeps its default";
        EXPECT_EQ(SwitchOf(panel).onPress.Calls().size(), 1u) << "the fields after it are read";
        EXPECT_EQ(SwitchOf(panel).presses, 2);
        EXPECT_NE(panel.FindChild("Torch"), nullptr) << "and so are the nodes after it";
    }
}

TEST_F(Calls, ACallOfTheWrongShapeRefusesTheFile) {
    // Here calls is the entire value of onToggle, and the pointer is what follows the field's
    // name.
    struct Case {
        std::string calls;
        std::string pointer;
        std::string message;
    };
    // These values have the wrong JSON type or lack a key, which refuses the template as a whole
    // instead of emptying one field. A constant is checked against the operation's parameter, so
    // 1.5 is refused for Blink's int. For the object given in place of the array, the pointer ends
    // at the field itself.
    const std::vector<Case> cases = {
        {"[" + CallTo("lamp", "Lamp", "Dim", R"("bright")") + "]", "/0/argument",
         "expected a number, got a string"},
        {"[" + CallTo("lamp", "Lamp", "Blink", "1.5") + "]", "/0/argument", "expected an integer, got 1.5"},
        {R"([{"ref": "lamp", "component": "Lamp"}])", "/0/operation",
         "expected an operation name, got nothing"},
        {R"([{"ref": 4, "component": "Lamp", "operation": "TurnOn"}])", "/0/ref",
         "expected the id of a node in this file, got an integer"},
        {R"({"ref": "lamp"})", "", "expected an array of calls, got an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        QuietLog log;
        const std::string name = "Broken" + std::to_string(++files);
        const std::string file = assets.Write(name, Template(c.calls));
        // Instantiates directly, because Make expects success and here the returned error is what
        // gets checked.
        auto made = engine::Instantiate(name, world.GetScene());
        ASSERT_FALSE(made);
        EXPECT_EQ(made.Error().file, file);
        EXPECT_EQ(made.Error().pointer, "/root/components/0/onToggle" + c.pointer);
        EXPECT_THAT(made.Error().message, HasSubstr(c.message));
    }
}

TEST_F(Calls, WritingATreeWritesItsCallsAndReadingThemBackCallsTheSameTargets) {
    Node& panel = Make(Template("[" + CallTo("lamp", "Lamp", "Dim", "0.25") + "]",
                                "[" + CallTo("torch", "Torch", "Say", R"("hi")") + "]"));
    auto written = engine::WriteTemplate(panel);
    ASSERT_TRUE(written) << written.Error().ToString();
    // Refers into the JSON held by written, so written has to outlive it.
    const nlohmann::json& calls = written.Value()["root"]["components"][0];
    // The target is named "n1" and not "lamp": the ids of the file the panel came from are not
    // kept, only which node is meant.
    EXPECT_EQ(calls["onToggle"], nlohmann::json::parse(R"([{"ref": "n1", "component": "Lamp",
        "operation": "Dim", "argument": 0.25}])"));

    Node& copy = Make(written.Value().dump());
    SwitchOf(copy).onToggle.Raise(true);
    SwitchOf(copy).onPress.Raise();
    EXPECT_THAT(LampOf(copy).heard, ElementsAre("Dim(0.25)"));
    EXPECT_THAT(TorchOf(copy).heard, ElementsAre("Say(hi)"));

    // A lone component has no ids to name its targets by: the calls are written to nothing, which
    // reading drops.
    QuietLog log;
    // The warning names the call whose target could not be written, so the loss shows up in the
    // log.
    auto lone = engine::WriteComponent(SwitchOf(panel));
    ASSERT_TRUE(lone);
    EXPECT_TRUE(lone.Value()["onToggle"][0]["ref"].is_null());
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Warning, "Panel/Lamp Lamp.Dim(0.25)"));
    EXPECT_EQ(engine::DebugPanel::ReadFields(SwitchOf(panel)), nlohmann::json({{"presses", 2}}))
        << "the panel lists calls apart from the editable fields";
}

TEST_F(Calls, APlacementsOverrideReplacesAnEventsCallsWithCallsIntoTheFilePlacingIt) {
    // The name is made by hand, as Make would also instantiate the template, and here only the
    // scene may place it.
    const std::string panel = "Panel" + std::to_string(++files);
    assets.Write(panel, Template("[" + CallTo("lamp", "Lamp", "SetLit") + "]",
                                 "[" + CallTo("lamp", "Lamp", "TurnOn") + "]"));
    // The key "root" under overrides is the id of the template's root node. The new calls use the
    // scene's ids: "desk" is a node of the scene itself, and "panel/torch" reaches the torch
    // inside the placement through the id given to it.
    assets.Write("Room", R"({"kind": "scene", "nodes": [
        {"id": "desk", "name": "Desk", "components": [{"type": "Lamp"}]},
        {"template": ")" + panel +
                             R"(", "id": "panel", "overrides": {"root": [{"type": "Switch",
            "onPress": [)" + CallTo("desk", "Lamp", "Say", R"("desk")") +
                             ", " + CallTo("panel/torch", "Torch", "Blink", "2") + R"(]}]}}]})");
    ASSERT_TRUE(engine::LoadScene("Room", world.GetScene()));
    Node& placed = *world.GetScene().FindRoot("Panel");
    // The template's onPress called the lamp's TurnOn. That entry is absent from the lamp's list
    // below, so the override replaced the calls and did not add to them.
    SwitchOf(placed).onPress.Raise();
    SwitchOf(placed).onToggle.Raise(true);
    EXPECT_THAT(world.GetScene().FindRoot("Desk")->GetComponent<Lamp>()->heard, ElementsAre("Say(desk)"));
    EXPECT_THAT(TorchOf(placed).heard, ElementsAre("Blink(2)"));
    EXPECT_THAT(LampOf(placed).heard, ElementsAre("SetLit(true)"))
        << "the template's own calls of the other event";
}

TEST_F(Calls, CodeWiresACallOnlyToAnOperationThatFits) {
    Node& node = world.CreateNode("Board");
    Lamp& lamp = node.AddComponent<Lamp>();
    engine::WiredEvent<bool> event;
    // An int constant fits Blink's int parameter. The float 2.0 on the next line is refused
    // although it is a whole number, so constants are not converted from float to int.
    EXPECT_TRUE(event.Wire(lamp, "Blink", 2));
    EXPECT_THAT(event.Wire(lamp, "Blink", 2.f).Error().message, HasSubstr("cannot take the constant 2.0"));
    EXPECT_THAT(event.Wire(lamp, "Blink").Error().message,
                HasSubstr("does not take what the event hands over"));
    EXPECT_THAT(event.Wire(node.AddComponent<Counter>(), "Blink").Error().message,
                HasSubstr("expected an operation of Counter (none)"));
    EXPECT_THAT(event.Wire(node.AddComponent<Unregistered>(), "Blink").Error().message, HasSubstr("is not"));
    // Only the first Wire succeeded, so a single entry also shows that the refused ones left no
    // call behind.
    event.Raise(true);
    EXPECT_THAT(lamp.heard, ElementsAre("Blink(2)"));
}
