#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/Installer.h"

namespace engine::di {

// The world's injection service (`world.Service<di::Injector>()`): the project container, which lives
// for the whole run, and one container per injected scene, a child of the project container, freed
// with its scene. The persistent scene uses the project container itself.
//
// Injecting a scene runs, in this order: every scene installer (tree order, inactive nodes included),
// then the injected fields of every component, then `Construct` on every component whose type (or a
// base of it) has one, each level of a hierarchy base first, registries first, then the rest in tree
// order, inactive nodes included (a screen or tutorial step that starts hidden still gets its
// collaborators). A failure is a configuration error: it is logged naming the
// installer or component and the type, and the pass goes on with the others.
class Injector : public WorldService {
public:
    explicit Injector(World& world);
    ~Injector() override;

    // ---- Project scope ---------------------------------------------------------------
    void AddProjectInstaller(std::unique_ptr<Installer> installer);  // runs when the project container is
                                                                     // first needed, or at once after that
    Container& ProjectContainer();  // built on first use: every project installer runs, in order

    // ---- Scenes ----------------------------------------------------------------------
    void InjectScene(Scene& scene);  // after the scene's activation, before its first Start; once
    Container* SceneContainer(const Scene& scene);  // null before InjectScene (persistent: the project's)
    bool IsInjected(const Scene& scene) const;      // its injection pass has begun
    // A tree instantiated at run time into an injected scene, right after its activation. In a scene
    // whose injection is still to come it does nothing: the scene's pass will reach the tree.
    void InjectTree(Node& root);

    void OnSceneDestroyed(Scene& scene) override;

private:
    void RunProjectInstallers();
    void RunInstaller(Installer& installer, Container& container, const std::string& who);
    void RunSceneInstallers(Scene& scene, Container& container);

    World& _world;
    Container _project;
    std::vector<std::unique_ptr<Installer>> _projectInstallers;
    std::size_t _projectInstallersRun = 0;
    bool _projectBuilt = false;
    struct SceneEntry {
        std::unique_ptr<Container> container;
        bool passStarted = false;  // from here on, trees made in the scene are injected on their own
    };
    std::unordered_map<const Scene*, SceneEntry> _scenes;
};

}  // namespace engine::di

namespace engine {

void InjectTree(Node& root);  // `di::Injector::InjectTree` of the node's world

}  // namespace engine
