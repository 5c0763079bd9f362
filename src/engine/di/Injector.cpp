/*
 * Fills containers through installers and then injects components from them. InjectScene builds a
 * scene's container under the project container, runs the installers found in the scene, then
 * collects the components and hands them to InjectComponents; InjectTree does those last two steps
 * for a tree added later. The entry in _scenes ties these together: its presence stops a second
 * injection, and its passStarted flag tells whether a new tree must be injected on its own.
 */
#include "engine/di/Injector.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/di/InjectionPass.h"

namespace engine::di {

namespace {

std::string ReadableName(const Installer& installer) {
    return ReadableTypeName(typeid(installer));
}

}  // namespace

Injector::Injector(World& world) : _world(world) {}

Injector::~Injector() = default;

// ---- Project scope ---------------------------------------------------------------------

void Injector::AddProjectInstaller(std::unique_ptr<Installer> installer) {
    _projectInstallers.push_back(std::move(installer));
    if (_projectBuilt) {
        RunProjectInstallers();
    }
}

Container& Injector::ProjectContainer() {
    if (!_projectBuilt) {
        // Set before the run, so that an installer calling ProjectContainer() gets the container
        // as filled so far instead of starting the run again.
        _projectBuilt = true;
        RunProjectInstallers();
    }
    return _project;
}

void Injector::RunProjectInstallers() {
    // By index: an installer may register another one while it runs.
    for (; _projectInstallersRun < _projectInstallers.size(); ++_projectInstallersRun) {
        Installer& installer = *_projectInstallers[_projectInstallersRun];
        RunInstaller(installer, _project, "project installer " + ReadableName(installer));
    }
}

void Injector::RunInstaller(Installer& installer, Container& container, const std::string& who) {
    // Bindings made before a throw stay in the container.
    try {
        installer.InstallBindings(container);
    } catch (const std::exception& error) {
        LogError("di: " + who + " failed: " + error.what());
    }
}

// ---- Scenes ----------------------------------------------------------------------------

void Injector::InjectScene(Scene& scene) {
    if (&scene == &_world.PersistentScene() || _scenes.contains(&scene)) {
        LogError("di: scene '" + scene.Name() + "' is already injected; it is not injected again");
        return;
    }
    // Entered before the installers run, with passStarted still false: InjectTree called by an
    // installer does nothing, and the nodes it added to the scene are collected below. References
    // into an unordered_map survive a rehash, so `entry` holds even if another scene is added
    // meanwhile.
    SceneEntry& entry = _scenes[&scene];
    entry.container = std::make_unique<Container>(&ProjectContainer());
    RunSceneInstallers(scene, *entry.container);
    // Collected after the installers, which may have added nodes; a tree made during the pass itself
    // (a Construct that spawns) is injected on its own by InjectTree and is not in this list.
    std::vector<Ref<Component>> components;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        CollectComponents(scene.RootAt(i), components);
    }
    entry.passStarted = true;
    InjectComponents(components, *entry.container);
}

void Injector::RunSceneInstallers(Scene& scene, Container& container) {
    std::vector<Ref<Component>> components;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        CollectComponents(scene.RootAt(i), components);
    }
    // The list is a snapshot, so an installer component added by one of these is not run. A
    // component destroyed by an earlier installer gives null, which the dynamic_cast passes on.
    for (const Ref<Component>& component : components) {
        Component* alive = component.Get();
        if (auto* installer = dynamic_cast<Installer*>(alive)) {
            RunInstaller(*installer, container,
                         "installer " + alive->TypeName() + " on '" + alive->GetNode().Name() + "'");
        }
    }
}

Container* Injector::SceneContainer(const Scene& scene) {
    if (&scene == &_world.PersistentScene()) {
        return &ProjectContainer();
    }
    auto found = _scenes.find(&scene);
    return found == _scenes.end() ? nullptr : found->second.container.get();
}

bool Injector::IsInjected(const Scene& scene) const {
    auto found = _scenes.find(&scene);
    return found != _scenes.end() && found->second.passStarted;
}

void Injector::InjectTree(Node& root) {
    const Scene& scene = root.GetScene();
    Container* container = SceneContainer(scene);
    // The persistent scene never gets an entry in _scenes, so IsInjected is false for it and it
    // has to be let through here.
    if (!container || (&scene != &_world.PersistentScene() && !IsInjected(scene))) {
        return;
    }
    std::vector<Ref<Component>> components;
    CollectComponents(root, components);
    InjectComponents(components, *container);
}

void Injector::OnSceneDestroyed(Scene& scene) {
    _scenes.erase(&scene);
}

}  // namespace engine::di

namespace engine {

void InjectTree(Node& root) {
    root.GetWorld().Service<di::Injector>().InjectTree(root);
}

}  // namespace engine
