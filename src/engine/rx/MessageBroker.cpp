/*
 * Finds the current world's message broker, or one shared fallback when there is no world.
 */
#include "engine/rx/MessageBroker.h"

namespace engine::rx {

MessageBroker& MessageBroker::Default() {
    if (World* world = World::Current()) {
        return world->Service<MessageBroker>();
    }
    static MessageBroker detached;
    return detached;
}

}  // namespace engine::rx
