#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// A game controller that exists only inside SDL, for tests of what the game makes a controller do.
// It starts SDL's controller support, is plugged in when made and unplugged when it goes, and notes
// every rumble its motors are asked for. One at a time.
class VirtualGamepad {
public:
    struct Rumble {
        std::uint16_t low;   ///< The low-frequency motor's strength.
        std::uint16_t high;  ///< The high-frequency motor's strength.
    };

    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool IsPlugged() const { return _deviceIndex >= 0; }
    const std::string& Error() const { return _error; }  // why it is not plugged in

    void DeliverEvents();  // hands SDL's device announcements to `Gamepads`, as a window's pump does
    const std::vector<Rumble>& Rumbles() const { return _rumbles; }

private:
    int _deviceIndex = -1;
    bool _started = false;
    std::string _error;
    std::vector<Rumble> _rumbles;
};

}  // namespace engine::testing
