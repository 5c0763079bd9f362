#pragma once

#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Node;
}

// A small stack of full screens; the top one is the screen shown. Hiding a screen waits one frame, so
// a screen pushed over another replaces it without a frame with neither, and popping it shows the
// previous one again a frame later.
class UINavigationController : public engine::LogicComponent {
public:
    static UINavigationController* Instance;   // the last created controller, null once it is gone
    static bool popUpEnabled;                  // a screen is on the stack
    static const engine::SecondsAwaiter wait;  // how long a hidden screen lingers: until the next frame

    void Push(engine::Node& popup, bool newFlow = true, bool shouldActivateImmediately = true);
    void Pop();
    void DeactivatePopup(engine::Node& popup);  // hides it, the stack untouched
    void ActivatePopup(engine::Node& popup) { Activate(popup); }
    void Activate(engine::Node& screen);
    void DeActivate(engine::Node& screen);

    engine::Node* Top() const;  // the current screen, or null
    std::size_t Depth() const { return navigationStack.size(); }

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UINavigationController>&) {}

private:
    engine::Sequence RunPopupDestroy(engine::Ref<engine::Node> popup);
    void DropDeadScreens();

    std::vector<engine::Ref<engine::Node>> navigationStack;  // back = top
};
