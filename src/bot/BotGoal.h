#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// One decision of the bot: what it is after (the log's words) and what its finger does for it.
struct BotGoal {
    enum class Kind { Wait, Walk, Tap };

    Kind kind = Kind::Wait;  ///< Wait: the finger lifts; Walk: steer there; Tap: one tap.
    std::string name;        ///< What the bot is after, as the log says it ("pay CryptGate (3 of 3)").
    glm::vec3 target{0.f};   ///< Walk: the spot on the ground.
    float within = 0.5f;     ///< Walk: metres from the spot that count as there. [Limit: > 0]
    glm::vec2 tapAt{0.f};    ///< Tap: pixels of the screen, from the bottom left.

    static BotGoal Wait(std::string name) { return {Kind::Wait, std::move(name)}; }
    static BotGoal Walk(std::string name, glm::vec3 target, float within) {
        return {Kind::Walk, std::move(name), target, within};
    }
    static BotGoal Tap(std::string name, glm::vec2 at) { return {Kind::Tap, std::move(name), {}, 0.f, at}; }
};
