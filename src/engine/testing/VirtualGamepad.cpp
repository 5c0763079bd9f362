/*
 * Plugs a virtual controller into SDL and records the rumble asked of it. The constructor
 * registers `NoteRumble` with `_rumbles` as its user data, so requests land in the vector that
 * `Rumbles` returns. SDL's device announcements wait in its queue until `DeliverEvents` passes
 * them to `Gamepads`: the destructor calls it, the constructor leaves that to the test.
 */
#include "engine/testing/VirtualGamepad.h"

#include <SDL.h>

#include "engine/platform/Gamepads.h"

namespace engine::testing {

namespace {

int NoteRumble(void* gamepad, Uint16 low, Uint16 high) {
    auto& rumbles = *static_cast<std::vector<VirtualGamepad::Rumble>*>(gamepad);
    rumbles.push_back({low, high});
    // Zero tells SDL that the rumble succeeded.
    return 0;
}

}  // namespace

VirtualGamepad::VirtualGamepad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        _error = std::string("no controller support: ") + SDL_GetError();
        return;
    }
    _started = true;
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Test pad";
    description.userdata = &_rumbles;
    description.Rumble = NoteRumble;
    _deviceIndex = SDL_JoystickAttachVirtualEx(&description);
    if (_deviceIndex < 0) {
        _error = std::string("no virtual controller: ") + SDL_GetError();
    }
}

VirtualGamepad::~VirtualGamepad() {
    if (_deviceIndex >= 0) {
        SDL_JoystickDetachVirtual(_deviceIndex);
        // Runs before the subsystem is shut down, while the removal is still in SDL's queue.
        DeliverEvents();
    }
    if (_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void VirtualGamepad::DeliverEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    // Takes out device announcements only; other events stay queued.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED) >
           0) {
        Gamepads::Handle(event);
    }
}

}  // namespace engine::testing
