#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

// A designer's tool for placing spawn points: evenly spaced points over a rectangle, none nearer to
// another than the radius, laid out on the ground at an offset. The points follow the settings: they
// are made anew when the map is loaded and whenever a setting is written.
class Map : public engine::Component {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    const std::vector<glm::vec3>& Points() const { return _points3D; }
    const std::vector<glm::vec2>& Points2D() const { return _points; }

    void OnFieldWritten(std::string_view name) override;

    static void Describe(engine::TypeInfo<Map>& t);

private:
    void Generate();

    float _radius = 1.f;              // m, the least distance between two points. [Limit: > 0]
    glm::vec2 _regionSize{1.f, 1.f};  // m along x and z
    float _displayRadius = 1.f;       // m, drawing only
    std::vector<glm::vec2> _points;
    std::int32_t _rejectionSamples = 30;
    glm::vec3 _offset{0.f};  // where the region's corner lies
    std::vector<glm::vec3> _points3D;
    float _reportedRadius = 1.f;  // the last bad radius logged, so that a load says it once
};
