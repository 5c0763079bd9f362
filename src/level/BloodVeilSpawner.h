#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "presentation/Pool.h"

namespace engine {
class Node;
}
class BloodCollectable;
class TransportableStorage;

// Turns the blood a dying character drops into pooled blood veils on the ground. Only its own veils
// come back to its pool when collected: other pickups belong to whoever laid them. No more of its veils
// can be touched than the vampire's back has room for, counting those already flying to it: blood taken
// beyond that would be lost, so it stays on the ground until there is room.
class BloodVeilSpawner : public engine::LogicComponent {
public:
    void SpawnBloodVeil(int amount, glm::vec3 position);
    void ReturnElement(BloodCollectable& component);

    void SetTemplate(engine::TemplateRef prefab) {
        _bloodVeilPrefab = std::move(prefab);
    }  // before the start
    std::size_t OutstandingCount() const { return _handedOut.size(); }
    std::size_t IdleCount() const { return _pool ? _pool->IdleCount() : 0; }

    void Start() override;
    void Update() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<BloodVeilSpawner>& t);

private:
    struct Placement {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    bool CheckTemplate();
    void LayOut(engine::Node& veil) const;
    void OnCollected(engine::Node* collectable);
    void TakeBack(engine::Node& veil);
    void RefreshTouchable();
    int Room() const;

    engine::TemplateRef _bloodVeilPrefab;               // must carry a BloodCollectable
    std::int32_t _amount = 10;                          // veils made at the start
    glm::vec3 _offset{0.f};                             // added to every drop position, m
    engine::Ref<TransportableStorage> _vampireStorage;  // the back the veils fill
    std::unique_ptr<Pool> _pool;
    std::vector<engine::Ref<engine::Node>> _handedOut;
    std::vector<Placement> _childPlacement;  // the template's look, restored after a veil flew away
};
