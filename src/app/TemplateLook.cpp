/*
 * Tells components that make up a look from the rest by their runtime type, then walks a node tree
 * depth first and removes the rest.
 */
#include "app/TemplateLook.h"

#include "engine/animation/Animator.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

bool TemplateLook::IsLook(engine::Component& component) {
    // A dynamic_cast also matches derived classes, so a subclass of a listed type stays.
    return dynamic_cast<engine::MeshRenderer*>(&component) || dynamic_cast<engine::Model*>(&component) ||
           dynamic_cast<engine::SpriteRenderer*>(&component) || dynamic_cast<engine::Animator*>(&component) ||
           dynamic_cast<engine::Canvas*>(&component) || dynamic_cast<engine::RectTransform*>(&component) ||
           dynamic_cast<engine::Text*>(&component) || dynamic_cast<engine::Image*>(&component);
}

void TemplateLook::TakeOffLogic(engine::Node& root) {
    // The index moves on after a removal too, since a removed component keeps its place until the
    // frame ends.
    for (std::size_t i = 0; i < root.ComponentCount(); ++i) {
        if (!IsLook(root.ComponentAt(i))) {
            root.RemoveComponent(root.ComponentAt(i));
        }
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        TakeOffLogic(root.ChildAt(i));
    }
}
