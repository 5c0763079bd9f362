/*
 * Checks a running game against rules that must hold and answers with the first breach found as
 * text, or with an empty string. Three checks are static and work only on what they are handed;
 * the log check alone keeps state, the line count at its last call. A check whose subject has not
 * loaded yet counts as holding.
 */
#include "bot/BotInvariants.h"

#include <unordered_set>
#include <vector>

#include "bot/BotWorld.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "framework/save/SaveSystemJson.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

namespace {

long long Complaints() {
    return engine::LinesLogged(engine::LogLevel::Warning) + engine::LinesLogged(engine::LogLevel::Error);
}

bool Reserved(const std::string& key) {
    return key == Ostravine::Lite::Utils::SaveSystemJson::timeStampSaveKey ||
           key == Ostravine::Lite::Utils::SaveSystemJson::versionSaveKey;
}

}  // namespace

BotInvariants::BotInvariants() : _complaints(Complaints()) {}

std::string BotInvariants::MoneyIsBlood(const BotWorld& world) {
    const TransportableStorage* back = world.Back();
    const TransportableStorage* orb = world.OrbStack();
    const TransferTrigger* orbTrigger = world.OrbTrigger();
    if (!back || !world.Manager()) {
        return {};
    }
    const int onBack = back->Count();
    // An orb or trigger that is not found adds nothing to the sum.
    const int onOrb = orb ? orb->Count() : 0;
    const int flying = orbTrigger ? orbTrigger->QueuedDropFlights() : 0;
    // With 7 on the back, 3 on the pile and 2 in flight, the money must be 12.
    if (world.Money() == onBack + onOrb + flying) {
        return {};
    }
    return "money " + std::to_string(world.Money()) +
           " is not the blood there is: " + std::to_string(onBack) + " on the back, " +
           std::to_string(onOrb) + " on the orb's pile, " + std::to_string(flying) + " flying from it";
}

std::string BotInvariants::OneStackPerItem(const BotWorld& world) {
    std::unordered_set<const Transportable*> seen;
    for (const TransportableStorage* stack : world.Stacks()) {
        for (const engine::Ref<Transportable>& item : stack->StackedItems()) {
            // insert() answers false in `second` for an item already seen, so an item listed twice
            // in one stack trips this too. Empty slots are skipped.
            if (item && !seen.insert(item.Get()).second) {
                return "item " + item->GetNode().Path() + " is in two stacks, one of them " +
                       stack->GetNode().Path();
            }
        }
    }
    return {};
}

std::string BotInvariants::NoComplaints() {
    const long long now = Complaints();
    if (now == _complaints) {
        return {};
    }
    const long long added = now - _complaints;
    // Moving the baseline reports each line once: going from 5 to 7 answers 2 now, and the next
    // call holds if nothing more is logged.
    _complaints = now;
    return std::to_string(added) + " warning or error line" + (added == 1 ? " was" : "s were") + " logged";
}

std::string BotInvariants::SavesReload(Ostravine::Lite::Utils::SaveSystemJson& store) {
    store.WaitForWriter();
    const auto* held = store.Data();
    if (!held) {
        return {};
    }
    // A second store on the same file name, so the texts compared do not come from the first
    // store's memory.
    Ostravine::Lite::Utils::SaveSystemJson reread(store.Path().filename().string(),
                                                  Ostravine::Lite::Utils::UseHash::Yes);
    reread.HashInit();
    const auto* read = reread.Data();
    if (!read) {
        return "the save file " + store.Path().string() + " cannot be read back";
    }
    // The comparison runs one way: a key found only in the file passes.
    for (const auto& [key, text] : *held) {
        if (Reserved(key)) {
            continue;
        }
        const auto found = read->find(key);
        if (found == read->end()) {
            return "saved key \"" + key + "\" is not in the file";
        }
        if (found->second != text) {
            return "saved key \"" + key + "\" reads back as " + found->second + ", not " + text;
        }
    }
    return {};
}
