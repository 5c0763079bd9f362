#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "tutorial/FTUEState.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class FTUEBaseItem;

// The scene's registry of tutorial steps: gives each step its saved state when it registers and
// saves the whole map under "SavedFTUEStates" whenever a step that was not done yet changes, so that
// a restarted game resumes at the first step not done.
class FTUESaveSystem : public engine::LogicComponent {
public:
    static constexpr const char* savedItemsID = "SavedFTUEStates";
    static constexpr const char* DUPLICATE_LOG = "<color=red> FTUE Item already exists </color>";

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    void AddFTUE(FTUEBaseItem& step);
    bool FTUEExists(const std::string& id) const;
    bool IsFTUECompleted(const std::string& id) const;
    FTUEBaseItem* GetFTUE(const std::string& id) const;  // warns and gives null when unknown
    std::vector<FTUEBaseItem*> RegisteredSteps() const;  // in id order
    const std::map<std::string, FTUEState>& SavedStates() const { return savedFtueITems; }

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<FTUESaveSystem>& t);

private:
    struct Watch {
        engine::Ref<FTUEBaseItem> step;
        engine::EventHandle handle;
    };

    void LoadSavedStates();
    bool CheckId(const FTUEBaseItem& step) const;  // false for a duplicate, which must not register
    void Follow(FTUEBaseItem& step);               // saves its later changes
    void SaveState(const FTUEBaseItem& step);

    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;  // project scope: outlives the scene
    std::map<std::string, engine::Ref<FTUEBaseItem>> ftueItems;
    std::map<std::string, FTUEState> savedFtueITems;
    std::vector<Watch> _watches;  // the state subscriptions, left again when the registry goes
};
