/*
 * Listens to the target's progress event and turns the two amounts into an arc on the renderer's
 * material. OnCreate resolves both the target's progress interface and the material, so SetTarget
 * has to come before it to have an effect.
 */
#include "presentation/ProgressView.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "presentation/IProgressBar.h"

void ProgressView::OnCreate() {
    if (engine::Node* target = _target.Get()) {
        _progessInterface = target->GetComponent<IProgressBar>();
    }
    if (IProgressBar* progress = _progessInterface.Get()) {
        progress->OnProgressEvent().Subscribe(this, &ProgressView::UpdateBar);
    } else {
        engine::LogWarning("ProgressView on " + GetNode().Name() + ": _target has nothing that fills up");
    }
    _material = _renderer ? &_renderer->GetMaterial() : nullptr;
}

void ProgressView::SetTarget(engine::Node& target, engine::SpriteRenderer& renderer) {
    _target = target;
    _renderer = renderer;
}

void ProgressView::OnDestroy() {
    if (IProgressBar* progress = _progessInterface.Get()) {
        progress->OnProgressEvent().Unsubscribe(this, &ProgressView::UpdateBar);
    }
}

// With 50 paid of 200, 50 * 100 / 200 gives 25 percent, and 25 / 100 * 360 gives an arc of 90
// degrees.
void ProgressView::UpdateBar(float targetAmount, float currentAmount) {
    // Stored before the early return, so TargetValue() is right even without a renderer.
    targetValue = targetAmount;
    if (!_renderer || !_material) {
        return;
    }
    // Nothing to fill (a price of 0) is an empty ring; a division by it would put NaN into the shader.
    const float arc = targetAmount > 0.f ? currentAmount * 100.f / targetAmount / 100.f * 360.f : 0.f;
    // Catches an infinite or NaN amount that passes the zero test.
    _material->SetFloat(Arc, std::isfinite(arc) ? arc : 0.f);
}
