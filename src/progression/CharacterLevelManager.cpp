/*
 * Counts bought upgrades into a bar and full bars into character levels, keeping both in the save.
 * Construct restores and draws them; while the component is active, each upgrade event runs
 * UpdateBar, which adds one step and passes a full bar on to UpgradeLevel. UpdateCharacterImage
 * then swaps the portrait and announces the level if the list has an entry for it. The fill is
 * written at every step, so a restart resumes a half-filled bar.
 */
#include "progression/CharacterLevelManager.h"

#include <cmath>
#include <limits>

#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/save/ISaveSystem.h"

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SaveMode;

void CharacterLevelShopData::Describe(engine::TypeInfo<CharacterLevelShopData>& t) {
    t.Field("Index", &CharacterLevelShopData::Index)
        .Field("CharacterImage", &CharacterLevelShopData::CharacterImage);
}

void CharacterLevelManager::Construct(ISaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    CheckMultiplier();
    LoadLevel();
    LoadValue();
    DrawBar();
    UpdateCharacterImage(_currentLevel);
    // Sent here in any case, because UpdateCharacterImage stays silent for a level without an
    // entry; for a level that has one, listeners are told twice.
    GameplayEvents::SendCharacterLevelUpdateAction(_currentLevel);
}

// ---- Loading -----------------------------------------------------------------------

void CharacterLevelManager::CheckMultiplier() {
    // A step of 0 would never fill the bar, a negative one would drain it, and NaN would make the
    // test for a full bar fail for good.
    if (std::isfinite(_multiplier) && _multiplier > 0.f) {
        return;
    }
    engine::LogError("CharacterLevelManager on " + GetNode().Path() +
                     ": _multiplier must be a number above 0, not " + std::to_string(_multiplier) +
                     "; the bar fills by " + std::to_string(kDefaultMultiplier) + " per upgrade");
    _multiplier = kDefaultMultiplier;
}

void CharacterLevelManager::LoadLevel() {
    // A save without the key gives 1 and passes quietly; 0 or -3 is replaced by 1 and written
    // back, so the warning does not return at the next start.
    _currentLevel = _saveSystem->GetValue<std::int32_t>(CURRENT_LEVEL_INDEX, 1);
    if (_currentLevel >= 1) {
        return;
    }
    engine::LogWarning(std::string("CharacterLevelManager: the saved \"") + CURRENT_LEVEL_INDEX + "\" " +
                       std::to_string(_currentLevel) + " is below the first level; it starts at 1");
    _currentLevel = 1;
    _saveSystem->SetValue(CURRENT_LEVEL_INDEX, _currentLevel, SaveMode::Force);
}

void CharacterLevelManager::LoadValue() {
    // A text that is no number reads as NaN here, so that it is reported like any other bad fill.
    _currentValue =
        _saveSystem->GetValue<float>(CURRENT_UPGRADE_VALUE, std::numeric_limits<float>::quiet_NaN());
    // A new save has no fill and starts at 0 without a warning; only a key that is there but
    // unreadable or out of range gets one.
    if (!_saveSystem->HasKey(CURRENT_UPGRADE_VALUE)) {
        _currentValue = 0.f;
        return;
    }
    if (std::isfinite(_currentValue) && _currentValue >= 0.f && _currentValue < _targetValue) {
        return;
    }
    const std::string* saved = _saveSystem->GetValueText(CURRENT_UPGRADE_VALUE);
    engine::LogWarning(std::string("CharacterLevelManager: the saved \"") + CURRENT_UPGRADE_VALUE + "\" " +
                       (saved ? *saved : std::string("?")) +
                       " is not a fill from 0 up to below 1; the bar starts empty");
    _currentValue = 0.f;
    SaveValue();
}

// ---- The bar -----------------------------------------------------------------------

void CharacterLevelManager::UpdateBar() {
    // With the default step of 0.25 the fourth upgrade reaches 1 and raises the level. With 0.4
    // the fills are 0.4, 0.8 and 1.2, and the 0.2 above is dropped.
    _currentValue += _multiplier;
    SaveValue();
    DrawBar();
    if (_currentValue >= _targetValue) {
        _currentValue = 0.f;  // what went past a full bar is not carried into the next level
        SaveValue();
        // Called after the fill is emptied, since it draws the bar again along with the new level.
        UpgradeLevel();
    }
}

void CharacterLevelManager::UpgradeLevel() {
    // A save near the integer limit stays at the top level rather than wrap to a negative one.
    if (_currentLevel < std::numeric_limits<std::int32_t>::max()) {
        ++_currentLevel;
    }
    if (_saveSystem) {
        _saveSystem->SetValue(CURRENT_LEVEL_INDEX, _currentLevel, SaveMode::Force);
    }
    DrawBar();
    UpdateCharacterImage(_currentLevel);
}

// The first entry whose Index equals the level wins. Without one, no event is sent and the
// portrait stays as it was.
void CharacterLevelManager::UpdateCharacterImage(int level) {
    for (const CharacterLevelShopData& entry : _characterLevelShopDatabase) {
        if (entry.Index != level) {
            continue;
        }
        GameplayEvents::SendCharacterLevelUpdateAction(level);
        if (engine::Image* portrait = _characterImage.Get()) {
            portrait->sprite = entry.CharacterImage;
        }
        return;
    }
}

void CharacterLevelManager::DrawBar() {
    if (engine::Image* bar = _healthBarImage.Get()) {
        bar->SetFillAmount(_currentValue * 100.f / _targetValue / 100.f);
    }
    if (engine::Text* label = _levelText.Get()) {
        label->SetText("LV " + std::to_string(_currentLevel));
    }
}

void CharacterLevelManager::SaveValue() {
    // Before Construct there is no save system; the bar can still move, but nothing is written.
    if (_saveSystem) {
        _saveSystem->SetValue(CURRENT_UPGRADE_VALUE, _currentValue, SaveMode::Force);
    }
}

// ---- Callbacks ---------------------------------------------------------------------

void CharacterLevelManager::OnActivate() {
    GameplayEvents::UpgradeAction.Subscribe(this, &CharacterLevelManager::UpdateBar);
}

void CharacterLevelManager::OnDeactivate() {
    GameplayEvents::UpgradeAction.Unsubscribe(this, &CharacterLevelManager::UpdateBar);
}

void CharacterLevelManager::Describe(engine::TypeInfo<CharacterLevelManager>& t) {
    t.Field("_multiplier", &CharacterLevelManager::_multiplier)
        .Field("_healthBarImage", &CharacterLevelManager::_healthBarImage)
        .Field("_characterImage", &CharacterLevelManager::_characterImage)
        .Field("_levelText", &CharacterLevelManager::_levelText)
        .Field("_characterLevelShopDatabase", &CharacterLevelManager::_characterLevelShopDatabase)
        .Inject(&CharacterLevelManager::Construct);
}
