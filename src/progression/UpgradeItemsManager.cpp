/*
 * Pairs the shop's entries with its widgets by position and pushes current prices and stats into
 * them. Refresh does that work: activation, start, money changes, tab switches, resets and the
 * callback handed to the widgets all lead to it. It does nothing until Construct has supplied both
 * managers. The tabs are three pairs of page and image, and OpenTab turns one pair on and the
 * others off.
 */
#include "progression/UpgradeItemsManager.h"

#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "progression/StatManager.h"

// The callback is made before the subscription because a money change runs Refresh, which hands
// `_refresh` to the widgets. It captures this object by pointer, so it must not run once the
// manager is destroyed.
void UpgradeItemsManager::Construct(GameManager& gameManager, StatManager& statManager) {
    _gameManager = &gameManager;
    _statManager = &statManager;
    _refresh = [this] { Refresh(); };
    gameManager.OnMoneyChanged.Subscribe(this, &UpgradeItemsManager::OnMoneyChanged);
}

void UpgradeItemsManager::Refresh() {
    GameManager* manager = _gameManager.Get();
    StatManager* stats = _statManager.Get();
    if (!manager || !stats) {
        return;
    }
    // A named empty list keeps both branches of the conditional lvalues, so the reference binds
    // without copying the database's entries. With no database, the loop at the end hides the
    // widgets.
    const std::vector<UIItemData> noEntries;
    const std::vector<UIItemData>& entries = upgradeItemDataBase ? upgradeItemDataBase->Items : noEntries;
    for (std::size_t i = 0; i < entries.size() && i < upgrades.size(); ++i) {
        UIItem* widget = upgrades[i].Get();
        if (!widget) {
            continue;
        }
        // The services go in before the record: an UpgradeItem asks its stat manager during
        // UpdateItem whether another tier can be bought.
        widget->SetGameManager(manager);
        widget->SetStatManager(stats);
        // The figure is the stat of the id the widget shows, which UpdateItem gives it: a widget's
        // first refresh would otherwise show the figure of no stat.
        widget->UpdateItem(entries[i], _refresh);
        widget->OnStatsChanged();
    }
    // Widgets past the last entry go off: with 3 entries and 5 widgets, those at index 3 and 4.
    // Refresh never switches a widget back on. With more entries than widgets, the surplus entries
    // are not shown.
    for (std::size_t i = entries.size(); i < upgrades.size(); ++i) {
        if (UIItem* widget = upgrades[i].Get()) {
            widget->GetNode().SetActive(false);
        }
    }
}

// ---- Tabs --------------------------------------------------------------------------

void UpgradeItemsManager::OpenVampireSettings() {
    OpenTab(_vampireSettingScreen.Get(), _playerSettings.Get());
}

void UpgradeItemsManager::OpenBats() {
    OpenTab(_batsScreen.Get(), _batsSettings.Get());
}

void UpgradeItemsManager::OpenBuilding() {
    OpenTab(_buildingSettingScreen.Get(), _buildingSettings.Get());
}

// The open page and tab are found by comparing pointers. If the requested page is unset, it
// matches only unset references, which ShowPage skips, so the pages that are set all close.
void UpgradeItemsManager::OpenTab(engine::Node* page, engine::Image* tab) {
    Refresh();
    for (const engine::Ref<engine::Node>* each :
         {&_vampireSettingScreen, &_batsScreen, &_buildingSettingScreen}) {
        ShowPage(*each, each->Get() == page);
    }
    for (const engine::Ref<engine::Image>* each : {&_playerSettings, &_batsSettings, &_buildingSettings}) {
        ShowTab(*each, each->Get() == tab);
    }
}

void UpgradeItemsManager::ShowPage(const engine::Ref<engine::Node>& page, bool shown) {
    if (engine::Node* node = page.Get()) {
        node->SetActive(shown);
    }
}

void UpgradeItemsManager::ShowTab(const engine::Ref<engine::Image>& tab, bool open) {
    if (engine::Image* image = tab.Get()) {
        image->sprite = open ? _light : _dark;
    }
}

void UpgradeItemsManager::CloseButton() {
    GameplayEvents::SendCloseShopEvent();
}

void UpgradeItemsManager::Reset() {
    StatManager* stats = _statManager.Get();
    if (!stats) {
        return;
    }
    // A copy of the ids: each reset announces a change, and listeners may refresh the widgets.
    std::vector<std::string> ids;
    for (const engine::Ref<UIItem>& widget : upgrades) {
        if (widget && widget->CanReset) {
            ids.push_back(widget->ID());
        }
    }
    for (const std::string& id : ids) {
        stats->ResetStat(id);
    }
    Refresh();  // the prices of the first tiers again
}

// ---- Callbacks ---------------------------------------------------------------------

void UpgradeItemsManager::OnActivate() {
    // Stat changes are not subscribed to here, so each opening reads the figures afresh.
    Refresh();
}

void UpgradeItemsManager::Start() {
    Refresh();
}

// Ends the subscription made in Construct, which lasts across deactivation. The game manager may
// already be gone, hence the check.
void UpgradeItemsManager::OnDestroy() {
    if (GameManager* manager = _gameManager.Get()) {
        manager->OnMoneyChanged.Unsubscribe(this, &UpgradeItemsManager::OnMoneyChanged);
    }
}

// The two managers are not fields; they arrive through Construct.
void UpgradeItemsManager::Describe(engine::TypeInfo<UpgradeItemsManager>& t) {
    t.Field("upgrades", &UpgradeItemsManager::upgrades)
        .Field("upgradeItemDataBase", &UpgradeItemsManager::upgradeItemDataBase)
        .Field("_vampireSettingScreen", &UpgradeItemsManager::_vampireSettingScreen)
        .Field("_batsScreen", &UpgradeItemsManager::_batsScreen)
        .Field("_buildingSettingScreen", &UpgradeItemsManager::_buildingSettingScreen)
        .Field("_closeButton", &UpgradeItemsManager::_closeButton)
        .Field("_light", &UpgradeItemsManager::_light)
        .Field("_dark", &UpgradeItemsManager::_dark)
        .Field("_playerSettings", &UpgradeItemsManager::_playerSettings)
        .Field("_batsSettings", &UpgradeItemsManager::_batsSettings)
        .Field("_buildingSettings", &UpgradeItemsManager::_buildingSettings)
        .Operation("OpenVampireSettings", &UpgradeItemsManager::OpenVampireSettings)
        .Operation("OpenBats", &UpgradeItemsManager::OpenBats)
        .Operation("OpenBuilding", &UpgradeItemsManager::OpenBuilding)
        .Operation("CloseButton", &UpgradeItemsManager::CloseButton)
        .Operation("Reset", &UpgradeItemsManager::Reset)
        .Inject(&UpgradeItemsManager::Construct);
}
