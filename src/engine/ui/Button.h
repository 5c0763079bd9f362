#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// A clickable widget: a press and a release over the same button (without a drag in between) raise
// `onClick`, while the button is interactable and no canvas group above it forbids interaction. Content
// wires calls into `onClick` beside the handlers code subscribes.
class Button : public LogicComponent, public IPointerClickHandler {
public:
    bool interactable = true;
    WiredEvent<> onClick;

    bool IsInteractable() const;  // its own flag and the groups above it
    void OnPointerClick(PointerEventData& data) override;

    static void Describe(TypeInfo<Button>& t) {
        t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    }
};

}  // namespace engine
