#pragma once

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/content/ContentResult.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Scene.h"

namespace engine {

// ---- Templates ------------------------------------------------------------------------
// A new copy of a template under `parent` (null: a new root of `scene`; otherwise `parent` must be in
// `scene`). References inside the template point at the copy's own nodes and components. The whole
// copy is built before any of its callbacks run, and they have all run (OnCreate, OnActivate) when this
// returns; in a scene whose injection has run, the copy's Construct has run too. The first instantiation of a
// template reads its file; later ones use the world's cache. Without a placement the root keeps the
// template's own local placement; with one, `position` and `rotation` are the root's world placement.
ContentResult<Node*> Instantiate(const TemplateRef& ref, Scene& scene, Node* parent = nullptr);
ContentResult<Node*> Instantiate(const TemplateRef& ref, Scene& scene, Node* parent,
                                 const glm::vec3& position, const glm::quat& rotation);
ContentResult<Node*> Instantiate(std::string_view resourcePath, Scene& scene, Node* parent = nullptr);
ContentResult<Node*> Instantiate(std::string_view resourcePath, Scene& scene, Node* parent,
                                 const glm::vec3& position, const glm::quat& rotation);

// ---- Live subtrees --------------------------------------------------------------------
// A copy of `source` and everything below it, through the described fields of its components, under
// `parent` (null: a new root of the source's scene), keeping the local placement. References into the
// subtree point at the copy; references out of it keep their target. Refused when a component's type is
// not registered (it could not be copied). Fields a type does not describe keep the type's defaults.
ContentResult<Node*> Clone(const Node& source, Node* parent = nullptr);

}  // namespace engine
