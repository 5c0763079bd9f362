/*
 * Checks how components receive what they need when a scene loads or a tree is made at run time.
 * Installers fill the containers first, then registries are injected, then the other components in
 * tree order, and all of it happens before Start. The test components write each event to a
 * journal shared through a global pointer, and the tests compare that journal with the expected
 * order. A failed injection or installer is logged, and the pass goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneManager.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Node;
using engine::Scene;
using engine::SceneManager;
using engine::di::Container;
using engine::di::Injector;

namespace {

using Journal = std::vector<std::string>;
// Set by the fixture for the length of one test; Note uses it unchecked, so it may be called only
// while a fixture is alive.
Journal* g_journal = nullptr;

void Note(const std::string& line) {
    g_journal->push_back(line);
}

struct IProgressStore {
    virtual ~IProgressStore() = default;
};
struct ProgressStore : IProgressStore {};
// Bound in no container here, so whatever asks for it cannot be injected.
struct Unbound {};

struct StepRegistry : engine::LogicComponent {
    // Registry() puts this type ahead of ordinary components in the pass, whatever its place in
    // the tree, because their Construct calls Add.
    static void Describe(engine::TypeInfo<StepRegistry>& t) { t.Inject(&StepRegistry::Construct).Registry(); }
    void Construct(IProgressStore& store) {
        Note("registry construct");
        save = &store;
    }
    void Add(const std::string& step) {
        // A step that comes too early changes the journal's text, so a wrong order fails the
        // comparison and says why.
        Note(save ? "registered " + step : "registered " + step + " before the registry was injected");
    }
    IProgressStore* save = nullptr;
};

struct Step : engine::LogicComponent {
    static void Describe(engine::TypeInfo<Step>& t) { t.Inject(&Step::Construct); }
    // Calls into the registry at once, so the registry's own Construct must have run before.
    void Construct(StepRegistry& registry, IProgressStore* store) {
        registry.Add(GetNode().Name());
        save = store;
    }
    void Start() override { Note("start " + GetNode().Name()); }
    IProgressStore* save = nullptr;
};

struct NeedsUnbound : engine::Component {
    static void Describe(engine::TypeInfo<NeedsUnbound>& t) { t.Inject(&NeedsUnbound::Construct); }
    // The note would show up in the journal if this ever ran.
    void Construct(Unbound&) { Note("unbound construct"); }
};

// What only a derived step needs.
struct Highlight {};

// A base step that registers itself and a step derived from it that needs more: each level has its
// own Construct, and the store and the registry come into fields.
struct BaseStep : engine::LogicComponent {
    static void Describe(engine::TypeInfo<BaseStep>& t) {
        t.Injected("_store", &BaseStep::store).Inject(&BaseStep::Construct);
    }
    void Construct(StepRegistry& registry) {
        // Records whether both fields were already filled; registryField is described only by the
        // derived type, so its injection too must come before the base's Construct.
        Note(std::string("base construct, fields ") + (store && registryField ? "set" : "missing"));
        registry.Add(GetNode().Name());
    }
    IProgressStore* store = nullptr;
    engine::Ref<StepRegistry> registryField;  // injected by the derived type's description
};

struct ArrowStep : BaseStep {
    static void Describe(engine::TypeInfo<ArrowStep>& t) {
        // The base's injection runs first whatever the order of these calls.
        t.Inject(&ArrowStep::Construct).Injected("_registry", &ArrowStep::registryField).Base<BaseStep>();
    }
    void Construct(Highlight& given) {
        Note("arrow construct");
        highlight = &given;
    }
    Highlight* highlight = nullptr;
};

struct NeedsUnboundField : engine::Component {
    static void Describe(engine::TypeInfo<NeedsUnboundField>& t) {
        t.Injected("_unbound", &NeedsUnboundField::unbound).Inject(&NeedsUnboundField::Construct);
    }
    // Takes no parameters, so the unbound field alone must be enough to keep it from running.
    void Construct() { Note("unbound field construct"); }
    Unbound* unbound = nullptr;
};

struct HighlightInstaller : engine::di::SceneInstaller {
    // The container owns the object, so it lives as long as the scene's container does.
    void InstallBindings(Container& container) override { container.Emplace<Highlight>(); }
};

// Binds the scene's registry, found in its tree.
struct RegistryInstaller : engine::di::SceneInstaller {
    void InstallBindings(Container& container) override {
        Note("scene installer");
        std::vector<StepRegistry*> found;
        // Passing true includes registries on inactive nodes.
        GetScene().FindComponents(found, true);
        for (StepRegistry* registry : found) {
            container.BindInstance(*registry);  // a second registry is refused
        }
    }
};

// Makes a node as it binds, the way an installer that instantiates a template would.
struct SpawningInstaller : engine::di::SceneInstaller {
    void InstallBindings(Container&) override {
        Node& spawned = GetScene().CreateNode("Spawned");
        spawned.AddComponent<Step>();
        // Called while the installers are still running, so it has to leave the tree to the
        // scene's own pass; otherwise the step could be injected twice, or before its registry is
        // bound.
        engine::InjectTree(spawned);
    }
};

struct SaveInstaller : engine::di::Installer {
    void InstallBindings(Container& container) override {
        Note("project installer");
        // Made first, because the next line resolves it in order to bind the same object under its
        // interface.
        container.Emplace<ProgressStore>();
        container.Bind<IProgressStore>(container.Resolve<ProgressStore>("SaveInstaller"));
    }
};

// These objects register their types before any test runs; the names are the ones used in
// templates, in FindComponentType and in the logged errors. BaseStep needs none, being reached
// only through the derived type's description.
const engine::ComponentRegistration<StepRegistry> kStepRegistry("DiTest.StepRegistry");
const engine::ComponentRegistration<Step> kStep("DiTest.Step");
const engine::ComponentRegistration<NeedsUnbound> kNeedsUnbound("DiTest.NeedsUnbound");
const engine::ComponentRegistration<ArrowStep> kArrowStep("DiTest.ArrowStep");
const engine::ComponentRegistration<NeedsUnboundField> kNeedsUnboundField("DiTest.NeedsUnboundField");

// The game scene (1): steps before their registry in tree order, one of them under an inactive node.
class Injection : public ::testing::Test {
protected:
    Injection() : manager(world.Service<SceneManager>()), injector(world.Service<Injector>()) {
        g_journal = &journal;
        injector.AddProjectInstaller(std::make_unique<SaveInstaller>());
        manager.Register(1, "Game", [](Scene& scene) {
            // Stands before the registry in the tree, so plain tree order would inject it too
            // early.
            scene.CreateNode("Intro").AddComponent<Step>();
            Node& hidden = scene.CreateNode("Screens");
            // Shows that injection reaches inactive nodes, while Start does not.
            hidden.SetActive(false);
            hidden.CreateChild("Outro").AddComponent<Step>();
            Node& managers = scene.CreateNode("Managers");
            managers.AddComponent<StepRegistry>();
            managers.AddComponent<RegistryInstaller>();
        });
    }
    // The world is a member and is torn down after this body, so no component here may call Note
    // from its destructor or OnDestroy.
    ~Injection() override { g_journal = nullptr; }

    void Frame() { world.Frame(0.02f); }
    // Valid only once scene 1 has been loaded by a frame, as the result of the search is used
    // unchecked.
    Scene& Game() { return *manager.FindScene(1); }
    ProgressStore& ProjectStore() { return injector.ProjectContainer().Resolve<ProgressStore>("test"); }

    Journal journal;
    // Must stay ahead of the two references below, which the constructor initialises from it.
    engine::World world;
    SceneManager& manager;
    Injector& injector;
};

}  // namespace

TEST_F(Injection, InstallersRunFirstThenRegistriesThenTheRestInTreeOrderAllBeforeStart) {
    // The load is carried out by the next frame. That frame's journal ends with the injections,
    // and the first Start comes a frame later.
    manager.LoadScene(1);
    Frame();
    EXPECT_EQ(journal, (Journal{"project installer", "scene installer", "registry construct",
                                "registered Intro", "registered Outro"}));
    Frame();
    EXPECT_EQ(journal.back(), "start Intro");  // the hidden step waits for its activation to start
    Step* outro = Game().Find("Screens/Outro")->GetComponent<Step>();
    // Injected although its node is inactive, and with the one store that the project container
    // owns.
    EXPECT_EQ(outro->save, &ProjectStore());

    journal.clear();
    // The reloaded scene gets a new container and registry, so everything except the project
    // installer's line appears again.
    manager.ReloadActiveScene();  // the project installers ran once for the whole run
    Frame();
    EXPECT_EQ(journal,
              (Journal{"scene installer", "registry construct", "registered Intro", "registered Outro"}));
}

TEST_F(Injection, AMissingBindingIsLoggedAndTheOthersAreStillInjected) {
    manager.Register(2, "Broken", [](Scene& scene) {
        Node& managers = scene.CreateNode("Managers");
        managers.AddComponent<StepRegistry>();
        managers.AddComponent<RegistryInstaller>();
        scene.CreateNode("Lonely").AddComponent<NeedsUnbound>();
        // Placed after the component that cannot be injected, to show that the pass goes on past
        // it.
        scene.CreateNode("Intro").AddComponent<Step>();
    });
    LogCapture log;
    // Keeps the expected errors off the console; the capture still receives them.
    engine::SetLogToStderr(false);
    auto operation = manager.LoadScene(2);
    Frame();
    engine::SetLogToStderr(true);
    // A component that could not be injected does not make the load fail.
    EXPECT_FALSE(operation->Failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DiTest.NeedsUnbound on 'Lonely'")) << log.Lines().front().text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(anonymous namespace)::Unbound"));
    EXPECT_EQ(journal.back(), "registered Intro");
}

TEST_F(Injection, InjectedFieldsComeFirstThenEveryLevelsConstructBaseFirst) {
    manager.Register(5, "Steps", [](Scene& scene) {
        Node& managers = scene.CreateNode("Managers");
        managers.AddComponent<StepRegistry>();
        managers.AddComponent<RegistryInstaller>();
        managers.AddComponent<HighlightInstaller>();
        scene.CreateNode("Arrow").AddComponent<ArrowStep>();
    });
    manager.LoadScene(5);
    Frame();
    // The fields are set first, then the base's Construct registers the node, and only then does
    // the derived Construct run.
    EXPECT_EQ(journal, (Journal{"project installer", "scene installer", "registry construct",
                                "base construct, fields set", "registered Arrow", "arrow construct"}));
    Scene& scene = *manager.FindScene(5);
    const ArrowStep& arrow = *scene.FindRoot("Arrow")->GetComponent<ArrowStep>();
    EXPECT_EQ(arrow.store, &ProjectStore());
    EXPECT_EQ(arrow.registryField.Get(), scene.FindRoot("Managers")->GetComponent<StepRegistry>());
    EXPECT_EQ(arrow.highlight, injector.SceneContainer(scene)->TryResolve<Highlight>());
}

// A component missing anything gets none of its Constructs, not even its base's, so it is never half
// wired; the message names the type, what needed it and who asked.
TEST_F(Injection, AMissingFieldOrParameterOfAnyLevelIsNamedAndNoConstructRuns) {
    struct Case {
        const char* type;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"DiTest.ArrowStep",
         "DiTest.ArrowStep on node 'Lonely' needs (anonymous namespace)::Highlight (parameter 1 of "
         "(anonymous namespace)::ArrowStep::Construct)"},
        {"DiTest.NeedsUnboundField",
         "DiTest.NeedsUnboundField on node 'Lonely' needs (anonymous namespace)::Unbound (field _unbound)"},
    };
    int index = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Copied into the lambda because the manager stores it beyond this pass of the loop.
        const std::string type = c.type;
        manager.Register(index, "Lacking", [type](Scene& scene) {
            Node& managers = scene.CreateNode("Managers");
            // Binds the registry but no Highlight, so the arrow step's base could be satisfied and
            // only the derived level lacks something.
            managers.AddComponent<StepRegistry>();
            managers.AddComponent<RegistryInstaller>();
            engine::FindComponentType(type)->AddTo(scene.CreateNode("Lonely"));
        });
        // Drops the lines of the case before, so the last line checked below belongs to this one.
        journal.clear();
        LogCapture log;
        engine::SetLogToStderr(false);
        // Loads the scene just registered, then moves on, so the two cases use indices 10 and 11.
        manager.LoadScene(index++);
        Frame();
        engine::SetLogToStderr(true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.said)) << log.Lines().front().text;
        // The base's Construct would have left a line of its own, so this shows that it did not
        // run either.
        EXPECT_EQ(journal.back(), "registry construct") << "and nothing after it";
    }
}

TEST_F(Injection, ATypeBoundTwiceInAScenesContainerIsLoggedAndTheFirstKept) {
    manager.Register(3, "TwoRegistries", [](Scene& scene) {
        Node& managers = scene.CreateNode("Managers");
        managers.AddComponent<StepRegistry>();
        // Comes after its parent in the tree, so the installer binds the parent's registry first
        // and is refused on this one.
        managers.CreateChild("Spare").AddComponent<StepRegistry>();
        managers.AddComponent<RegistryInstaller>();
    });
    LogCapture log;
    engine::SetLogToStderr(false);
    manager.LoadScene(3);
    Frame();
    engine::SetLogToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RegistryInstaller on 'Managers' failed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "StepRegistry is bound twice"));
    Scene& scene = *manager.FindScene(3);
    // The installer's failure does not undo the binding it had already made.
    EXPECT_EQ(injector.SceneContainer(scene)->TryResolve<StepRegistry>(),
              scene.FindRoot("Managers")->GetComponent<StepRegistry>());
}

TEST_F(Injection, TreesMadeAtRunTimeAreInjectedWithTheirScenesContainer) {
    manager.LoadScene(1);
    Frame();
    journal.clear();
    Node& spawned = Game().CreateNode("Spawned");
    spawned.CreateChild("Late").AddComponent<Step>();
    // Injects within the call, without waiting for a frame, from the container of the scene that
    // holds the node.
    engine::InjectTree(spawned);
    EXPECT_EQ(journal, Journal{"registered Late"});

    // The persistent scene injects from the project container, which has no registry.
    Node& kept = world.PersistentScene().CreateNode("Kept");
    // A step needs a registry, so here it must end in a logged error.
    kept.AddComponent<Step>();
    LogCapture log;
    engine::SetLogToStderr(false);
    engine::InjectTree(kept);
    engine::SetLogToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DiTest.Step on 'Kept'"));
}

TEST_F(Injection, InstancesAndClonesInAnInjectedSceneAreInjectedAtOnce) {
    content_test::TempAssets assets;
    // The template holds a step on its root and another on the child, each named by its registered
    // type.
    assets.Write("Spawn/Pair",
                 R"({"kind": "template", "root": {"name": "Pair", "components": [{"type": "DiTest.Step"}],
        "children": [{"name": "Inner", "components": [{"type": "DiTest.Step"}]}]}})");
    manager.LoadScene(1);
    Frame();
    journal.clear();
    auto made = engine::Instantiate("Spawn/Pair", Game());
    ASSERT_TRUE(made) << made.Error().ToString();
    // Parent before child, and with no frame in between: the instance is ready when the call
    // returns.
    EXPECT_EQ(journal, (Journal{"registered Pair", "registered Inner"}));
    journal.clear();
    ASSERT_TRUE(engine::Clone(*made.Value()));
    // The clone keeps the node names, so it leaves the same two lines.
    EXPECT_EQ(journal, (Journal{"registered Pair", "registered Inner"}));
}

TEST_F(Injection, ATreeInASceneNotInjectedYetIsLeftToTheScenesOwnPass) {
    // Made directly in the world and not loaded by the manager, so it has had no injection pass
    // and owns no container yet.
    Scene& code = world.CreateScene("Code");
    Node& node = code.CreateNode("Early");
    node.AddComponent<Step>();
    engine::InjectTree(node);
    // No line and no error: the call leaves the tree untouched.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(injector.SceneContainer(code), nullptr);
}

TEST_F(Injection, ATreeMadeByAnInstallerIsInjectedOnceWithTheScene) {
    manager.Register(4, "Spawning", [](Scene& scene) {
        Node& managers = scene.CreateNode("Managers");
        managers.AddComponent<StepRegistry>();
        // Sits ahead of the installer that binds the registry, so at the moment it makes its node
        // the step could not yet be satisfied.
        managers.AddComponent<SpawningInstaller>();
        managers.AddComponent<RegistryInstaller>();
    });
    manager.LoadScene(4);
    Frame();
    // "registered Spawned" stands exactly once, after the registry's Construct, so the node was
    // injected by the scene's pass alone.
    EXPECT_EQ(journal,
              (Journal{"project installer", "scene installer", "registry construct", "registered Spawned"}));
}
