/*
 * Turns the state of the world into one goal per call, by a chain of checks in which the first
 * that applies wins: loading, open screens, a dead vampire, leaving the shop, the tutorial, then
 * the arena or the base. A branch ends in a walk, a tap or a wait, and a wait also serves when a
 * needed place is not there. The tutorial and the base round share the errands of paying,
 * hatching, shopping and gathering. What carries over between calls is two times: when the shop
 * was last open and when the stay at the base began.
 */
#include "bot/BotPlan.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "characters/CharacterBehaviour.h"
#include "characters/Cow.h"
#include "items/TransportableStorage.h"
#include "level/LevelEndTrigger.h"
#include "progression/StatManager.h"
#include "tutorial/CowBloodGranted.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FtueBatProduce.h"
#include "tutorial/FtueBattle.h"
#include "tutorial/FtueGoToOrb.h"
#include "tutorial/FtueIntro.h"
#include "tutorial/FtuePortalUnlocked.h"
#include "tutorial/FtueShop.h"
#include "tutorial/FtueStep2.h"
#include "tutorial/FtueStep3.h"
#include "tutorial/FtueStep4.h"
#include "tutorial/FtueStep5.h"
#include "tutorial/FtueStep6.h"
#include "tutorial/FtueUnlockPortal.h"
#include "unlockables/BatBuilding.h"
#include "unlockables/UnlockableSinkObject.h"

// An upgrade the bot buys when it can, in the order it wants them: the fight first, then room on the
// back, then the bats.
struct ShopWish {
    const char* stat;   // the stat the entry raises
    const char* page;   // the shop screen's page that lists it
    const char* tab;    // the tab that shows that page
    const char* entry;  // the entry's widget on its page
};

namespace {

// Affordable() takes the first row that the money covers, so a row's place is its priority: with
// both in reach, damage is bought ahead of bat_speed.
constexpr ShopWish kWishes[] = {
    {"damage", "VampirePage", "VampireTab", "Damage"},
    {"player_capacity", "VampirePage", "VampireTab", "Capacity"},
    {"bat_attack", "BatsPage", "BatsTab", "BatAttack"},
    {"bat_capacity", "BatsPage", "BatsTab", "BatCapacity"},
    {"player_speed", "VampirePage", "VampireTab", "Speed"},
    {"bat_speed", "BatsPage", "BatsTab", "BatSpeed"},
};
constexpr const char* kShopScreen = "Game/UI/ShopScreen/";
constexpr double kShopLeaveSeconds = 3.0;            // after closing the shop the bot walks out of its circle
constexpr float kShopCircle = 4.f;                   // m from the shop that count as still in it
constexpr double kBaseStay = 45.0;                   // s of gathering at the base before the next fight
constexpr float kFightReach = 1.8f;                  // m from a foe the vampire stands to bite
constexpr float kDrinkReach = 1.5f;                  // m from a cow the vampire stands to drink
constexpr glm::vec3 kOffTheLanding{5.f, 0.f, -1.f};  // from the way home's landing, out of its reach

std::string Fraction(int done, int of) {
    return std::to_string(done) + " of " + std::to_string(of);
}

// Distance along the ground: x and z count and height does not, so a target whose node sits above
// or below the feet is not judged farther away for it.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

}  // namespace

BotGoal BotPlan::Next(double now) {
    // Back() is read from the vampire's own node, so past this check Feet() is a real place and
    // not the origin it answers with when there is no vampire.
    if (!_world.Game() || !_world.Back()) {
        return BotGoal::Wait("the game scene to load");
    }
    if (_world.Shown("Game/UI/StartScreen")) {
        const auto button = _world.WidgetCenter("Game/UI/StartScreen/PlayButton");
        return button ? BotGoal::Tap("tap to play", *button) : BotGoal::Wait("the start screen's button");
    }
    if (_world.Shown("Game/UI/ShopScreen")) {
        return AtTheShop(now);
    }
    if (!_world.VampireAlive()) {
        return BotGoal::Wait("the vampire to rise");
    }
    // With the shop last seen open at 100.0, the bot walks off until 103.0, or until Away() finds
    // it outside the circle. The check stands ahead of the tutorial and the level's round, which
    // could otherwise hand out another goal while the bot is still in the circle.
    if (now - _leftShopAt < kShopLeaveSeconds) {
        return Away(now);
    }
    if (!_world.TutorialDone()) {
        const FTUEBaseItem* lesson = _world.CurrentLesson();
        return lesson ? Lesson(*lesson) : BotGoal::Wait("the next lesson");
    }
    if (_world.InArena()) {
        // Marks the stay at the base as over, so the next call of AtTheBase() starts a new count.
        _baseSince = -1.0;
        return InTheArena();
    }
    return AtTheBase(now);
}

// ---- Screens -----------------------------------------------------------------------

BotGoal BotPlan::AtTheShop(double now) {
    // Set on each call while the shop is shown, so the time to leave counts from the last frame it
    // was open, whichever way it closed.
    _leftShopAt = now;
    // Asked anew on each call, so money spent by one tap is already missing when the next choice
    // is made. Once nothing is in reach, the shop is closed.
    const ShopWish* wish = Affordable();
    if (!wish) {
        const auto close = _world.WidgetCenter(std::string(kShopScreen) + "Close");
        return close ? BotGoal::Tap("close the shop", *close) : BotGoal::Wait("the shop's close button");
    }
    // One tap per call: the tab first, and the entry's button only once its page is shown.
    if (!_world.Shown(std::string(kShopScreen) + wish->page)) {
        const auto tab = _world.WidgetCenter(std::string(kShopScreen) + wish->tab);
        return tab ? BotGoal::Tap(std::string("open the shop's ") + wish->tab, *tab)
                   : BotGoal::Wait("the shop's tabs");
    }
    const auto buy = _world.WidgetCenter(std::string(kShopScreen) + wish->page + "/" + wish->entry + "/Buy");
    return buy ? BotGoal::Tap(std::string("buy ") + wish->stat, *buy) : BotGoal::Wait("the shop's entries");
}

BotGoal BotPlan::Away(double) {
    const engine::Node* shop = _world.Find("Game/Shop");
    const glm::vec3 feet = _world.Feet();
    if (!shop || Flat(feet, shop->Position()) > kShopCircle) {
        // Ends the leaving early: with the time this far back, Next() passes on to the other goals
        // from its next call.
        _leftShopAt = -1e9;
        return BotGoal::Wait("the shop left behind");
    }
    glm::vec3 away = feet - shop->Position();
    away.y = 0.f;
    // Almost on the shop's centre there is no usable direction to normalize, so +z is taken
    // instead.
    away = glm::length(away) > 0.1f ? glm::normalize(away) : glm::vec3(0.f, 0.f, 1.f);
    // Aims 4.5 m out and accepts 0.3 m short of that, so stopping at 4.2 m is still past the 4 m
    // circle.
    return BotGoal::Walk("leave the shop", shop->Position() + away * (kShopCircle + 0.5f), 0.3f);
}

// ---- The tutorial ------------------------------------------------------------------

BotGoal BotPlan::Lesson(const FTUEBaseItem& lesson) {
    // The lesson's own position: it picks the cow nearest to it, or is the landing to step off.
    const glm::vec3 spot = lesson.GetNode().Position();
    // Tested ahead of the state check below, so the bot still walks home or off the landing when
    // this lesson already reads UnLocked.
    if (dynamic_cast<const FtuePortalUnlocked*>(&lesson)) {
        if (_world.InYard()) {
            return HomeFromTheYard();
        }
        return BotGoal::Walk("step off the way home's landing", spot + kOffTheLanding, 0.5f);
    }
    // UnLocked is how a finished lesson reads, the same state LessonsDone() counts, so there is
    // nothing left to do for it.
    if (lesson.FTUEState() == FTUEState::UnLocked) {
        return BotGoal::Wait("the next lesson");
    }
    if (dynamic_cast<const FtueIntro*>(&lesson)) {
        const auto foes = _world.YardFoes();
        return foes.empty() ? BotGoal::Wait("the yard's villagers") : Fight(foes);
    }
    if (dynamic_cast<const CowBloodGranted*>(&lesson)) {
        return DrinkFrom(spot, "the lesson's cow");
    }
    if (dynamic_cast<const FtueStep5*>(&lesson)) {
        UnlockableSinkObject* sink = NextSink();
        // The back is filled before the sink is paid. Without a sink to pay, the drinking goes on.
        return BackFull() && sink ? Pay(*sink) : DrinkFrom(spot, "the lesson's cow");
    }
    if (dynamic_cast<const FtueStep2*>(&lesson) || dynamic_cast<const FtueStep6*>(&lesson)) {
        UnlockableSinkObject* sink = NextSink();
        return sink ? Pay(*sink) : BotGoal::Wait("the lesson's sink");
    }
    if (dynamic_cast<const FtueBatProduce*>(&lesson)) {
        return Hatch();
    }
    if (dynamic_cast<const FtueStep3*>(&lesson)) {
        return CallTheBats(spot);
    }
    if (dynamic_cast<const FtueGoToOrb*>(&lesson)) {
        return TakeFromTheOrb();
    }
    if (dynamic_cast<const FtueShop*>(&lesson)) {
        return Shopping();
    }
    if (dynamic_cast<const FtueUnlockPortal*>(&lesson) || dynamic_cast<const FtueBattle*>(&lesson)) {
        return _world.InArena() ? InTheArena() : ToTheArena();
    }
    return BotGoal::Wait("the lesson " + lesson.GetID());
}

BotGoal BotPlan::HomeFromTheYard() {
    const engine::Node* portal = _world.Find("Game/Tutorial/Yard/Portal");
    // The portal's node can exist before it is active, so its presence alone does not start the
    // walk.
    if (!portal || !portal->IsActiveInTree()) {
        return BotGoal::Wait("the way home to open");
    }
    return BotGoal::Walk("take the portal home", portal->Position(), 0.2f);
}

BotGoal BotPlan::DrinkFrom(glm::vec3 near, const std::string& what) {
    // No cow is spared here: the lesson itself points at this one, even if Gather() would leave it
    // alone.
    Cow* cow = LiveCowNear(near, false);
    if (!cow) {
        return BotGoal::Wait("a cow to grow back (" + what + ")");
    }
    return BotGoal::Walk("drink from " + cow->GetNode().Name(), cow->GetNode().Position(), kDrinkReach);
}

BotGoal BotPlan::Hatch() {
    const BatBuilding* building = _world.Building();
    // While the building is not active, the next locked sink is paid instead.
    if (!building || !building->GetNode().IsActiveInTree()) {
        UnlockableSinkObject* sink = NextSink();
        return sink ? Pay(*sink) : BotGoal::Wait("the bat building");
    }
    // CanHatch() wants the whole missing part of the price on the back, so the walk to the pad
    // starts with enough to finish a bat.
    if (!CanHatch()) {
        return Gather("blood for a bat");
    }
    const engine::Node* pad = _world.Find("Game/BatBuilding/Building/DeliveryTrigger");
    const int paid = building->DeliveredTowardsNextBat();
    return BotGoal::Walk("hatch a bat (" + Fraction(paid, building->BatPrice()) + ")",
                         pad ? pad->Position() : building->GetNode().Position(), 0.4f);
}

BotGoal BotPlan::CallTheBats(glm::vec3 near) {
    Cow* cow = LiveCowNear(near, false);
    if (!cow) {
        return BotGoal::Wait("a fresh cow");
    }
    return BotGoal::Walk("bite " + cow->GetNode().Name() + " to call the bats", cow->GetNode().Position(),
                         kDrinkReach);
}

BotGoal BotPlan::TakeFromTheOrb() {
    // A full back has no room for the orb's blood, so it is spent first: on a bat if one can be
    // hatched, else at the shop.
    if (BackFull()) {
        if (CanHatch()) {
            return Hatch();
        }
        return Affordable() ? Shopping() : BotGoal::Wait("room on the back");
    }
    const engine::Node* zone = _world.Find("Game/BloodOrb/PickUpZone");
    return zone ? BotGoal::Walk("take the orb's blood", zone->Position(), 0.5f) : BotGoal::Wait("the orb");
}

BotGoal BotPlan::Shopping() {
    const engine::Node* shop = _world.Find("Game/Shop");
    if (!shop) {
        return BotGoal::Wait("the shop");
    }
    // The walk starts only when some upgrade is within the money. Once the shop's screen shows,
    // Next() hands over to AtTheShop().
    if (!Affordable()) {
        return Gather("blood for the shop");
    }
    return BotGoal::Walk("buy upgrades at the shop", shop->Position(), 1.5f);
}

// ---- A level's round ---------------------------------------------------------------

BotGoal BotPlan::InTheArena() {
    const auto foes = _world.ArenaFoes();
    if (!foes.empty()) {
        return Fight(foes);
    }
    // Drops are looked at only after the last foe has fallen. A full back leaves them lying and
    // goes straight for the exit.
    if (!BackFull()) {
        const glm::vec3 feet = _world.Feet();
        float best = std::numeric_limits<float>::max();
        std::optional<glm::vec3> nearest;
        for (const glm::vec3& drop : _world.LyingDrops()) {
            // Drops south of the edge are skipped, since walking to one would lead the bot out of
            // the arena.
            if (drop.z > BotWorld::kArenaSouth && Flat(drop, feet) < best) {
                best = Flat(drop, feet);
                nearest = drop;
            }
        }
        if (nearest) {
            return BotGoal::Walk("take the fallen's blood", *nearest, 0.3f);
        }
    }
    const LevelEndTrigger* exit = _world.LevelEnd();
    if (!exit || !exit->IsOpen()) {
        return BotGoal::Wait("the level's exit to open");
    }
    return BotGoal::Walk("step onto the level's exit", exit->GetNode().Position(), 0.5f);
}

BotGoal BotPlan::AtTheBase(double now) {
    // Negative means that no stay is being counted, so only the first call of a stay sets the
    // time.
    if (_baseSince < 0.0) {
        _baseSince = now;
    }
    // Spending comes before gathering: sinks, then upgrades, then bats. A sink returns at once, so
    // while one is visible and locked, nothing below is reached and the limit on the stay does not
    // apply.
    if (UnlockableSinkObject* sink = NextSink()) {
        return Pay(*sink);
    }
    if (Affordable()) {
        return Shopping();
    }
    if (CanHatch()) {
        return Hatch();
    }
    // A stay begun at 100 s gathers until 145 s at most; a full back ends the gathering sooner.
    if (!BackFull() && now - _baseSince < kBaseStay) {
        BotGoal gather = Gather("blood to spend");
        // A Wait means there is no blood to fetch, so the bot goes on to the arena instead of
        // standing idle.
        if (gather.kind != BotGoal::Kind::Wait) {
            return gather;
        }
    }
    return ToTheArena();
}

// `foes` must not be empty, as the nearest one is dereferenced; both callers check that first. The
// foe is chosen again on each call, so the goal follows it as it moves and can switch to a nearer
// one.
BotGoal BotPlan::Fight(const std::vector<CharacterBehaviour*>& foes) {
    const glm::vec3 feet = _world.Feet();
    const auto nearest = std::min_element(foes.begin(), foes.end(), [feet](auto* a, auto* b) {
        return Flat(a->GetNode().Position(), feet) < Flat(b->GetNode().Position(), feet);
    });
    return BotGoal::Walk("fight " + (*nearest)->GetNode().Name(), (*nearest)->GetNode().Position(),
                         kFightReach);
}

BotGoal BotPlan::Pay(UnlockableSinkObject& sink) {
    const std::string name = sink.GetNode().Name();
    // With 5 still owed, 3 on the back sends the bot for more and 5 sends it to pay. A full back
    // pays even when it falls short, as a large price takes several trips.
    if (Carried() < sink.RemainingResources() && !BackFull()) {
        BotGoal gather = Gather("blood for " + name);
        // When no blood can be found, what is carried goes in as a part payment; only an empty
        // back waits.
        if (gather.kind != BotGoal::Kind::Wait || Carried() == 0) {
            return gather;
        }
    }
    // The total is put together from both parts: 4 collected and 6 remaining read as "4 of 10".
    return BotGoal::Walk(
        "pay " + name + " (" +
            Fraction(sink.CollectedResources(), sink.CollectedResources() + sink.RemainingResources()) + ")",
        sink.GetNode().Position(), 1.f);
}

BotGoal BotPlan::Gather(const std::string& reason) {
    const glm::vec3 feet = _world.Feet();
    // Stays a Wait unless something is found, which is what Pay() and AtTheBase() test for.
    BotGoal best = BotGoal::Wait("blood to appear (" + reason + ")");
    float bestDistance = std::numeric_limits<float>::max();
    const auto consider = [&](const std::string& what, glm::vec3 at, float within) {
        const float distance = Flat(at, feet);
        // Strictly nearer, so on a tie the one considered first stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = BotGoal::Walk(what + " (" + reason + ")", at, within);
        }
    };
    for (const glm::vec3& drop : _world.LyingDrops()) {
        // Keeps to the base's own ground, so that an errand there does not lead into the yard or
        // the arena.
        if (drop.z < BotWorld::kArenaSouth && drop.z > BotWorld::kYardNorth) {
            consider("take blood from the ground", drop, 0.3f);
        }
    }
    const TransportableStorage* orb = _world.OrbStack();
    if (orb && orb->Count() > 0 && orb->GetNode().IsActiveInTree()) {
        consider("take the orb's blood", orb->GetNode().Position(), 0.5f);
    }
    for (const TransportableStorage* pile : _world.CowPiles()) {
        if (pile->Count() > 0 && pile->GetNode().IsActiveInTree()) {
            consider("take the spilt blood by " + pile->GetNode().Parent()->Name(),
                     pile->GetNode().Position(), 0.5f);
        }
    }
    // A live cow is the last resort: it is bitten only when no blood waits on the ground, at the
    // orb or in a pile, however far off that blood lies.
    if (best.kind == BotGoal::Kind::Wait) {
        if (Cow* cow = LiveCowNear(feet, true)) {
            consider("drink from " + cow->GetNode().Name(), cow->GetNode().Position(), kDrinkReach);
        }
    }
    return best;
}

BotGoal BotPlan::ToTheArena() {
    const engine::Node* gate = _world.Find("Game/Base/BaseGate");
    return gate ? BotGoal::Walk("go through the base gate to the arena", gate->Position(), 0.3f)
                : BotGoal::Wait("the base gate");
}

// ---- Reading -----------------------------------------------------------------------

UnlockableSinkObject* BotPlan::NextSink() const {
    const engine::Node* sinks = _world.Find("Game/Sinks");
    if (!sinks) {
        return nullptr;
    }
    // The children's order in the scene decides which sink is paid first.
    for (std::size_t i = 0; i < sinks->ChildCount(); ++i) {
        auto* sink = sinks->ChildAt(i).GetComponent<UnlockableSinkObject>();
        if (sink && sink->GetNode().IsActiveInTree() && sink->CurrentState() == UnlockableState::Locked) {
            return sink;
        }
    }
    return nullptr;
}

int BotPlan::Carried() const {
    const TransportableStorage* back = _world.Back();
    return back ? back->Count() : 0;
}

bool BotPlan::BackFull() const {
    const TransportableStorage* back = _world.Back();
    return back && back->IsFull();
}

bool BotPlan::CanHatch() const {
    const BatBuilding* building = _world.Building();
    // At a price of 10 with 7 delivered, 3 on the back are enough.
    return building && building->GetNode().IsActiveInTree() && !building->BatCapacityIsFull() &&
           Carried() >= building->BatPrice() - building->DeliveredTowardsNextBat();
}

const ShopWish* BotPlan::Affordable() const {
    const StatManager* stats = _world.Get<StatManager>("Game/Managers");
    if (!stats) {
        return nullptr;
    }
    for (const ShopWish& wish : kWishes) {
        const int cost = stats->GetUpgradeCost(wish.stat);
        // A cost of zero or less is passed over, even if the stat reads as one that can be raised.
        if (stats->CanUpgradeStat(wish.stat) && cost > 0 && cost <= _world.Money()) {
            // The table lasts as long as the program, so the pointer stays valid after the return.
            return &wish;
        }
    }
    return nullptr;
}

Cow* BotPlan::LiveCowNear(glm::vec3 spot, bool avoidFresh) const {
    Cow* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Cow* cow : _world.Cows()) {
        // Spared() is asked last and only on request, as it runs a search over the cows of its
        // own.
        if (!cow->IsAlive() || cow->CurrentState() != Cow::CowState::IDLE || (avoidFresh && Spared(*cow))) {
            continue;
        }
        const float distance = Flat(cow->GetNode().Position(), spot);
        if (distance < best) {
            best = distance;
            nearest = cow;
        }
    }
    return nearest;
}

// A cow bitten for the first time calls the bats once; the lesson that teaches the call waits for a
// call, so the cow it points at is left alone until that lesson is done.
bool BotPlan::Spared(const Cow& cow) const {
    const FTUEController* tutorial = _world.Tutorial();
    if (!tutorial || tutorial->TutorialCompleted()) {
        return false;
    }
    for (const engine::Ref<FTUEBaseItem>& step : tutorial->Items()) {
        if (step && dynamic_cast<const FtueStep3*>(step.Get()) && step->FTUEState() != FTUEState::UnLocked) {
            const glm::vec3 spot = step->GetNode().Position();
            // Must pass false: with true, this search would call Spared() again for each idle cow
            // and never end.
            const Cow* nearest = LiveCowNear(spot, false);
            return nearest == &cow;
        }
    }
    return false;
}
