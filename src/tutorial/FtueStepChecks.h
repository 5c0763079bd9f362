#pragma once

#include <string_view>

namespace engine {
class Collider;
class Component;
}  // namespace engine
class Vampire;

// What the tutorial's steps share besides their base: how they tell content that a step lacks what it
// watches, and how they recognise the vampire in their trigger volumes.

// Logs an error naming the step's scene (its file when it has one), type, node and field, and what the
// game does without it.
void ReportStepField(const engine::Component& step, std::string_view field, std::string_view problem);

// The vampire whose body `other` is, or null. Its detection volume is a trigger of its own and does not
// count, or every arrival would be heard twice.
Vampire* VampireBodyOf(const engine::Collider& other);

// Whether `other` is the vampire's body and the vampire stands closer than `distance` to `step`'s node.
bool IsVampireWithin(const engine::Component& step, const engine::Collider& other, float distance);
