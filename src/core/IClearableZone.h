#pragma once

#include "engine/core/Event.h"

// An enemy spawn zone as the battle-over check sees it. A zone that has just been cleared raises
// `OnZoneCleared` while it is still registered with the game manager and only then leaves the list:
// leaving first would take its notice, and so the last battle-over check, with it.
class IClearableZone {
public:
    virtual ~IClearableZone() = default;
    virtual engine::Event<>& OnZoneCleared() = 0;
    virtual bool IsZoneClear() const = 0;  // every enemy of the zone is dead
};
