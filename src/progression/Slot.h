#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

// A place on the slots screen that takes one dragged orb icon. An active slot switches on the orb of
// the icon it holds.
class Slot : public engine::Component, public engine::IDropHandler {
public:
    bool IsActiveSlot = false;

    engine::Node* item() const;  // the icon it holds: its first child, or none

    // Takes the icon this pointer drags, unless the slot holds one already.
    void OnDrop(engine::PointerEventData& data) override;

    static void Describe(engine::TypeInfo<Slot>& t);

private:
    void NotifyHasChanged();
};
