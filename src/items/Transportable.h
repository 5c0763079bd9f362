#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "items/Item.h"

// Bounding-box size of the first active mesh renderer among `root` and its children, (1, 1, 1)
// without one. The engine's meshes are one unit across in their own space, so the box is the
// renderer's world scale.
glm::vec3 MeasureModelSize(const engine::Node& root);

// A physical item object: it sits in a TransportableStorage or flies between two of them. The
// storage holding it only references it; the object belongs to the scene.
class Transportable : public engine::LogicComponent {
public:
    bool CanBeSold() const { return _sellable; }
    const Item& ItemData() const { return _itemData; }
    float Height() const { return _height; }
    const glm::vec3& Size() const { return _size; }
    ::ItemType GetItemType() const { return _itemData.ItemType; }
    engine::Node* Sticker() const { return _sticker.Get(); }

    // Size and height from the model (an authoring step: content stores the result). The height is
    // the size's y; a zero stored size is measured first.
    void Measure();
    void SetItem(const Item& item);                              // also takes the entry's sellable flag
    void SetSellable(bool canBeSold) { _sellable = canBeSold; }  // this object only, until SetItem

    static void Describe(engine::TypeInfo<Transportable>& t) {
        t.Field("Sticker", &Transportable::_sticker)
            .Field("_height", &Transportable::_height)
            .Field("_size", &Transportable::_size)
            .Field("_itemData", &Transportable::_itemData)
            .Field("_sellable", &Transportable::_sellable);
    }

private:
    friend struct engine::ContentAccess;

    engine::Ref<engine::Node> _sticker;  ///< Marker object on the model.
    float _height = -1.f;                ///< Height of the model, for stacking.
    glm::vec3 _size{0.f};                ///< Bounding-box size of the model.
    // A copy of the catalogue entry: entries are a few fields that never change during play, and a
    // copy cannot dangle when the database asset is reloaded.
    Item _itemData;
    bool _sellable = false;
};
