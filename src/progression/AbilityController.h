#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class AbilityAction;
class Orb;
class OrbItemData;
class Projectile;
namespace Ostravine::Lite::Utils {
class ISaveSystem;
}

// The vampire's orbs: all it carries, and those the slots screen switched on, which are the ones its
// attack fires. The active list is not saved: the icons rebuild it from where they sit in the scene
// each time it loads, announcing themselves while they are injected.
class AbilityController : public engine::LogicComponent {
public:
    static constexpr const char* ID = "skill_index";

    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem);

    // Handlers of the slots' announcements: the last carried orb of the item's type is switched on
    // (once) or off.
    void AddItem(const OrbItemData* item);
    void RemoveItem(const OrbItemData* item);
    void Shoot();   // one active orb, picked uniformly at random, fires; none active: nothing
    void AddOrb();  // one more on the skill counter, saved at once

    void SetOrbs(std::vector<engine::Ref<Orb>> orbs) { _orbs = std::move(orbs); }
    const std::vector<engine::Ref<Orb>>& ActiveOrbs() const { return _activeOrbs; }
    std::int32_t SkillIndex() const { return _skillIndex; }

    void Start() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<AbilityController>& t);

private:
    Orb* LastCarried(const OrbItemData& item) const;

    std::vector<engine::Ref<Orb>> _orbs;
    std::vector<engine::Ref<Orb>> _activeOrbs;  // in the order they were switched on
    // Held for abilities beyond the orbs; nothing reads them yet (the orbs' pools hold their rounds).
    std::vector<engine::Ref<Projectile>> _projectiles;
    std::vector<engine::Ref<AbilityAction>> _activeAbilities;
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    std::int32_t _skillIndex = 1;
    std::unordered_map<const Orb*, engine::Ref<Projectile>> _dict;
};
