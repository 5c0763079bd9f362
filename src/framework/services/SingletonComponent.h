#pragma once

#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace Ostravine::Lite::AntiPattern {

// The base of a component that exists once: `Instance()` hands out the live one, making it on a new
// node named "<" + the type's full name + ">" when there is none. By default the instance survives
// scene loads. A second component of the type removes itself (or its whole node) when it is created.
// T is the derived component type.
template <class T>
class SingletonComponent : public engine::LogicComponent {
public:
    enum class DestroyStrategy { Component = 0, SceneObject = 1 };

    // The live instance, made if needed; null once the application quits (and without a world).
    static T* Instance();

    // ---- Callbacks -----------------------------------------------------------------
    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { _applicationQuit = true; }

    // ---- Choices of the derived type ---------------------------------------------------
    virtual bool IsPersistent() const { return true; }  // kept across scene loads
    virtual DestroyStrategy MultipleInstanceDestroyStrategy() const { return DestroyStrategy::Component; }

private:
    void BecomeInstance();

    static inline engine::Ref<T> _instance;
    static inline bool _applicationQuit = false;
};

// ---- Template definitions ----------------------------------------------------------

template <class T>
T* SingletonComponent<T>::Instance() {
    if (T* live = _instance.Get()) {
        return live;
    }
    engine::World* world = engine::World::Current();
    if (_applicationQuit || !world) {
        return nullptr;
    }
    engine::Scene* active = world->Service<engine::SceneManager>().ActiveScene();
    engine::Scene& scene = active ? *active : world->PersistentScene();
    engine::Node& node = scene.CreateNode("<" + engine::ReadableName(typeid(T)) + ">");
    T& made = node.AddComponent<T>();  // its OnCreate makes it the instance
    if (!_instance) {
        _instance = &made;  // created switched off: it claims the place now
    }
    return _instance.Get();
}

template <class T>
void SingletonComponent<T>::OnCreate() {
    T* self = static_cast<T*>(this);
    if (!_instance || _instance.Get() == self) {
        BecomeInstance();
        return;
    }
    if (MultipleInstanceDestroyStrategy() == DestroyStrategy::SceneObject) {
        GetWorld().Destroy(GetNode());
    } else {
        GetWorld().Destroy(*this);
    }
}

template <class T>
void SingletonComponent<T>::OnDestroy() {
    if (_instance.Get() == static_cast<T*>(this)) {
        _instance.Reset();
    }
}

template <class T>
void SingletonComponent<T>::BecomeInstance() {
    _instance = static_cast<T*>(this);
    if (IsPersistent()) {
        GetWorld().KeepAcrossLoads(GetNode());
    }
}

}  // namespace Ostravine::Lite::AntiPattern
