#pragma once

#include <tuple>

// Tells a bot that plays on from one that is stuck: progress is a change in money, in what is
// unlocked, in the levels won or in the lessons done. Time is the game's clock, so a slow machine
// never trips it.
class BotWatchdog {
public:
    static constexpr double kPatience = 90.0;  // s of game clock without progress that end a run

    struct Progress {
        int money = 0;
        int unlocked = 0;
        int levels = 0;
        int lessons = 0;

        bool operator==(const Progress& other) const {
            return std::tie(money, unlocked, levels, lessons) ==
                   std::tie(other.money, other.unlocked, other.levels, other.lessons);
        }
    };

    void Note(const Progress& progress, double now);  // what the world shows at `now`
    bool Stalled(double now) const { return _since >= 0.0 && now - _since >= kPatience; }
    double StalledFor(double now) const { return _since >= 0.0 ? now - _since : 0.0; }

private:
    Progress _last;
    double _since = -1.0;  // when `_last` was first seen; < 0 before the first note
};
