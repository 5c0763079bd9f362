#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/SpriteRenderer.h"

class IProgressBar;

// A radial ring showing how far its target has filled up: the material value "_Arc2" is the filled
// arc in degrees.
class ProgressView : public engine::LogicComponent {
public:
    static constexpr const char* Arc = "_Arc2";

    void SetTarget(engine::Node& target, engine::SpriteRenderer& renderer);  // what the editor assigns
    void UpdateBar(float targetAmount, float currentAmount);
    // The owner's next progress event redraws the ring, so a reset leaves the arc as it is.
    void ResetView() {}
    float TargetValue() const { return targetValue; }

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<ProgressView>& t) {
        t.Field("_target", &ProgressView::_target).Field("_renderer", &ProgressView::_renderer);
    }

private:
    engine::Ref<engine::Node> _target;
    engine::Material* _material = nullptr;  // the renderer's own instance
    engine::Ref<engine::SpriteRenderer> _renderer;
    engine::Ref<IProgressBar> _progessInterface;
    float targetValue = 0.f;
};
