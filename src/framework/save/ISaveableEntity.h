#pragma once

#include "engine/core/Event.h"

namespace Ostravine::Lite::Utils {

// A component whose state an `EntitySaver<T>` on the same node keeps in the save store, without the
// component knowing the store. It raises `OnSave` whenever its state changed.
template <class T>
class ISaveableEntity {
public:
    virtual ~ISaveableEntity() = default;

    virtual engine::Event<>& OnSave() = 0;   // the saver adds its handler here while it is active
    virtual void SetEntity(T entity) = 0;    // apply a loaded state
    virtual T GetEntity() const = 0;         // the current state
    virtual T GetEntityDefault() const = 0;  // the state of a new game
};

}  // namespace Ostravine::Lite::Utils
