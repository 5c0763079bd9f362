/*
 * Gives the tutorial steps a shared error report and two contact tests, where the distance test
 * builds on the body test.
 */
#include "tutorial/FtueStepChecks.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "player/Vampire.h"

void ReportStepField(const engine::Component& step, std::string_view field, std::string_view problem) {
    const engine::Scene& scene = step.GetScene();
    const std::string& file = scene.SourcePath();
    // A scene without a source file is named instead, as in "scene Farm: ...".
    engine::LogError((file.empty() ? "scene " + scene.Name() : file) + ": " + step.TypeName() + " on node '" +
                     step.GetNode().Path() + "': " + std::string(field) + " " + std::string(problem));
}

Vampire* VampireBodyOf(const engine::Collider& other) {
    // The search climbs from the collider's node, so the collider may sit on a child of the
    // vampire.
    return other.IsTrigger() ? nullptr : other.GetNode().GetComponentInParent<Vampire>();
}

bool IsVampireWithin(const engine::Component& step, const engine::Collider& other, float distance) {
    const Vampire* vampire = VampireBodyOf(other);
    // Strictly closer: with a distance of 3, standing at 2.9 counts and at exactly 3 does not.
    return vampire && glm::distance(step.GetNode().Position(), vampire->GetNode().Position()) < distance;
}
