/*
 * Lets a slot accept a dragged orb icon. A drop moves the icon's node under the slot, tells the
 * icon where it now lives, and then reports the change up the node tree. The slot stores no icon
 * of its own: being filled simply means having a child.
 */
#include "progression/Slot.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "progression/DragHandeler.h"
#include "progression/IHasChanged.h"

engine::Node* Slot::item() const {
    return GetNode().ChildCount() > 0 ? &GetNode().ChildAt(0) : nullptr;
}

void Slot::OnDrop(engine::PointerEventData& data) {
    engine::Node* dragged = DragHandeler::itemBeingDragged.Get();
    // Another finger may have ended its drag first, or be dragging another icon: only the icon this
    // pointer carries is taken.
    if (!dragged || dragged != data.pointerDrag.Get() || item()) {
        return;
    }
    if (auto* rect = dragged->GetComponent<engine::RectTransform>()) {
        rect->SetParent(&GetNode());
    } else {
        dragged->SetParent(&GetNode(), true);
    }
    if (auto* icon = dragged->GetComponent<DragHandeler>()) {
        // The icon learns its slot before its orb is added.
        icon->SetCurrentSlot(this);
        if (IsActiveSlot) {
            icon->AddOrbData();
        }
    }
    NotifyHasChanged();
}

// Climbs from this node and stops at the first one with receivers, after calling all of them.
void Slot::NotifyHasChanged() {
    for (engine::Node* node = &GetNode(); node; node = node->Parent()) {
        std::vector<IHasChanged*> receivers;
        node->GetComponents(receivers);
        for (IHasChanged* receiver : receivers) {
            receiver->HasChanged();
        }
        if (!receivers.empty()) {
            return;
        }
    }
}

void Slot::Describe(engine::TypeInfo<Slot>& t) {
    t.Field("IsActiveSlot", &Slot::IsActiveSlot);
}
