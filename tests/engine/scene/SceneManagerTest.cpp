/*
 * Loads, replaces and reloads scenes through a SceneManager inside a World, one frame at a time.
 * Scenes come from build functions registered under a build index or from JSON files, and Frame
 * carries out the loads asked for. Probe components write their callbacks into a shared Journal,
 * so the tests can compare the order in which old scenes end and new ones begin. The rest covers
 * held background loads, dependency containers, failing loads and a world that goes away with a
 * load pending.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ResourcePath.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneManager.h"

using engine::AsyncOperation;
using engine::LoadSceneMode;
using engine::LogCapture;
using engine::LogicComponent;
using engine::LogLevel;
using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

namespace {

using Journal = std::vector<std::string>;

// Notes its callbacks as "<scene>:<callback>" in a journal shared by the whole test.
struct Probe : LogicComponent {
    explicit Probe(Journal& journal) : journal(&journal) {}
    Journal* journal;
    void Note(const std::string& what) { journal->push_back(GetScene().Name() + ":" + what); }
    void OnCreate() override { Note("create"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnDestroy() override { Note("destroy"); }
};

// Asks for a load from inside its Update, once.
struct LoadOnUpdate : LogicComponent {
    LoadOnUpdate(int buildIndex, LoadSceneMode mode) : buildIndex(buildIndex), mode(mode) {}
    int buildIndex;
    LoadSceneMode mode;
    void Update() override {
        // An index below zero means the load has been asked for, which keeps later updates from
        // asking again.
        if (buildIndex >= 0) {
            GetWorld().Service<SceneManager>().LoadScene(buildIndex, mode);
            buildIndex = -1;
        }
    }
};

struct Binder : engine::di::SceneInstaller {
    explicit Binder(Journal& journal) : journal(&journal) {}
    Journal* journal;
    void InstallBindings(engine::di::Container& container) override {
        journal->push_back(GetScene().Name() + ":install");
        container.BindInstance(*this);
    }
};

// A world whose build list has "Bootstrap" (0), "Game" (1) and "Hud" (2), each one root node with a
// probe; the game scene also has an installer.
class SceneLoading : public ::testing::Test {
protected:
    // manager is a reference into world, so world has to be declared, and thereby built, before
    // it.
    SceneLoading() : manager(world.Service<SceneManager>()) {
        for (const auto& entry : {std::pair{0, "Bootstrap"}, {1, "Game"}, {2, "Hud"}}) {
            const int index = entry.first;
            // The function runs when the scene is loaded, after this loop has ended; index is
            // captured by value for that reason, and each load builds new nodes.
            manager.Register(index, entry.second, [this, index](Scene& scene) {
                Node& root = scene.CreateNode("Root");
                root.AddComponent<Probe>(journal);
                if (index == 1) {
                    root.AddComponent<Binder>(journal);
                }
            });
        }
    }

    void Frame() { world.Frame(0.02f); }
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < world.SceneCount(); ++i) {
            names.push_back(world.SceneAt(i).Name());
        }
        return names;
    }

    Journal journal;  // first, so that it outlives the world's last OnDestroy calls
    engine::World world;
    SceneManager& manager;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(SceneLoading, SingleReplacesTheLoadedScenesAdditiveAddsToThem) {
    manager.LoadScene(0);
    Frame();
    EXPECT_EQ(SceneNames(), Names{"Bootstrap"});
    EXPECT_EQ(journal, Names{"Bootstrap:create"});  // Start waits for the next frame's beginning

    manager.LoadScene(2, LoadSceneMode::Additive);
    Frame();
    EXPECT_EQ(SceneNames(), (Names{"Bootstrap", "Hud"}));
    EXPECT_EQ(manager.ActiveScene()->Name(), "Bootstrap");

    journal.clear();
    manager.LoadScene(1);
    // Hud was created at the end of the last frame, so its start comes first here; both old scenes
    // still get their update before they are destroyed.
    Frame();
    EXPECT_EQ(SceneNames(), Names{"Game"});
    EXPECT_EQ(manager.ActiveScene(), manager.FindScene(1));
    // The old scenes are gone before the new one comes alive; its installers run after its OnCreate.
    EXPECT_EQ(journal, (Names{"Hud:start", "Bootstrap:update", "Hud:update", "Bootstrap:destroy",
                              "Hud:destroy", "Game:create", "Game:install"}));
    Frame();
    EXPECT_EQ(journal.back(), "Game:update");
}

TEST_F(SceneLoading, ALoadAskedForInAnUpdateTakesEffectAtTheEndOfThatFrame) {
    manager.LoadScene(0);
    Frame();
    manager.FindScene(0)->RootAt(0).AddComponent<LoadOnUpdate>(1, LoadSceneMode::Single);
    journal.clear();
    Frame();  // it asks in Update; the rest of the frame still runs on the old scene
    EXPECT_EQ(journal, (Names{"Bootstrap:start", "Bootstrap:update", "Bootstrap:destroy", "Game:create",
                              "Game:install"}));
    EXPECT_EQ(SceneNames(), Names{"Game"});
}

TEST_F(SceneLoading, BackgroundLoadAdvancesOverFramesAndWaitsForActivation) {
    manager.LoadScene(0);
    Frame();
    auto operation = manager.LoadSceneAsync(1);
    // Has to be set before the load is ready, or the scene would activate by itself.
    operation->allowSceneActivation = false;
    int completions = 0;
    std::vector<float> progressAtCompletion;
    (void)operation->OnCompleted.Subscribe([&](AsyncOperation& done) {
        ++completions;
        progressAtCompletion.push_back(done.Progress());
    });
    EXPECT_FLOAT_EQ(operation->Progress(), 0.f);

    Frame();
    // A background load takes a step per frame: 0.3 after the first, 0.9 after the second, where
    // it stays until activation is allowed.
    EXPECT_FLOAT_EQ(operation->Progress(), 0.3f);
    Frame();
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    journal.clear();
    Frame();
    Frame();
    // Held back: built but silent, and the bootstrap scene runs on.
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(journal, (Names{"Bootstrap:update", "Bootstrap:update"}));
    EXPECT_EQ(SceneNames(), (Names{"Bootstrap", "Game"}));
    // A held scene is already in the world's list, but the manager does not find it until it is
    // activated.
    EXPECT_EQ(manager.FindScene(1), nullptr);
    EXPECT_EQ(manager.ActiveScene()->Name(), "Bootstrap");

    operation->allowSceneActivation = true;
    journal.clear();
    Frame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(progressAtCompletion, std::vector<float>{1.f});
    EXPECT_EQ(operation->GetScene(), manager.ActiveScene());
    EXPECT_EQ(journal, (Names{"Bootstrap:update", "Bootstrap:destroy", "Game:create", "Game:install"}));
    EXPECT_EQ(SceneNames(), Names{"Game"});
}

TEST_F(SceneLoading, ALoadAskedForBehindAHeldOneWaitsForIt) {
    manager.LoadScene(0);
    Frame();
    auto held = manager.LoadSceneAsync(1, LoadSceneMode::Additive);
    held->allowSceneActivation = false;
    // Not a background load, yet it must keep its place in the queue behind the held one.
    auto next = manager.LoadScene(2, LoadSceneMode::Additive);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_FALSE(next->IsDone());
    held->allowSceneActivation = true;
    // Both finish in this single frame, and the scene names keep the order in which the loads were
    // asked for.
    Frame();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(next->IsDone());
    EXPECT_EQ(SceneNames(), (Names{"Bootstrap", "Game", "Hud"}));
}

TEST_F(SceneLoading, ReloadRebuildsTheSceneKeepsPersistentNodesAndRestartsTheLevelClock) {
    manager.LoadScene(0);
    manager.LoadScene(1, LoadSceneMode::Additive);
    Frame();
    Scene& game = *manager.FindScene(1);
    // The additive load left Bootstrap active, and ReloadActiveScene reloads whichever scene is
    // active.
    manager.SetActiveScene(game);
    // A Ref gives null once its target is destroyed, so these can be asked after the reload, when
    // a plain pointer would dangle.
    Ref<Node> oldRoot = &game.RootAt(0);
    Ref<Probe> oldProbe = game.RootAt(0).GetComponent<Probe>();
    Node& kept = game.CreateNode("Kept");
    Ref<Probe> keptProbe = &kept.AddComponent<Probe>(journal);
    // Puts the node out of reach of the coming single load; afterwards its probe is found in the
    // persistent scene.
    world.KeepAcrossLoads(kept);
    // Ten frames of 0.02 bring the level clock to about 0.2 seconds, well above the 0.1 checked
    // below.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_GT(engine::Time::TimeSinceLevelLoad(), 0.1f);

    auto reload = manager.ReloadActiveScene();
    Frame();
    ASSERT_TRUE(reload->IsDone());
    EXPECT_EQ(SceneNames(), Names{"Game"});  // a single load: the bootstrap scene went as well
    EXPECT_EQ(oldRoot.Get(), nullptr);
    EXPECT_EQ(oldProbe.Get(), nullptr);
    ASSERT_NE(manager.FindScene(1), nullptr);
    EXPECT_NE(manager.FindScene(1)->RootAt(0).GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(keptProbe.IsAlive());
    EXPECT_EQ(&keptProbe->GetScene(), &world.PersistentScene());
    // The load finishes at the end of its frame, so no frame time has been added to the new
    // level's clock yet.
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0.f, 1e-6);
}

TEST_F(SceneLoading, EachLoadGetsAFreshContainerUnderTheProjectOne) {
    auto& injector = world.Service<engine::di::Injector>();
    manager.LoadScene(1);
    Frame();
    Scene& first = *manager.FindScene(1);
    engine::di::Container* container = injector.SceneContainer(first);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Parent(), &injector.ProjectContainer());
    // Binder bound itself during installation, so the container must return the very component on
    // the root node.
    EXPECT_EQ(container->TryResolve<Binder>(), first.RootAt(0).GetComponent<Binder>());

    manager.ReloadActiveScene();
    Frame();
    // Looked up again because the reload replaced the scene that first and container belonged to.
    Scene& second = *manager.FindScene(1);
    ASSERT_NE(injector.SceneContainer(second), nullptr);
    EXPECT_EQ(injector.SceneContainer(second)->TryResolve<Binder>(), second.RootAt(0).GetComponent<Binder>());
}

// One row of the error table; logged is a piece of text that has to appear in an Error line.
struct FailedLoad {
    const char* label;
    int buildIndex;
    bool background;
    const char* logged;
};

class SceneLoadErrors : public SceneLoading, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(SceneLoadErrors, AreLoggedFailTheOperationAndLeaveTheScenesAsTheyWere) {
    // Creates a node with a probe before it throws, so the test can tell that a half-built scene
    // is dropped without its nodes coming alive.
    manager.Register(5, "Broken", [this](Scene& scene) {
        scene.CreateNode("Half").AddComponent<Probe>(journal);
        throw std::runtime_error("unknown component type 'Spaceship' at /nodes/1");
    });
    manager.LoadScene(0);
    Frame();
    journal.clear();
    LogCapture log;
    engine::SetLogToStderr(false);
    const FailedLoad& param = GetParam();
    auto operation =
        param.background ? manager.LoadSceneAsync(param.buildIndex) : manager.LoadScene(param.buildIndex);
    int completions = 0;
    (void)operation->OnCompleted.Subscribe([&](AsyncOperation&) { ++completions; });
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    engine::SetLogToStderr(true);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Failed());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, param.logged)) << param.label;
    EXPECT_EQ(SceneNames(), Names{"Bootstrap"});
    EXPECT_EQ(manager.ActiveScene()->Name(), "Bootstrap");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Broken:create"), 0);  // nothing of it came alive
}

// Index 9 is not registered at all, while 5 is the scene whose build throws; each is loaded both
// with LoadScene and in the background.
INSTANTIATE_TEST_SUITE_P(
    SceneLoading, SceneLoadErrors,
    ::testing::Values(FailedLoad{"unknown index", 9, false,
                                 "scene 9 failed to load: its build index is not registered"},
                      FailedLoad{"unknown index, background", 9, true, "scene 9 failed to load"},
                      FailedLoad{"failing build", 5, false,
                                 "scene 5 ('Broken') failed to load: building it failed: unknown component "
                                 "type 'Spaceship' at /nodes/1"},
                      FailedLoad{"failing build, background", 5, true, "'Spaceship'"}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "failing
        // build, background" becomes "failingbuildbackground".
        std::string name = info.param.label;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST_F(SceneLoading, ReloadWithoutAnActiveSceneFails) {
    LogCapture log;
    engine::SetLogToStderr(false);
    // Nothing was loaded, so the operation comes back already failed, with no frame in between.
    auto operation = manager.ReloadActiveScene();
    engine::SetLogToStderr(true);
    EXPECT_TRUE(operation->Failed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no active scene"));
}

namespace {

struct BarnLamp : LogicComponent {
    int watts = 0;
    // Ties the key "watts" in a scene file to this field, which is how 60 gets into the lamp
    // below.
    static void Describe(engine::TypeInfo<BarnLamp>& t) { t.Field("watts", &BarnLamp::watts); }
};
// Registers the type before the tests run, under the name that scene files put in "type".
const engine::ComponentRegistration<BarnLamp> kLamp("SceneTest.Lamp");

// Scene files in a fresh assets root under the temporary folder, the content root while it lives.
class FileScenes : public SceneLoading {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The previous root is read here, before the body replaces it.
    FileScenes()
        : root(std::filesystem::temp_directory_path() / ("nightfarm-scenes-" + std::to_string(::getpid()))),
          previousRoot(engine::AssetsRoot()) {
        // Write does not create folders, so this one has to exist first.
        std::filesystem::create_directories(root / "Scenes");
        engine::SetAssetsRoot(root);
    }
    // The root is put back before the folder is deleted, so the content root does not point at a
    // missing directory. This body runs before the base class destroys the world.
    ~FileScenes() override {
        engine::SetAssetsRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& resourcePath, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(root / (resourcePath + ".json")) << text;
    }

    std::filesystem::path root;
    std::filesystem::path previousRoot;
};

}  // namespace

TEST_F(FileScenes, ASceneFileLoadsByItsResourcePath) {
    Write("Scenes/Farm", R"({"kind": "scene", "nodes": [
        {"name": "Barn", "children": [{"name": "Light", "components": [{"type": "SceneTest.Lamp", "watts": 60}]}]}]})");
    // Without a build function the second argument is a resource path; the scene takes its last
    // part, "Farm", as its name.
    manager.Register(3, "Scenes/Farm");
    auto operation = manager.LoadSceneAsync(3);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    ASSERT_TRUE(operation->IsDone());
    ASSERT_FALSE(operation->Failed());
    Scene& farm = *operation->GetScene();
    EXPECT_EQ(farm.Name(), "Farm");
    EXPECT_EQ(farm.BuildIndex(), 3);
    ASSERT_NE(farm.Find("Barn/Light"), nullptr);
    EXPECT_EQ(farm.Find("Barn/Light")->GetComponent<BarnLamp>()->watts, 60);
    EXPECT_EQ(manager.ActiveScene(), &farm);
}

TEST_F(FileScenes, AMissingOrBrokenFileFailsTheLoadNamingTheFile) {
    manager.LoadScene(0);
    Frame();
    // Valid JSON, but "Nope" is not a registered component type, so it is the building that fails
    // and not the parsing.
    Write("Scenes/Broken",
          R"({"kind": "scene", "nodes": [{"name": "Barn", "components": [{"type": "Nope"}]}]})");
    manager.Register(3, "Scenes/Broken");
    manager.Register(4, "Scenes/Missing");
    LogCapture log;
    engine::SetLogToStderr(false);
    auto broken = manager.LoadScene(3);
    // Asked for behind the broken load, it must still get its turn and fail with its own message.
    auto missing = manager.LoadSceneAsync(4);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    engine::SetLogToStderr(true);
    EXPECT_TRUE(broken->Failed());
    EXPECT_TRUE(missing->Failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 3 ('Broken') failed to load: building it failed: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json: /nodes/0/components/0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 4 ('Missing') failed to load: there is no scene file"));
    EXPECT_EQ(SceneNames(), Names{"Bootstrap"});
}

TEST(SceneLoadingAtTheEnd, AHeldLoadCutShortByQuittingFailsQuietlyAndOnlyThen) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "the game quits" : "the world goes without quitting");
        LogCapture log;
        engine::SetLogToStderr(false);
        // Declared outside the block so that the shared operation can be questioned after its
        // world is gone.
        std::shared_ptr<AsyncOperation> operation;
        {
            engine::World world;
            auto& manager = world.Service<SceneManager>();
            for (auto [index, name] : {std::pair{0, "Bootstrap"}, {1, "Game"}}) {
                manager.Register(index, name, [](Scene& scene) { scene.CreateNode("Root"); });
            }
            manager.LoadScene(0);
            operation = manager.LoadSceneAsync(1);
            operation->allowSceneActivation = false;
            for (int i = 0; i < 4; ++i) {
                world.Frame(0.02f);
            }
            ASSERT_FALSE(operation->IsDone());
            // The world is destroyed at the end of this block in both runs; Quit beforehand is the
            // one difference.
            if (quit) {
                world.Quit();
            }
        }
        engine::SetLogToStderr(true);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_TRUE(operation->Failed());
        // The operation fails either way, but the error is expected just when quit is false.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "unloaded before it activated"), !quit);
    }
}
