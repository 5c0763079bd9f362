#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

template <class T>
class TypeInfo;

// How a scene sets up the world's physics from content: the layer collision matrix and the layer names
// of its `PhysicsLayers` asset, applied once when the component is created (the game scene is reloaded
// whole, and applies it again). `Physics::IgnoreLayerCollision` changes the matrix further from code.
class PhysicsSettings final : public LogicComponent {
public:
    const PhysicsLayers* Layers() const { return _layers.Get(); }

    void OnCreate() override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<PhysicsSettings>& t);

    AssetRef<PhysicsLayers> _layers;
};

}  // namespace engine
