#pragma once

#include <glm/vec3.hpp>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "items/ItemType.h"

// One entry of the item catalogue, authored in the item database.
struct Item {
    ::ItemType ItemType = ::ItemType::BloodOrb;  ///< The kind this entry describes.
    bool CanBeSold = true;                       ///< Objects of this kind may be sunk into a sink.
    int Value = 0;                               ///< Worth of one item.
    engine::TemplateRef staticPrefab;            ///< Still model drawn by storage renderers.
    engine::TemplateRef dynamicPrefab;           ///< Model of moving items.
    glm::vec3 Size{0.f};                         ///< Bounding-box size of the still model.

    static void Describe(engine::TypeInfo<Item>& t) {
        t.Field("ItemType", &Item::ItemType)
            .Field("CanBeSold", &Item::CanBeSold)
            .Field("Value", &Item::Value)
            .Field("staticPrefab", &Item::staticPrefab)
            .Field("dynamicPrefab", &Item::dynamicPrefab)
            .Field("Size", &Item::Size);
    }
};
