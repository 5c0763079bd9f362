#pragma once

#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

class IKnockBackActor;
namespace engine {
class Node;
}

// Pushes a hit character backwards along its facing, easing it towards a point `_distance` behind it.
// The push ends within a metre of that point, or as soon as a frame brings it no nearer (a wall holds
// it); then its navigation resumes and every push still running on this component ends too.
class KnockBack : public engine::LogicComponent {
public:
    static constexpr float kArrivalDistance = 1.f;  // m from the end point that counts as there
    static constexpr float kMinimumGain = 1e-4f;    // m a frame must gain for the push to go on

    void SetActor(engine::Node& characterBehaviour, float distance, float speed);  // what the editor assigns
    bool IsPushing() const { return _pushing; }

    void Start() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<KnockBack>& t);

private:
    void OnKnockBack();
    engine::Sequence Co_KnockBack();
    void MoveActor(engine::Node& actor, const glm::vec3& to);
    void EndPush();

    engine::Ref<engine::Node> _characterBehaviour;
    float _distance = 0.f;  // m behind the facing
    float _speed = 0.f;     // interpolation rate per second
    engine::Ref<IKnockBackActor> _knockBackActor;
    bool _pushing = false;
};
