#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "bot/BotFinger.h"
#include "bot/BotGoal.h"
#include "bot/BotInvariants.h"
#include "bot/BotPlan.h"
#include "bot/BotWatchdog.h"
#include "bot/BotWorld.h"
#include "engine/core/World.h"

// The game's own player (`nightfarm --autoplay`): every frame, before the frame's touches are
// built, it reads the world, decides what it is after and moves its one finger for it, through the
// same input service a real finger feeds. It logs each new goal ("goal: pay CryptGate (3 of 3)"),
// checks the rules of a sound game as it plays, and ends the run with an error when a rule breaks or
// when nothing has moved on for the watchdog's patience. Lives shorter than its world.
class Autoplay final : public engine::FrameSystem {
public:
    explicit Autoplay(engine::World& world);
    ~Autoplay() override;
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    void Step(engine::FramePhase phase) override;
    // Once the run is over and its world has quit (every save on the disk): checks that the save
    // file reads back as the game holds it and logs where the run stopped.
    void Finish();

    bool Failed() const { return !_failure.empty(); }
    const std::string& Failure() const { return _failure; }  // "" while all is well
    const BotGoal& Goal() const { return _goal; }
    const BotWorld& View() const { return _view; }
    std::string Where() const;  // level, lesson, money and bats, for a log line

    static constexpr double kTapGap = 0.3;         // s between two taps, as a finger needs
    static constexpr double kStrideSeconds = 1.0;  // how often a walk is checked for getting on
    static constexpr float kStrideMetres = 0.3f;   // less than this in a stride is stuck
    static constexpr double kDetourSeconds = 0.6;  // a stuck walk turns aside this long

private:
    void Check(double now);
    void Decide();
    void Act(double now);
    void Walk(double now);
    void ReportMinute(double now);
    void Fail(const std::string& problem);
    glm::vec2 Heading(glm::vec3 target, double now);  // on the screen: x right (+x), y up (+z)

    engine::World& _world;
    BotWorld _view;
    BotPlan _plan;
    BotFinger _finger;
    BotWatchdog _watchdog;
    BotInvariants _invariants;
    BotGoal _goal;
    std::string _failure;
    double _lastTap = -1e9;
    int _minutes = 0;                 // game minutes reported so far
    bool _started = false;            // the first frame with the game scene was logged
    engine::Scene* _scene = nullptr;  // the game scene of the last frame, only compared
    glm::vec3 _strideFrom{0.f};
    double _strideSince = -1.0;  // < 0: no walk under way
    double _detourUntil = -1.0;
    float _detourSide = 1.f;
};
