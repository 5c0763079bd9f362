#pragma once

#include <cstdint>

union SDL_Event;

namespace engine {

// The game controllers plugged into the machine, opened as SDL announces them so that the game can
// rumble them. A windowed run hears of them through its window's event pump; a headless run never
// starts SDL's controller support, so none is ever open there.
class Gamepads {
public:
    // ---- Devices ---------------------------------------------------------------------
    static void Handle(const SDL_Event& event);  // opens an added controller, closes a removed one
    static int OpenCount();
    static void CloseAll();

    // ---- Rumble ----------------------------------------------------------------------
    // Rumbles every open controller with both motors at `strength` (0 = still, 65535 = full) for
    // `milliseconds`, replacing a rumble under way; gives how many controllers took it.
    static int Rumble(std::uint16_t strength, std::uint32_t milliseconds);
    static void StopRumble();
};

}  // namespace engine
