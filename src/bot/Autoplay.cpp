/*
 * Plays the game through one simulated finger, stepped at the start of each frame. A step first
 * checks the rules and the watchdog, then picks a goal, turns it into a lift, a tap or a steer,
 * and feeds the finger to the input service. The first failure is kept, asks the world to quit and
 * ends all further steps. Finish comes after the run and compares the save only if nothing failed
 * before.
 */
#include "bot/Autoplay.h"

#include <cstdio>
#include <fstream>

#include <unistd.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/di/Injector.h"
#include "engine/input/InputService.h"
#include "framework/save/SaveSystemJson.h"
#include "items/TransportableStorage.h"
#include "tutorial/FTUEController.h"
#include "unlockables/BatBuilding.h"

namespace {

// The circle round the shop that opens its screen, with a margin: walks that are not to the shop go
// round it, as a player does who does not want the screen.
constexpr float kShopBerth = 3.2f;

// Resident memory of this process in kB, or -1 where /proc cannot tell.
long long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = -1;
    // The second number in statm is the resident size, counted in pages.
    if (!(statm >> pages >> resident)) {
        return -1;
    }
    // 5000 pages of 4096 bytes give 5000 * 4 = 20000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string Spot(glm::vec3 at) {
    char text[48];
    std::snprintf(text, sizeof text, "at (%.1f, %.1f)", at.x, at.z);
    return text;
}

glm::vec2 Ground(glm::vec3 v) {
    return {v.x, v.z};
}

// The way from `feet` to `target`, turned round a circle it would cross.
glm::vec2 RoundTheCircle(glm::vec2 feet, glm::vec2 target, glm::vec2 centre, float radius) {
    const glm::vec2 way = target - feet;
    // A target inside the circle is walked to straight, or it could never be reached; a way of
    // almost no length would make the division below blow up.
    if (glm::distance(target, centre) < radius || glm::dot(way, way) < 1e-6f) {
        return way;
    }
    // The clamp keeps the nearest point on the stretch between feet and target, so a circle behind
    // the feet or beyond the target turns nothing.
    const float along = glm::clamp(glm::dot(centre - feet, way) / glm::dot(way, way), 0.f, 1.f);
    if (glm::distance(feet + way * along, centre) >= radius) {
        return way;
    }
    const glm::vec2 out =
        glm::length(feet - centre) > 1e-3f ? glm::normalize(feet - centre) : glm::vec2(0.f, 1.f);
    // The tangent on the side nearer the target. With feet (-10, 0), target (10, 1) and the centre
    // at the origin, `out` is (-1, 0), the first tangent (0, -1) points away from the way (20, 1),
    // and (0, 1) is returned.
    glm::vec2 round(-out.y, out.x);
    if (glm::dot(round, way) < 0.f) {
        round = -round;
    }
    // Feet already inside also get a push outwards, as the tangent alone would not head away from
    // the centre.
    return glm::distance(feet, centre) < radius ? round + out : round;
}

}  // namespace

Autoplay::Autoplay(engine::World& world) : _world(world), _view(world), _plan(_view) {
    _world.Service<engine::InputService>();  // exists before the first touch is fed
    _world.AddSystem(*this, engine::FramePhase::FrameBegin, engine::InputService::kFeedOrder);
}

Autoplay::~Autoplay() {
    _world.RemoveSystem(*this);
}

void Autoplay::Step(engine::FramePhase phase) {
    if (phase != engine::FramePhase::FrameBegin || Failed()) {
        return;
    }
    const double now = _world.Clock().time;
    Check(now);
    // A new game scene (a level's reload) is a new joystick: the finger lifts and presses anew, as a
    // player's thumb does when the picture changes under it.
    engine::Scene* game = _view.Game();
    const bool sceneChanged = game != _scene;
    _scene = game;
    // Asked again because Check may have failed in this very frame; the finger is then lifted and
    // still fed below, before later steps return early.
    if (Failed() || sceneChanged) {
        _finger.Lift();
    } else {
        Decide();
        Act(now);
    }
    _finger.Feed(_world.Service<engine::InputService>(), _view.Screen());
}

void Autoplay::Finish() {
    auto* store = dynamic_cast<Ostravine::Lite::Utils::SaveSystemJson*>(
        _world.Service<engine::di::Injector>()
            .ProjectContainer()
            .TryResolve<Ostravine::Lite::Utils::ISaveSystem>());
    // A run that already failed skips this, so its first failure is not overwritten.
    if (store && !Failed()) {
        if (const std::string problem = BotInvariants::SavesReload(*store); !problem.empty()) {
            Fail(problem);
        }
    }
    engine::Log("bot: stopped " + Where() + (Failed() ? ", failed: " + _failure : ""));
}

std::string Autoplay::Where() const {
    const FTUEController* tutorial = _view.Tutorial();
    const BatBuilding* building = _view.Building();
    return "at level " + std::to_string(_view.LevelsCompleted() + 1) + ", lessons done " +
           std::to_string(_view.LessonsDone()) + " of " +
           std::to_string(tutorial ? tutorial->Items().size() : 0) + ", money " +
           std::to_string(_view.Money()) + ", bats " + std::to_string(building ? building->BatCount() : 0);
}

// ---- Each frame --------------------------------------------------------------------

void Autoplay::Check(double now) {
    // Comes before the loading test, so complaints end the run even while no game scene is there.
    if (const std::string complaints = _invariants.NoComplaints(); !complaints.empty()) {
        Fail(complaints);
        return;
    }
    if (!_view.Game() || !_view.Back()) {
        return;  // loading: nothing to hold the world to, and no progress to ask for
    }
    if (!_started) {
        _started = true;
        engine::Log("bot: playing " + Where());
    }
    // Both rules are evaluated before the loop starts, but only the first broken one is reported.
    for (const std::string& problem :
         {BotInvariants::MoneyIsBlood(_view), BotInvariants::OneStackPerItem(_view)}) {
        if (!problem.empty()) {
            Fail(problem);
            return;
        }
    }
    _watchdog.Note({_view.Money(), _view.UnlockedCount(), _view.LevelsCompleted(), _view.LessonsDone()}, now);
    if (_watchdog.Stalled(now)) {
        Fail("no progress for " + std::to_string(static_cast<int>(BotWatchdog::kPatience)) +
             " s of game clock");
        return;
    }
    ReportMinute(now);
}

void Autoplay::Decide() {
    BotGoal next = _plan.Next(_world.Clock().time);
    // Only the name decides whether a line is logged; a goal that keeps its name but moves its
    // target is still taken over below.
    if (next.name != _goal.name) {
        engine::Log("goal: " + next.name + (next.kind == BotGoal::Kind::Walk ? " " + Spot(next.target) : ""));
    }
    _goal = std::move(next);
}

void Autoplay::Act(double now) {
    switch (_goal.kind) {
        case BotGoal::Kind::Wait:
            _strideSince = -1.0;
            _finger.Lift();
            break;
        case BotGoal::Kind::Tap:
            _strideSince = -1.0;
            // _lastTap starts far in the past, so the first tap goes out at once. Later ones wait
            // out the gap with the finger lifted.
            if (now - _lastTap >= kTapGap) {
                _finger.Tap(_goal.tapAt);
                _lastTap = now;
            } else {
                _finger.Lift();
            }
            break;
        case BotGoal::Kind::Walk:
            Walk(now);
            break;
    }
}

void Autoplay::Walk(double now) {
    const glm::vec3 feet = _view.Feet();
    if (glm::distance(Ground(feet), Ground(_goal.target)) < _goal.within) {
        _strideSince = -1.0;
        _finger.Lift();
        return;
    }
    if (_strideSince < 0.0) {
        _strideFrom = feet;
        _strideSince = now;
    } else if (now - _strideSince >= kStrideSeconds) {
        // Compares where the stride began with where it ended, not the path between: 0.2 m gained
        // in a second counts as stuck. The side flips before use, so the first detour turns right
        // of the way, the next one left.
        if (glm::distance(Ground(feet), Ground(_strideFrom)) < kStrideMetres && now >= _detourUntil) {
            _detourUntil = now + kDetourSeconds;
            _detourSide = -_detourSide;
        }
        _strideFrom = feet;
        _strideSince = now;
    }
    _finger.Steer(Heading(_goal.target, now));
}

glm::vec2 Autoplay::Heading(glm::vec3 target, double now) {
    glm::vec2 way = Ground(target) - Ground(_view.Feet());
    if (const engine::Node* shop = _view.Find("Game/Shop")) {
        way = RoundTheCircle(Ground(_view.Feet()), Ground(target), Ground(shop->Position()), kShopBerth);
    }
    // A detour turns the way by a quarter, after any turn round the shop, so it also frees a walk
    // stuck there.
    if (now < _detourUntil) {
        way = glm::vec2(-way.y, way.x) * _detourSide;
    }
    return way;
}

void Autoplay::ReportMinute(double now) {
    // At 125 s this is minute 2. A clock that jumps over several minutes gets one line, for the
    // latest.
    const int minute = static_cast<int>(now / 60.0);
    if (minute <= _minutes) {
        return;
    }
    _minutes = minute;
    engine::Log("bot: minute " + std::to_string(minute) + " " + Where() + ", rss " +
                std::to_string(ResidentKilobytes()) + " kB");
}

void Autoplay::Fail(const std::string& problem) {
    // Setting this is what makes Failed() true, so `problem` must not be empty.
    _failure = problem;
    engine::LogError("bot: " + problem + "; the last goal: " + (_goal.name.empty() ? "none" : _goal.name) +
                     ", the vampire " + Spot(_view.Feet()));
    _world.RequestQuit();
}
