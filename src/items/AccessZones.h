#pragma once

#include "engine/core/Object.h"
#include "items/IItemExtractor.h"
#include "items/IItemReceiver.h"
#include "items/ZoneBase.h"

// Binds, once before the first frame, the counted storage of `overrideStorage` when set, else the one
// on the zone's own object.
IItemStorage* ZoneStorageOf(const engine::Node& own, const engine::Ref<engine::Node>& overrideStorage);

// A zone the carrier drops items into.
class DropZone : public ZoneBase, public ItemReceiver {
public:
    void Start() override;

    static void Describe(engine::TypeInfo<DropZone>& t);

private:
    engine::Ref<engine::Node> overrideStorage;
};

// A zone the carrier takes items from.
class PickUpZone : public ZoneBase, public ItemExtractor {
public:
    void Start() override;

    static void Describe(engine::TypeInfo<PickUpZone>& t);

private:
    engine::Ref<engine::Node> overrideStorage;
};
