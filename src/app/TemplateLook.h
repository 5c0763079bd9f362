#pragma once

namespace engine {
class Component;
class Node;
}  // namespace engine

// A template's look without its game: what draws, animates what draws, or lays it out stays; every
// other component (the characters' minds, triggers, colliders, savers) is taken off before it ever runs.
// For pictures and render benchmarks of content that must not play.
class TemplateLook {
public:
    // Whether `component` is part of a look.
    static bool IsLook(engine::Component& component);
    // Takes every other component off `root` and everything below it; like every destruction they
    // go at the end of the frame. Copy the template under an inactive node, call this, run a frame,
    // then activate it: nothing taken off ever starts.
    static void TakeOffLogic(engine::Node& root);
};
