#pragma once

#include <map>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::AntiPattern {

// Keeps one node of a name for the whole run: a node created with a name seen before is destroyed,
// even when the first one is gone by then, so an object kept across loads is not doubled when its
// scene loads again.
class OnlyOneInstanceOfThisGameobject : public engine::LogicComponent {
public:
    void OnCreate() override;

    static void Describe(engine::TypeInfo<OnlyOneInstanceOfThisGameobject>&) {}

private:
    static std::map<std::string, engine::Ref<engine::Node>>& SavedInstances();  // name → first node
};

}  // namespace Ostravine::Lite::AntiPattern
