#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace engine {
class Image;
class Text;
}  // namespace engine

// The portrait the shop shows from a level on.
struct CharacterLevelShopData {
    std::int32_t Index = 0;      ///< The level.
    std::string CharacterImage;  ///< Resource path of the portrait's sprite.

    static void Describe(engine::TypeInfo<CharacterLevelShopData>& t);
};

// The character level: every upgrade bought fills the level bar by a fixed step, and a full bar raises
// the level, which changes the shop's portrait and, through the level event, the vampire's skin.
// Level and bar survive a restart.
class CharacterLevelManager : public engine::LogicComponent {
public:
    static constexpr const char* CURRENT_LEVEL_INDEX = "current_level_index";
    static constexpr const char* CURRENT_UPGRADE_VALUE = "current_upgrade_value";
    static constexpr float _targetValue = 1.f;  // a full bar
    static constexpr float kDefaultMultiplier = 0.25f;

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    int CurrentLevel() const { return _currentLevel; }
    float CurrentValue() const { return _currentValue; }
    float Multiplier() const { return _multiplier; }
    const std::vector<CharacterLevelShopData>& Portraits() const { return _characterLevelShopDatabase; }

    void UpdateBar();  // one upgrade's worth of progress
    void UpgradeLevel();
    void UpdateCharacterImage(int level);

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<CharacterLevelManager>& t);

private:
    void LoadLevel();
    void LoadValue();
    void CheckMultiplier();
    void DrawBar();
    void SaveValue();

    float _multiplier = kDefaultMultiplier;
    engine::Ref<engine::Image> _healthBarImage;
    engine::Ref<engine::Image> _characterImage;
    engine::Ref<engine::Text> _levelText;
    std::vector<CharacterLevelShopData> _characterLevelShopDatabase;
    std::int32_t _currentLevel = 1;
    float _currentValue = 0.f;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
};
