#pragma once

#include "engine/core/Component.h"
#include "engine/di/Container.h"

namespace engine::di {

// Puts bindings into a container. Project installers are registered in code at start-up and fill the
// project container once; scene installers are components of a scene and fill that scene's container
// each time the scene loads, before any component of it is injected.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;
};

// The usual base of a scene installer: a plain component whose editor references name what it binds.
// Any component that implements `Installer` counts as a scene installer, this base is a convenience.
class SceneInstaller : public Component, public Installer {};

}  // namespace engine::di
