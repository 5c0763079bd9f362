/*
 * Keeps a stack of screen references and switches which node is active. Push and Pop change the
 * stack at once, while hiding runs as a sequence that waits, deactivates the old node and then
 * activates whatever is on top by then. Because the top is looked up that late, several pushes in
 * one frame settle on the last screen.
 */
#include "presentation/UINavigationController.h"

#include "engine/core/Node.h"

UINavigationController* UINavigationController::Instance = nullptr;
bool UINavigationController::popUpEnabled = false;
const engine::SecondsAwaiter UINavigationController::wait = engine::NextFrame();

void UINavigationController::OnCreate() {
    Instance = this;
}

void UINavigationController::OnDestroy() {
    // Its stack goes with it: a reloaded scene starts with no screen up.
    if (Instance == this) {
        Instance = nullptr;
        popUpEnabled = false;
    }
}

void UINavigationController::Push(engine::Node& popup, bool newFlow, bool shouldActivateImmediately) {
    if (newFlow) {
        Pop();
    } else if (engine::Node* top = Top()) {
        DeactivatePopup(*top);
    }
    navigationStack.emplace_back(popup);
    popUpEnabled = true;
    // Passing false only delays the screen if another was up: the sequence hiding that one
    // activates the new top.
    if (shouldActivateImmediately) {
        Activate(popup);
    }
}

void UINavigationController::Pop() {
    // Vanished entries go first, so that the reference dereferenced below names a live node.
    DropDeadScreens();
    if (navigationStack.empty()) {
        return;
    }
    // Copied before pop_back, which would leave a reference to the back element dangling.
    engine::Ref<engine::Node> top = navigationStack.back();
    navigationStack.pop_back();
    DeactivatePopup(*top);
}

void UINavigationController::DeactivatePopup(engine::Node& popup) {
    StartSequence(RunPopupDestroy(popup));
}

void UINavigationController::Activate(engine::Node& screen) {
    screen.SetActive(true);
}

void UINavigationController::DeActivate(engine::Node& screen) {
    screen.SetActive(false);
}

engine::Node* UINavigationController::Top() const {
    for (auto it = navigationStack.rbegin(); it != navigationStack.rend(); ++it) {
        if (engine::Node* screen = it->Get()) {
            return screen;
        }
    }
    return nullptr;
}

void UINavigationController::DropDeadScreens() {
    while (!navigationStack.empty() && !navigationStack.back()) {
        navigationStack.pop_back();
    }
}

engine::Sequence UINavigationController::RunPopupDestroy(engine::Ref<engine::Node> popup) {
    co_await wait;
    if (engine::Node* screen = popup.Get()) {
        DeActivate(*screen);
    }
    // Activation follows hiding, so a node that was popped and pushed again in the meantime
    // finishes active.
    if (engine::Node* top = Top()) {
        Activate(*top);
    } else {
        popUpEnabled = false;
    }
}
