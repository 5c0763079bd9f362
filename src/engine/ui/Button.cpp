/*
 * Raises `onClick` only if, when the click arrives, the button's flag, its active state and its
 * groups allow it.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupStateOf(GetNode()).interactable;
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
    if (IsInteractable()) {
        onClick.Raise();
    }
}

}  // namespace engine
