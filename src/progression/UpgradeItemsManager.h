#pragma once

#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "progression/UIItem.h"
#include "progression/UpgradeItemDataBase.h"

namespace engine {
class Button;
class Image;
class Node;
}  // namespace engine
class GameManager;
class StatManager;

// The shop screen: hands each entry widget its record of the shop's database and refreshes them all
// on every money change, purchase and opening, and switches the vampire, bats and buildings tabs.
class UpgradeItemsManager : public engine::LogicComponent {
public:
    void Construct(GameManager& gameManager, StatManager& statManager);

    void Refresh();  // nothing before injection
    void OpenVampireSettings();
    void OpenBats();
    void OpenBuilding();
    void CloseButton();
    void Reset();  // every entry marked CanReset back to tier 0

    void OnActivate() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<UpgradeItemsManager>& t);

private:
    void OnMoneyChanged(int) { Refresh(); }
    void OpenTab(engine::Node* page, engine::Image* tab);
    void ShowPage(const engine::Ref<engine::Node>& page, bool shown);
    void ShowTab(const engine::Ref<engine::Image>& tab, bool open);

    std::vector<engine::Ref<UIItem>> upgrades;
    engine::AssetRef<UpgradeItemDataBase> upgradeItemDataBase;
    engine::Ref<engine::Node> _vampireSettingScreen;
    engine::Ref<engine::Node> _batsScreen;
    engine::Ref<engine::Node> _buildingSettingScreen;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<StatManager> _statManager;
    std::string _light;  // the open tab's sprite
    std::string _dark;   // the closed tabs' sprite
    engine::Ref<engine::Image> _playerSettings;
    engine::Ref<engine::Image> _batsSettings;
    engine::Ref<engine::Image> _buildingSettings;
    UIItem::Callback _refresh;  // made once: every widget is handed this same one at every refresh
};
