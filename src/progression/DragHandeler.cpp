/*
 * Lets an orb icon be dragged and announces its orb as added or removed. A drag out of an active
 * slot starts by removing the orb, then the icon follows the pointer, and at the end it goes back
 * to its place if its parent is still the one it started from. Under a new parent, OnEndDrag
 * announces nothing itself.
 */
#include "progression/DragHandeler.h"

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "progression/Slot.h"

void DragHandeler::Construct(GameManager&) {
    if (engine::Node* parent = GetNode().Parent()) {
        if (Slot* slot = parent->GetComponent<Slot>()) {
            _slot = slot;
            AddOrbData();
        }
    }
}

bool DragHandeler::IsInActiveSlot() const {
    return _slot && _slot->IsActiveSlot;
}

void DragHandeler::AddOrbData() {
    if (IsInActiveSlot()) {
        GameplayEvents::SendAddOrbItemAction(_orbData.Get());
    }
}

void DragHandeler::SetBlocksRaycasts(bool blocks) {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) {
        group = &GetNode().AddComponent<engine::CanvasGroup>();
    }
    group->blocksRaycasts = blocks;
}

void DragHandeler::OnBeginDrag(engine::PointerEventData& /*data*/) {
    itemBeingDragged = GetNode();
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        const engine::UiRect shown = rect->ScreenRect();
        // The pivot's screen point: a rect from (100, 200) of size 80 by 80 with a centred pivot
        // gives (140, 240).
        _startPosition = glm::vec3(shown.min + shown.size * rect->pivot, 0.f);
    }
    _startParent = GetNode().Parent();
    if (_startParent) {
        _startParent->SetAsLastSibling();
    }
    // Otherwise the icon under the pointer would hide the slot beneath it from the drop.
    SetBlocksRaycasts(false);
    if (IsInActiveSlot()) {
        GameplayEvents::SendRemoveOrbItemAction(_orbData.Get());
    }
}

void DragHandeler::OnDrag(engine::PointerEventData& data) {
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        rect->SetScreenPosition(data.position);
    }
}

void DragHandeler::OnEndDrag(engine::PointerEventData& /*data*/) {
    itemBeingDragged = nullptr;
    SetBlocksRaycasts(true);
    // The same parent means no slot took the icon; adding the orb again undoes the removal made in
    // OnBeginDrag.
    if (GetNode().Parent() == _startParent.Get()) {
        if (auto* rect = GetComponent<engine::RectTransform>()) {
            rect->SetScreenPosition(glm::vec2(_startPosition));
        }
        AddOrbData();
    }
}

void DragHandeler::Describe(engine::TypeInfo<DragHandeler>& t) {
    t.Field("_orbData", &DragHandeler::_orbData)
        .Operation("AddOrbData", &DragHandeler::AddOrbData)
        .Inject(&DragHandeler::Construct);
}
