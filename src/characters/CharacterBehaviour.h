#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "characters/CharacterSettings.h"
#include "characters/ICharacterStats.h"
#include "characters/IDamageable.h"
#include "engine/content/AssetRef.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine
class HealthSystem;

// Which side a character fights on.
enum class TeamType : std::int32_t { PlayerTeam = 0, EnemyTeam = 1 };
// What a character is as a target for the other side: secondary ones are preferred.
enum class TargetType : std::int32_t { Primary = 0, Secondary = 1 };

inline void Describe(engine::EnumInfo<TeamType>& e) {
    e.Value("PlayerTeam", TeamType::PlayerTeam).Value("EnemyTeam", TeamType::EnemyTeam);
}
inline void Describe(engine::EnumInfo<TargetType>& e) {
    e.Value("Primary", TargetType::Primary).Value("Secondary", TargetType::Secondary);
}

// What every fighting character shares: its side and target kind, its stats and health, the enemies its
// detection volume has met, the one it goes for, the periodic attack and its death. Characters learn of
// each other only through contacts: each carries a trigger volume, and each body carries the tag
// "unit". The derived characters decide, through their state machines, when to call all this.
//
// A character whose settings are missing or refused stays passive: it neither fights nor takes
// health, and the content loader has said which file, node and field were at fault.
class CharacterBehaviour : public engine::LogicComponent, public ICharacterStats, public IDamageable {
public:
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* COLOR_SHADED = "_ColorDim";
    static constexpr const char* UNIT_TAG = "unit";
    static constexpr float MIN_ATTACK_RANGE = 4.1f;  // m, the reach of a hit
    static constexpr float kSightDistance = 1000.f;  // m a sight ray looks for a body

    using Function = std::function<void()>;
    using EnemyList = std::vector<engine::Ref<CharacterBehaviour>>;

    // ---- Stats (of the settings; 0 without them) -----------------------------------
    float MovementSpeed() const override;
    float AttackRange() const override;
    float RotateSpeed() const override;
    std::int32_t MaxHp() const override;
    float ChaseRange() const override;
    void Damage(float damage) override;  // truncated toward zero: 2.9 deals 2, -1.5 deals -1
    virtual std::int32_t BonusDamage() const { return 0; }

    // ---- Accessors -----------------------------------------------------------------
    ::TargetType TargetType() const { return _targetType; }
    ::TeamType TeamType() const { return _teamType; }
    engine::MeshRenderer* Renderer() const { return _skinnedRenderer.Get(); }
    bool IsAlive() const { return _isAlive; }
    void SetIsAlive(bool alive) { _isAlive = alive; }
    CharacterBehaviour* CurrentTarget() const { return _currentTarget.Get(); }
    void SetCurrentTarget(CharacterBehaviour* target) { _currentTarget = target; }
    bool AddBonusDamage() const { return _addBonusDamage; }
    HealthSystem* Health() const { return _healthSystem.Get(); }
    const CharacterSettings* Settings() const { return _settings.Get(); }
    bool IsPassive() const { return !_settings || !_healthSystem; }
    std::size_t SecondaryEnemyCount() const { return _secondaryEnemies.size(); }
    std::size_t PrimaryEnemyCount() const { return _primaryEnemies.size(); }
    const EnemyList& SecondaryEnemies() const { return _secondaryEnemies; }
    const EnemyList& PrimaryEnemies() const { return _primaryEnemies; }

    // What the editor assigns.
    void SetUp(const engine::AssetRef<CharacterSettings>& settings, HealthSystem& healthSystem,
               ::TeamType team, ::TargetType target);
    void SetSightLayers(engine::LayerMask enemyLayer, engine::LayerMask wallLayer);
    void SetLooks(engine::MeshRenderer& skin, const engine::AssetRef<engine::Material>& deadMaterial);

    // ---- Fighting ------------------------------------------------------------------
    virtual void TakeDamage(int damage);
    virtual void Kill();  // only while alive: later kill events change nothing
    void FindEnemyTarget();
    bool IsEnemyInRange() const;
    bool IsOutOfSight() const;
    bool IsPrimaryTarget() const;
    // Walls count only between the two: a wall behind the target does not hide it.
    bool IsParticipantInLineOfSight(const CharacterBehaviour& target) const;
    void RemoveTargetFromList();
    void AttackCurrentTarget();
    void AttackEventListener() { AttackCurrentTarget(); }  // for animation events
    engine::Sequence Co_Attack();
    engine::Sequence Co_Attack(Function func);
    // Starts the attack loop (hit action: `func`, or a melee hit) unless one runs; death stops it.
    void StartAttackLoop(Function func = {});
    // Starts one more loop beside those that run: each keeps its own timer, so two hit twice as often.
    void StartAnotherAttackLoop(Function func = {});
    void StopAttackLoop();  // every loop this character runs
    bool IsAttacking() const;
    std::size_t RunningAttackLoops() const;

    // ---- Looks and life ------------------------------------------------------------
    void SetSkinToWhite(int index);
    void DisableComponents();
    void ClearEnemies();
    void RemoveEnemy(const CharacterBehaviour& character);  // from both lists, and as the target
    virtual void ResetCharacter();
    virtual void LoadCharacterLevelData(const engine::AssetRef<CharacterSettings>& settings);
    virtual void RegisterAttacker(CharacterBehaviour& characterBehaviour);

    engine::WiredEvent<> OnDamageDealt;  // after this character took damage
    engine::WiredEvent<> OnAttacked;     // the end of an attack animation, as derived characters play them
    engine::Event<CharacterBehaviour*> OnDeadEvent;

    // ---- Engine callbacks ----------------------------------------------------------
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnContactStay(engine::Collider& own, engine::Collider& other) override;
    void OnContactExit(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<CharacterBehaviour>& t);

protected:
    // Set-up when created; derived characters call it first from their own.
    virtual void SetUpCharacter();
    // The gameplay events that make a human enemy forget its foes; a derived character with activation
    // handling of its own replaces them by not calling these.
    void ListenForBattleEnd();
    void StopListeningForBattleEnd();
    // Appends to each list the entries of the given one it lacks, walking that from last to first; no
    // alive or team test, for a character told of enemies by an ally that has judged them already.
    void AdoptEnemies(const EnemyList& secondary, const EnemyList& primary);

    glm::vec3 _originalPos{0.f};  // where the derived character was set up

private:
    static bool IsBodyOfItsUnit(const engine::Collider& other);
    CharacterBehaviour* UnitOf(engine::Collider& other) const;
    void AddEnemy(engine::Collider& other);
    static bool Contains(const EnemyList& list, const CharacterBehaviour& character);
    void ScanForTarget(const EnemyList& list, float& best);
    float DistanceTo(const CharacterBehaviour& other) const;
    void ForgetEndedAttackLoops();
    void DressForLevel();

    bool _isAlive = true;
    EnemyList _secondaryEnemies;
    EnemyList _primaryEnemies;
    engine::AssetRef<CharacterSettings> _settings;
    ::TargetType _targetType = ::TargetType::Primary;
    ::TeamType _teamType = ::TeamType::PlayerTeam;
    engine::Ref<engine::MeshRenderer> _skinnedRenderer;
    engine::Ref<HealthSystem> _healthSystem;
    bool _addBonusDamage = false;
    engine::LayerMask _enemyLayer = 0;
    engine::LayerMask _wallLayer = 0;
    engine::AssetRef<engine::Material> _deadMaterial;
    engine::Ref<CharacterBehaviour> _currentTarget;
    std::vector<engine::SequenceId> _attackLoops;  // started and maybe ended by themselves since
    bool _listensToKill = false;
};
