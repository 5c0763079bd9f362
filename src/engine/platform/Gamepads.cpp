/*
 * Keeps one list of open SDL controller handles in step with SDL's device events and runs their
 * motors. Handle feeds the list; OpenCount, Rumble and CloseAll work on what is in it. CloseAll
 * must run while SDL's controller support is still started, as it does when a window goes down.
 */
#include "engine/platform/Gamepads.h"

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The game thread alone opens, rumbles and closes them, so a plain list does.
std::vector<SDL_GameController*>& OpenControllers() {
    static std::vector<SDL_GameController*> controllers;
    return controllers;
}

void OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        LogWarning(std::string("A game controller was plugged in but cannot be opened: ") + SDL_GetError());
        return;
    }
    std::vector<SDL_GameController*>& open = OpenControllers();
    // SDL announces the controllers present at start and may announce one of them again.
    if (std::find(open.begin(), open.end(), controller) != open.end()) {
        // Opening an open controller again gives the same pointer with one more reference. This
        // close returns only that extra one, so the listed handle stays usable.
        SDL_GameControllerClose(controller);
        return;
    }
    open.push_back(controller);
    const char* name = SDL_GameControllerName(controller);
    Log(std::string("Game controller opened: ") + (name ? name : "unnamed"));
}

void CloseController(SDL_JoystickID instance) {
    std::erase_if(OpenControllers(), [instance](SDL_GameController* controller) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != instance) {
            return false;
        }
        SDL_GameControllerClose(controller);
        return true;
    });
}

}  // namespace

// `which` is a device index in an added event but an instance id in a removed one, so the two
// cannot be swapped.
void Gamepads::Handle(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        OpenController(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        CloseController(event.cdevice.which);
    }
}

int Gamepads::OpenCount() {
    return static_cast<int>(OpenControllers().size());
}

void Gamepads::CloseAll() {
    for (SDL_GameController* controller : OpenControllers()) {
        SDL_GameControllerClose(controller);
    }
    // The pointers are dead after the loop; left in the list, the next Rumble would use them.
    OpenControllers().clear();
}

int Gamepads::Rumble(std::uint16_t strength, std::uint32_t milliseconds) {
    int took = 0;
    for (SDL_GameController* controller : OpenControllers()) {
        // SDL gives 0 on success, so of two controllers, one without motors, the result is 1.
        took += SDL_GameControllerRumble(controller, strength, strength, milliseconds) == 0 ? 1 : 0;
    }
    return took;
}

void Gamepads::StopRumble() {
    Rumble(0, 0);
}

}  // namespace engine
