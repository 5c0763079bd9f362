#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

enum class ZoneType : std::int32_t { Pickup = 0, Drop = 1, Upgrade = 2, Auto = 3 };

inline void Describe(engine::EnumInfo<ZoneType>& e) {
    e.Value("Pickup", ZoneType::Pickup)
        .Value("Drop", ZoneType::Drop)
        .Value("Upgrade", ZoneType::Upgrade)
        .Value("Auto", ZoneType::Auto);
}

// A place in the level that holds counted items or gives access to them. Its trigger volume tells it
// when something stands inside.
class ZoneBase : public engine::LogicComponent {
public:
    ZoneType zoneType = ZoneType::Pickup;
    bool playerInZone = false;

    virtual void OnEnter(engine::Collider& other);
    virtual void OnExit(engine::Collider& other);

    void OnContactEnter(engine::Collider&, engine::Collider& other) override { OnEnter(other); }
    void OnContactExit(engine::Collider&, engine::Collider& other) override { OnExit(other); }

    static void Describe(engine::TypeInfo<ZoneBase>& t);
};
