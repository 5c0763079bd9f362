#pragma once

#include <glm/vec3.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "progression/OrbItemData.h"

class GameManager;
class Slot;

// A draggable orb icon of the slots screen. Sitting in an active slot switches its orb on: it says so
// when it is injected, when it lands in an active slot and when a drag that no slot took puts it back;
// lifting it out of an active slot switches the orb off.
class DragHandeler : public engine::LogicComponent,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    // The icon a finger is dragging now, or none. A scene that is unloaded mid-drag lets it go.
    static inline engine::Ref<engine::Node> itemBeingDragged;

    void Construct(GameManager& gameManager);  // announces the orb; the manager is not used by an icon
    void AddOrbData();                         // switches the orb on when the icon sits in an active slot

    void SetCurrentSlot(Slot* slot) { _slot = slot; }
    void SetOrbData(engine::AssetRef<OrbItemData> data) { _orbData = std::move(data); }
    const OrbItemData* OrbData() const { return _orbData.Get(); }

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    static void Describe(engine::TypeInfo<DragHandeler>& t);

private:
    bool IsInActiveSlot() const;
    void SetBlocksRaycasts(bool blocks);

    engine::AssetRef<OrbItemData> _orbData;
    glm::vec3 _startPosition{0.f};  // screen point of the icon's pivot when the drag began (z unused)
    engine::Ref<engine::Node> _startParent;
    engine::Event<> _OnDroppedEvent;  // for listeners of a drop; the icon's own moves do not raise it
    engine::Ref<Slot> _slot;
};
