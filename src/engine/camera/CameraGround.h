#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeInfo;
struct ContentAccess;

// A flat rectangle of drawn ground, level with its node and centred on it (axis-aligned, the node's
// rotation and scale aside). A virtual camera that keeps to the ground shows nothing beyond the
// rectangle its follow target stands in, where the rectangle is large enough to hold the view.
class CameraGround : public Component {
public:
    glm::vec2 Size() const { return _size; }  // m, along x and z
    void SetSize(const glm::vec2& size) { _size = size; }
    glm::vec2 Min() const;                     // the south-west corner, world x and z
    glm::vec2 Max() const;                     // the north-east corner
    float Height() const;                      // world y of the ground
    bool Holds(const glm::vec3& point) const;  // the point's x and z lie inside, edges included

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<CameraGround>& t);

    glm::vec2 _size{40.f, 40.f};  ///< m, along x and z. [Limit: >= 0]
};

}  // namespace engine
