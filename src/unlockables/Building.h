#pragma once

#include <cstdint>
#include <vector>

#include "characters/CharacterBehaviour.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}
class ScaleStepAnim;

// A building of the base camp that keeps units of its own, up to its capacity. It pops into view with
// the pop animation on its object each time it appears.
class Building : public engine::LogicComponent {
public:
    engine::Event<int> OnCapacityChanged;  // for listeners; the game raises it nowhere

    int Capacity() const { return _capacity; }
    int CurrentCapacity() const { return _currentCapacity; }
    bool CapacityIsFull() const { return _currentCapacity >= _capacity; }

    virtual void Produce() {}
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override {}
    virtual void SetActivePositions(const std::vector<engine::Ref<engine::Node>>& /*positions*/) {}

    static void Describe(engine::TypeInfo<Building>& t);

protected:
    engine::Ref<ScaleStepAnim> _scaleStepAnim;
    TeamType _teamType = TeamType::PlayerTeam;  // not read here
    std::int32_t _capacity = 0;                 ///< Most units it keeps. [Limit: >= 0]
    std::int32_t _currentCapacity = 0;          // its units alive now
};
