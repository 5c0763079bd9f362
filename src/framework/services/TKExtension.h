#pragma once

#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

// Filling component references that content left empty, and clearing a node's children.
class TKExtension {
public:
    // ---- Filling an empty reference (one that is set stays as it is) ----------------
    template <class T>
    static void EnsureComponent(engine::Node& gameObject, engine::Ref<T>& component, bool optional = false);
    template <class T>
    static void EnsureComponentInChildren(engine::Node& gameObject, engine::Ref<T>& component,
                                          bool optional = false);  // itself first, then its children
    template <class T>
    static void EnsureComponentInParent(engine::Node& gameObject, engine::Ref<T>& component,
                                        bool optional = false);  // itself first, then its parents
    template <class T>
    static void EnsureAndFindComponent(engine::Node& gameObject, engine::Ref<T>& component,
                                       bool optional = false);  // any active one in the loaded scenes

    // Has no effect: the place where a missing required component would be reported.
    template <class T>
    static void AssertComponent(engine::Node& /*gameObject*/, const engine::Ref<T>& /*component*/,
                                std::string_view /*noun*/ = "attached", bool /*optional*/ = false) {}

    // ---- Children ------------------------------------------------------------------
    static void ClearChildren(engine::Node& transform);  // every child, last first, at the end of the frame
};

// ---- Template definitions ----------------------------------------------------------

template <class T>
void TKExtension::EnsureComponent(engine::Node& gameObject, engine::Ref<T>& component, bool optional) {
    if (!component) {
        component = gameObject.GetComponent<T>();
    }
    AssertComponent(gameObject, component, "attached", optional);
}

template <class T>
void TKExtension::EnsureComponentInChildren(engine::Node& gameObject, engine::Ref<T>& component,
                                            bool optional) {
    if (!component) {
        component = gameObject.GetComponentInChildren<T>();
    }
    AssertComponent(gameObject, component, "child", optional);
}

template <class T>
void TKExtension::EnsureComponentInParent(engine::Node& gameObject, engine::Ref<T>& component,
                                          bool optional) {
    if (!component) {
        component = gameObject.GetComponentInParent<T>();
    }
    AssertComponent(gameObject, component, "parent", optional);
}

template <class T>
void TKExtension::EnsureAndFindComponent(engine::Node& gameObject, engine::Ref<T>& component, bool optional) {
    if (!component) {
        component = gameObject.GetWorld().FindComponent<T>();
    }
    AssertComponent(gameObject, component, "in scene", optional);
}
