#pragma once

#include <bitset>
#include <ostream>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/input/InputService.h"

namespace engine {

// Writes what a world's input service is fed, from whatever source (a window, a script, a player
// bot), as an input script in the text form `ParseInputScript` reads. Each event is timed by the
// frame whose touches it became part of, so that playing the script into a run whose frames are
// as long (every headless run at the same frame rate) builds the same touches in the same frames.
//
// The script names the screen the recording started on; positions fed after the screen changed
// size are scaled back to it. Events a script could not hold are left out, as the service ignores
// them anyway: a press of a finger already down, a move, lift or cancel of one that is not.
// Events fed after the last frame was built never reached the game and are not written.
class InputRecorder final : public InputFeedListener {
public:
    // Writes the screen line at once; the script's time 0 is the world's clock now.
    InputRecorder(World& world, std::ostream& out);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void InputFed(const FedInput& input) override;
    void FrameInputTaken() override;

private:
    bool Keeps(const FedInput& input);  // whether a script may hold it, noting fingers down and up
    void Write(double time, const FedInput& input);
    glm::vec2 OnRecordedScreen(glm::vec2 position) const;

    World& _world;
    std::ostream& _out;
    glm::ivec2 _screen;
    double _startTime;
    std::vector<FedInput> _pending;  // fed since the last frame was built
    std::bitset<InputService::kMaxTouches> _down;
};

}  // namespace engine
