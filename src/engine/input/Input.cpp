/*
 * Answers static touch, key and pointer queries by looking up the running world's InputService
 * anew on each call; nothing is cached here, so the answers follow whichever world is current.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

InputService* Current() {
    World* world = World::Current();
    return world ? &world->Service<InputService>() : nullptr;
}

}  // namespace

int Input::TouchCount() {
    const InputService* input = Current();
    return input ? input->TouchCount() : 0;
}

Touch Input::GetTouch(int index) {
    const InputService* input = Current();
    // A count or a key has a neutral answer when no world runs, but a touch has none, so this
    // throws the same type as a bad index does.
    if (!input) {
        throw std::out_of_range("GetTouch: no world is running, so there are no touches");
    }
    return input->GetTouch(index);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputService* input = Current();
    return input && input->GetKeyUp(key);
}

glm::vec2 Input::PointerPosition() {
    const InputService* input = Current();
    return input ? input->PointerPosition() : glm::vec2(0.f);
}

glm::vec2 Input::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

}  // namespace engine
