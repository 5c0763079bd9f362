/*
 * Checks the debug panel from its list of options to its drawn buttons. The panel's state is a
 * service of the world: DebugPanelInput drives it from the input service during a step, and
 * DebugPanelView draws it with ImGui. Options come from a registry shared by the whole process, so
 * each test that adds a container also takes it off. The time scale is shared in the same way and
 * is put back to 1.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <nlohmann/json.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugOptions.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/DebugPanelInput.h"
#include "engine/debug/DebugPanelSdl.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInput.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::DebugOption;
using engine::DebugPanel;
using ::testing::ElementsAre;

class Options : public engine::IDebugOptionsContainer {
public:
    explicit Options(std::vector<DebugOption> options) : _options(std::move(options)) {}
    // Appends without clearing, so several containers can fill one list in turn.
    void ListOptions(std::vector<DebugOption>& out) const override {
        out.insert(out.end(), _options.begin(), _options.end());
    }

private:
    std::vector<DebugOption> _options;
};

DebugOption Value(const char* category, int sort, const char* name) {
    // The lambda keeps only the pointer, so the name must outlive the option; string literals do.
    // The action is left empty, which makes this an option that shows a value.
    return DebugOption{category, sort, name, [name] { return std::string(name); }, {}};
}

TEST(DebugOptions, CategoriesFollowTheirLowestSortNumberAndOptionsTheirOwn) {
    int wiped = 0;
    const Options framework({Value("Framework", 0, "Version"), Value("Framework", 0, "Build"),
                             DebugOption{"Framework", 1, "Wipe", {}, [&] { ++wiped; }}});
    // Its second option belongs to the other container's category: with sort number -1 it puts
    // Framework ahead of Analytics, whose lowest is 2, although this container is added first.
    const Options analytics({Value("Analytics", 2, "Start"), Value("Framework", -1, "First")});
    auto& registry = engine::DebugOptionRegistry::Instance();
    registry.AddOptionContainer(analytics);
    registry.AddOptionContainer(framework);
    // Adding a container twice must count once; otherwise each name would be listed twice, and a
    // single removal would not empty the registry.
    registry.AddOptionContainer(framework);

    const std::vector<engine::DebugCategory> categories = registry.Categories();
    // Both containers come off before the first assertion, so a failure that ends the test cannot
    // leave them in the shared registry. The categories were copied out and stay usable.
    registry.RemoveOptionContainer(analytics);
    registry.RemoveOptionContainer(framework);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Framework");
    std::vector<std::string> names;
    for (const DebugOption& option : categories[0].options) {
        names.push_back(option.name);
    }
    // First has -1, Version and Build share 0 and keep the order they were listed in, and Wipe has
    // 1.
    EXPECT_THAT(names, ElementsAre("First", "Version", "Build", "Wipe"));
    EXPECT_EQ(categories[1].name, "Analytics");
    categories[0].options[3].action();
    EXPECT_EQ(wiped, 1);
    EXPECT_EQ(registry.ContainerCount(), 0u);
}

TEST(DebugPanelOpening, F1AndEachThreeFingerTapToggleIt) {
    engine::testing::TestWorld world;
    DebugPanel& panel = world.GetWorld().Service<DebugPanel>();
    panel.OnToggleKey();
    EXPECT_TRUE(panel.IsOpen());
    // The key has opened the panel. Counts 1 and 2 do nothing, the first 3 closes it, and 3, 4, 3
    // are ignored because the count has not dropped below three since.
    for (int fingers : {1, 2, 3, 3, 4, 3}) {
        panel.OnTouchCount(fingers);  // one gesture, however the count wobbles above three
    }
    EXPECT_FALSE(panel.IsOpen());
    // Falling to two fingers ends the gesture, so the next count of three toggles again.
    panel.OnTouchCount(2);
    panel.OnTouchCount(3);
    EXPECT_TRUE(panel.IsOpen());

    // The same gesture from real touches: three fingers down in one frame close it again.
    world.GetWorld().Service<engine::DebugPanelInput>();
    auto& input = world.GetWorld().Service<engine::InputService>();
    // Ends the gesture made by hand above, so the real touches begin a new one.
    panel.OnTouchCount(0);
    for (int finger = 0; finger < 3; ++finger) {
        input.FingerDown(finger, {100.f * float(finger), 100.f});
    }
    world.Step();
    EXPECT_FALSE(panel.IsOpen());
    world.Step(3);  // held: no further toggles
    EXPECT_FALSE(panel.IsOpen());

    // The release alone toggles the panel; no press comes before it.
    input.KeyUp(engine::KeyCode::F1);
    world.Step();
    EXPECT_TRUE(panel.IsOpen()) << "a released F1 opens it";
    world.Step();
    EXPECT_TRUE(panel.IsOpen()) << "one release toggles once";
    input.KeyUp(engine::KeyCode::Q);
    world.Step();
    EXPECT_TRUE(panel.IsOpen()) << "other keys leave it alone";
}

class Tunable : public engine::LogicComponent {
public:
    float speed = 1.f;
    int lives = 3;
    // The names given here are the ones ReadFields lists and WriteField accepts.
    static void Describe(engine::TypeInfo<Tunable>& t) {
        t.Field("speed", &Tunable::speed).Field("lives", &Tunable::lives);
    }
};

TEST(DebugPanelTree, ListsNodesDepthFirstAndEditsRegisteredFieldsSafely) {
    engine::RegisterComponentType<Tunable>("Test.Tunable");
    engine::testing::TestWorld world;
    engine::Node& root = world.CreateNode("Root");
    Tunable& tunable = root.CreateChild("Child").AddComponent<Tunable>();
    root.CreateChild("Off").SetActive(false);
    world.CreateNode("Second");
    DebugPanel& panel = world.GetWorld().Service<DebugPanel>();

    std::vector<std::string> rows;
    for (const DebugPanel::TreeRow& row : panel.SceneTree()) {
        // The depth becomes leading spaces, so one comparison checks the order and the nesting
        // together.
        rows.push_back(std::string(static_cast<std::size_t>(row.depth), ' ') + row.label);
    }
    EXPECT_THAT(rows, ElementsAre("Root", " Child", " Off (inactive)", "Second"));

    EXPECT_EQ(DebugPanel::ReadFields(tunable), nlohmann::json({{"speed", 1.0}, {"lives", 3}}));
    // An empty string means the value was written; a refusal comes back as a message.
    EXPECT_EQ(DebugPanel::WriteField(tunable, "speed", 2.5), "");
    EXPECT_FLOAT_EQ(tunable.speed, 2.5f);
    // Text does not fit an int: the field keeps its 3, and the message names the node and the
    // field.
    const std::string refused = DebugPanel::WriteField(tunable, "lives", "many");
    EXPECT_THAT(refused, ::testing::HasSubstr("Child"));
    EXPECT_THAT(refused, ::testing::HasSubstr("lives"));
    EXPECT_EQ(tunable.lives, 3);
    EXPECT_THAT(DebugPanel::WriteField(tunable, "nope", 1), ::testing::HasSubstr("no such field"));
}

class Pointing : public engine::LogicComponent {
public:
    engine::Ref<engine::Node> target;
    engine::Ref<Tunable> tunable;
    static void Describe(engine::TypeInfo<Pointing>& t) {
        t.Field("target", &Pointing::target).Field("tunable", &Pointing::tunable);
    }
};

// The panel reads fields every frame it is open: a reference must show where it points, and say
// nothing in the log, rather than be written as null with a warning each time.
TEST(DebugPanelTree, ShowsAReferenceByItsTargetsPathWithoutAWarning) {
    // Registered here as well, so that the test can run alone; repeating the same type and name
    // has to be harmless.
    engine::RegisterComponentType<Tunable>("Test.Tunable");
    engine::RegisterComponentType<Pointing>("Test.Pointing");
    engine::testing::TestWorld world;
    engine::Node& root = world.CreateNode("Root");
    engine::Node& child = root.CreateChild("Child");
    Pointing& pointing = world.CreateNode("Pointer").AddComponent<Pointing>();
    pointing.target = child;
    pointing.tunable = child.AddComponent<Tunable>();

    // Begins after the tree is built, so any captured line comes from reading the fields.
    engine::LogCapture log;
    // A path is enough to name a node, but a component's reference also carries its type, since
    // one node can hold several components.
    EXPECT_EQ(DebugPanel::ReadFields(pointing),
              nlohmann::json({{"target", {{"ref", "Root/Child"}}},
                              {"tunable", {{"ref", "Root/Child"}, {"component", "Test.Tunable"}}}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DebugPanelTime, TimeScaleIsClamped) {
    engine::testing::TestWorld world;
    // Zero is the lower limit: a negative scale becomes a full stop.
    DebugPanel::SetTimeScale(-1.f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    DebugPanel::SetTimeScale(0.5f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    DebugPanel::SetTimeScale(1.f);
}

TEST(DebugPanelTime, TheMeterKeepsTheNewestFramesPartByPart) {
    using Part = engine::FrameMeter::Part;
    engine::FrameMeter meter;
    // With nothing recorded the average is zero, not a division by zero.
    EXPECT_EQ(meter.AverageMilliseconds(Part::Frame), 0.f);
    EXPECT_EQ(meter.Summary(), "frame 0.00 ms average, 0.00 ms worst");
    // Parts are given in seconds and read back in milliseconds. Left in the window, this frame
    // would make the worst value of each part 500 ms, so the checks below show that it was
    // dropped.
    meter.Record({1, 0.5f, 0.5f, 0.5f});  // pushed out by the next kFrames
    for (std::size_t i = 0; i < engine::FrameMeter::kFrames; ++i) {
        // Updates alternate between 1 and 3 ms, for an average of 2. This relies on kFrames being
        // even: the newest index, kFrames - 1, is then odd and gets the 3 ms that the worst frame
        // needs.
        const float update = i % 2 == 0 ? 0.001f : 0.003f;
        // Numbering goes on from frame 1, and only the newest frame has any render time, which
        // lets the history check tell the two ends apart.
        meter.Record(
            {static_cast<long>(i + 2), update, 0.002f, i + 1 == engine::FrameMeter::kFrames ? 0.01f : 0.f});
    }
    EXPECT_EQ(meter.Count(), engine::FrameMeter::kFrames);
    EXPECT_NEAR(meter.AverageMilliseconds(Part::Update), 2.f, 1e-3f);
    EXPECT_NEAR(meter.WorstMilliseconds(Part::Update), 3.f, 1e-3f);
    EXPECT_NEAR(meter.AverageMilliseconds(Part::Physics), 2.f, 1e-3f);
    EXPECT_NEAR(meter.WorstMilliseconds(Part::Render), 10.f, 1e-3f);
    EXPECT_NEAR(meter.WorstMilliseconds(Part::Frame), 15.f, 1e-3f) << "3 + 2 + 10 of the newest frame";

    std::vector<float> history;
    meter.History(Part::Render, history);
    ASSERT_EQ(history.size(), engine::FrameMeter::kFrames);
    EXPECT_EQ(history.front(), 0.f) << "oldest first";
    EXPECT_NEAR(history.back(), 10.f, 1e-3f);
}

// The panel hears every frame the world runs, timed on the real clock: a virtual clock's frame says
// nothing of what the frame cost.
TEST(DebugPanelTime, ThePanelRecordsEveryFrameTheWorldRan) {
    engine::testing::TestWorld world({}, 0.02f);
    const DebugPanel& panel = world.GetWorld().Service<DebugPanel>();
    world.Step(50);
    EXPECT_EQ(panel.Meter().Count(), 49u) << "the 50th is recorded when the next frame begins";
    EXPECT_EQ(world.GetWorld().LastFrameTimings().frame, world.GetWorld().Clock().frameCount);
    // The real clock gives no predictable figure, so the test asks only that some time was
    // measured.
    EXPECT_GT(panel.Meter().AverageMilliseconds(engine::FrameMeter::Part::Update), 0.f);
    EXPECT_GT(panel.Meter().AverageMilliseconds(engine::FrameMeter::Part::Physics), 0.f);
}

}  // namespace

namespace {

TEST(DebugPanelDrawing, AnOpenPanelMakesDrawDataAndAClosedOneNone) {
    engine::testing::TestWorld world;
    world.CreateNode("Root").AddComponent<Tunable>();
    engine::DebugPanelView view;
    const glm::vec2 screen{540.f, 960.f};
    // A closed panel still returns draw data, with no vertices in it, so callers need no special
    // case.
    EXPECT_EQ(view.Draw(world.GetWorld(), screen, 0.02f)->TotalVtxCount, 0);
    world.GetWorld().Service<DebugPanel>().Toggle();
    const ImDrawData* data = view.Draw(world.GetWorld(), screen, 0.02f);
    // Ends the test before the pointer is read.
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->TotalVtxCount, 0);
    EXPECT_GT(data->CmdListsCount, 0);
}

// Options on the panel for one test, taken off however it ends.
class OnThePanel {
public:
    // Keeps a reference and no copy, so the container has to be declared before this object and
    // outlive it.
    explicit OnThePanel(const engine::IDebugOptionsContainer& options) : _options(options) {
        engine::DebugOptionRegistry::Instance().AddOptionContainer(_options);
    }
    ~OnThePanel() { engine::DebugOptionRegistry::Instance().RemoveOptionContainer(_options); }
    // A copy's destructor would take the container off while the first object still relies on it.
    OnThePanel(const OnThePanel&) = delete;
    OnThePanel& operator=(const OnThePanel&) = delete;

private:
    const engine::IDebugOptionsContainer& _options;
};

// With no renderer the panel's input builds the view: finger 0 is its pointer, so a tap where a
// button was drawn presses it once, and a tap anywhere else presses nothing.
TEST(DebugPanelDrawing, AFingerTapOnAButtonsRectangleRunsItsActionAndATapElsewhereDoesNot) {
    int wipes = 0;
    int resets = 0;
    const Options options({DebugOption{"Test", 0, "Wipe", {}, [&] { ++wipes; }},
                           DebugOption{"Test", 0, "Reset", {}, [&] { ++resets; }}});
    const OnThePanel shown(options);
    engine::testing::TestWorld world;
    auto& panelInput = world.GetWorld().Service<engine::DebugPanelInput>();
    auto& input = world.GetWorld().Service<engine::InputService>();
    // The finger goes down and up in different frames because the panel has to see both states: a
    // standard ImGui button fires on release. Two more steps let the release take effect before
    // the counters are read.
    const auto tap = [&](glm::vec2 at) {
        input.FingerDown(0, at);
        world.Step();
        input.FingerUp(0, at);
        world.Step(2);
    };
    EXPECT_FALSE(panelInput.View().ButtonRect("Wipe")) << "a closed panel draws no button";
    world.GetWorld().Service<DebugPanel>().Toggle();
    world.Step();
    const auto wipe = panelInput.View().ButtonRect("Wipe");
    const auto reset = panelInput.View().ButtonRect("Reset");
    // Both rectangles are optional, and a failure here ends the test before an empty one is read.
    ASSERT_TRUE(wipe && reset);
    // The options share sort number 0, so Wipe, listed first, stands above Reset; with y running
    // up, the lower button has the smaller values.
    EXPECT_LT(reset->max.y, wipe->min.y) << "drawn top down, on y-up screen pixels";
    EXPECT_FALSE(panelInput.View().ButtonRect("Nothing"));

    tap(wipe->Center());
    EXPECT_EQ(wipes, 1);
    EXPECT_EQ(resets, 0);
    tap({wipe->max.x + 40.f, wipe->Center().y});  // beside it, on the panel
    // On y-up pixels, 20 is close to the bottom edge of the screen.
    tap({wipe->Center().x, 20.f});                // below the panel's window
    EXPECT_EQ(wipes, 1);
    EXPECT_EQ(resets, 0);
    // Pressing the second button after two misses shows that taps still arrive, so the unchanged
    // counters above mean something.
    tap(reset->Center());
    EXPECT_EQ(wipes, 1);
    EXPECT_EQ(resets, 1);
}

}  // namespace

namespace {

// SDL_Event is a union whose motion and button members are laid out differently, so the position
// must go into the member that matches the type.
SDL_Event MouseAt(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// Fills in only the key code, and the rest stays zero, so no modifier is held.
SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
}

// The window's events reach ImGui's input (read here through the view's context, which each of the view's
// calls makes current), and presses on the open panel are kept from the game.
TEST(DebugPanelWindowInput, MouseKeysAndTextReachThePanelAndPressesOnItStayThere) {
    engine::testing::TestWorld world;
    engine::DebugPanelView view;
    const engine::SdlScreen screen{{270, 480}, {540, 960}};  // a HiDPI window: two pixels per unit
    const glm::vec2 size{540.f, 960.f};

    // The window position (10, 20) doubles to (20, 40) in drawable pixels. False means the event
    // was not kept from the game.
    EXPECT_FALSE(engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEMOTION, 10, 20), screen, view));
    EXPECT_EQ(ImGui::GetIO().MousePos.x, 20.f);
    EXPECT_EQ(ImGui::GetIO().MousePos.y, 40.f) << "ImGui's y runs down from the top, in drawable pixels";
    EXPECT_FALSE(engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEBUTTONDOWN, 10, 20), screen, view))
        << "with the panel closed a press is the game's";
    // ImGui records the press even when the game gets it too.
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    // Released again, so that no held button carries over into the checks on the open panel.
    engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEBUTTONUP, 10, 20), screen, view);

    world.GetWorld().Service<DebugPanel>().Toggle();
    view.Draw(world.GetWorld(), size, 0.02f);
    view.Draw(world.GetWorld(), size, 0.02f);  // the window exists now and lies under the pointer
    EXPECT_TRUE(engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEBUTTONDOWN, 10, 20), screen, view));
    engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEBUTTONUP, 10, 20), screen, view);
    // 470 window units are 940 of the 960 pixels, near the bottom edge. The draw that follows is
    // needed before the next press, since ImGui works out what lies under the pointer when it
    // begins a frame.
    engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEMOTION, 10, 470), screen, view);
    view.Draw(world.GetWorld(), size, 0.02f);
    EXPECT_FALSE(engine::FeedSdlPanelEvent(MouseAt(SDL_MOUSEBUTTONDOWN, 10, 470), screen, view))
        << "below the panel's window the press walks the vampire";

    EXPECT_FALSE(engine::FeedSdlPanelEvent(Key(SDL_KEYDOWN, SDLK_RETURN), screen, view))
        << "no field is being edited";
    // KeyMap turns ImGui's own key into the index the application uses in KeysDown, so this holds
    // only if the event handler stored the key under that same index.
    EXPECT_TRUE(ImGui::GetIO().KeysDown[ImGui::GetIO().KeyMap[ImGuiKey_Enter]]);
    engine::FeedSdlPanelEvent(Key(SDL_KEYUP, SDLK_RETURN), screen, view);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[ImGui::GetIO().KeyMap[ImGuiKey_Enter]]);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text event holds a fixed-size character array, so the copy is bounded by its size.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "42");
    engine::FeedSdlPanelEvent(text, screen, view);
    // One entry for each of the two characters. Nothing is drawn in between, because ImGui empties
    // this queue at the end of a frame.
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 2);
}

}  // namespace
