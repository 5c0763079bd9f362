/*
 * Keeps the carried orbs, the active ones among them and a saved skill counter. Add and remove
 * events bring an item whose orb type is matched against these lists, and Shoot draws from the
 * active one. Construct loads the counter, and AddOrb raises it and writes it back. Start prepares
 * the pools of the carried orbs, so SetOrbs has to come before it for its orbs to be included.
 */
#include "progression/AbilityController.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "framework/save/ISaveSystem.h"
#include "progression/Orb.h"
#include "progression/OrbItemData.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

void AbilityController::Construct(ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    const std::string* text = saveSystem.GetValueText(ID);
    // The false argument turns off exceptions: malformed text gives a discarded value, which fails
    // the integer test and ends in the warning.
    const nlohmann::json saved = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // Compared as 64-bit before narrowing, so a saved 3000000000 is refused instead of being cut
    // down to some other number.
    if (text && saved.is_number_integer() && saved.get<std::int64_t>() >= INT32_MIN &&
        saved.get<std::int64_t>() <= INT32_MAX) {
        _skillIndex = saved.get<std::int32_t>();
    } else if (text) {
        engine::LogWarning("AbilityController on node '" + GetNode().Path() + "': saved \"" + ID + "\" is " +
                           *text + ", not a whole number; the default 1 is used");
    }
}

void AbilityController::Start() {
    // The test reads i before the decrement, so the unsigned index runs from the last entry to 0
    // and stops without wrapping.
    for (std::size_t i = _orbs.size(); i-- > 0;) {
        if (Orb* orb = _orbs[i].Get()) {
            orb->InitPool(GetNode());
        } else {
            engine::LogError("AbilityController on node '" + GetNode().Path() + "': field _orbs, entry " +
                             std::to_string(i) + " names no orb; it is left out");
        }
    }
}

void AbilityController::OnActivate() {
    GameplayEvents::AddOrbItemAction.Subscribe(this, &AbilityController::AddItem);
    GameplayEvents::RemoveOrbItemAction.Subscribe(this, &AbilityController::RemoveItem);
}

void AbilityController::OnDeactivate() {
    GameplayEvents::AddOrbItemAction.Unsubscribe(this, &AbilityController::AddItem);
    GameplayEvents::RemoveOrbItemAction.Unsubscribe(this, &AbilityController::RemoveItem);
}

Orb* AbilityController::LastCarried(const OrbItemData& item) const {
    for (auto orb = _orbs.rbegin(); orb != _orbs.rend(); ++orb) {
        if (*orb && (*orb)->OrbType() == item.orbType) {
            return orb->Get();
        }
    }
    return nullptr;
}

void AbilityController::AddItem(const OrbItemData* item) {
    Orb* orb = item ? LastCarried(*item) : nullptr;
    // A repeated announcement of an orb already active adds nothing, so it gets no extra weight in
    // the random draw.
    if (orb && std::find(_activeOrbs.begin(), _activeOrbs.end(), orb) == _activeOrbs.end()) {
        _activeOrbs.emplace_back(orb);
    }
}

void AbilityController::RemoveItem(const OrbItemData* item) {
    if (!item) {
        return;
    }
    for (auto orb = _activeOrbs.rbegin(); orb != _activeOrbs.rend(); ++orb) {
        if (*orb && (*orb)->OrbType() == item->orbType) {
            // A reverse iterator's base() lies one past its element, hence the step first. Erasing
            // invalidates the iterator, so the loop has to end here.
            _activeOrbs.erase(std::next(orb).base());
            return;
        }
    }
}

void AbilityController::Shoot() {
    if (_activeOrbs.empty()) {
        return;
    }
    // The result is used as an index, so the upper bound has to be exclusive: three active orbs
    // allow 0, 1 or 2.
    const int picked = engine::Random::Range(0, static_cast<int>(_activeOrbs.size()));
    // If the picked orb no longer exists, this call fires nothing; there is no second draw.
    if (Orb* orb = _activeOrbs[static_cast<std::size_t>(picked)].Get()) {
        orb->Shoot();
    }
}

void AbilityController::AddOrb() {
    // The counter stays at the maximum, since signed overflow is undefined; the save below still
    // happens.
    if (_skillIndex < INT32_MAX) {
        ++_skillIndex;
    }
    if (_saveSystem) {
        _saveSystem->SetValue(ID, _skillIndex, SaveMode::Force);
    }
}

void AbilityController::Describe(engine::TypeInfo<AbilityController>& t) {
    t.Field("_orbs", &AbilityController::_orbs)
        .Operation("Shoot", &AbilityController::Shoot)
        .Operation("AddOrb", &AbilityController::AddOrb)
        .Inject(&AbilityController::Construct);
}
