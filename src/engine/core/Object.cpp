/*
 * Gives each object a rising id and a shared flag its destructor clears.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : _alive(std::make_shared<bool>(true)), _instanceId(g_nextInstanceId++) {}

Object::~Object() {
    *_alive = false;
}

}  // namespace engine
