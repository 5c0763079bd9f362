#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "bot/BotGoal.h"
#include "bot/BotWorld.h"

class CharacterBehaviour;
struct ShopWish;
class Cow;
class FTUEBaseItem;
class TransportableStorage;
class UnlockableSinkObject;

// What the bot is after, decided afresh from the world every frame: the start screen's button, the
// tutorial's lesson of the moment, then the round of a level: blood at the base, upgrades at the
// shop, bats at their building, and the arena's fight and exit. The plan names places only through
// the scene; how much blood each thing takes it reads from the thing.
class BotPlan {
public:
    explicit BotPlan(const BotWorld& world) : _world(world) {}

    BotGoal Next(double now);  // `now`: seconds of game clock

private:
    // ---- Screens -------------------------------------------------------------------
    BotGoal AtTheShop(double now);
    BotGoal Away(double now);

    // ---- The tutorial --------------------------------------------------------------
    BotGoal Lesson(const FTUEBaseItem& lesson);
    BotGoal HomeFromTheYard();
    BotGoal DrinkFrom(glm::vec3 near, const std::string& what);
    BotGoal Hatch();
    BotGoal CallTheBats(glm::vec3 near);
    BotGoal TakeFromTheOrb();
    BotGoal Shopping();

    // ---- A level's round -----------------------------------------------------------
    BotGoal InTheArena();
    BotGoal AtTheBase(double now);
    BotGoal Fight(const std::vector<CharacterBehaviour*>& foes);
    BotGoal Pay(UnlockableSinkObject& sink);
    BotGoal Gather(const std::string& reason);
    BotGoal ToTheArena();

    // ---- Reading -------------------------------------------------------------------
    UnlockableSinkObject* NextSink() const;  // the first visible sink still locked
    int Carried() const;
    bool BackFull() const;
    bool CanHatch() const;
    const ShopWish* Affordable() const;  // the first upgrade wanted that the money buys
    Cow* LiveCowNear(glm::vec3 spot, bool avoidFresh) const;
    bool Spared(const Cow& cow) const;  // kept fresh for the lesson that calls the bats

    const BotWorld& _world;
    double _leftShopAt = -1e9;  // when the bot last closed the shop's screen
    double _baseSince = -1.0;   // when the present stay at the base began; < 0 while away
    bool _shopDone = false;     // nothing more to buy on this visit
};
