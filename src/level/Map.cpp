/*
 * Derives the flat and the 3D point list from the settings; SetRadius and OnFieldWritten both end
 * in Generate, which replaces both lists.
 */
#include "level/Map.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "level/PoissonDiscSampling.h"

void Map::SetRadius(float radius) {
    _radius = radius;
    Generate();
}

void Map::OnFieldWritten(std::string_view name) {
    // _displayRadius is left out because no point depends on it.
    if (name == "_radius" || name == "_regionSize" || name == "_rejectionSamples" || name == "_offset") {
        Generate();
    }
}

void Map::Generate() {
    if (!(_radius > 0.f) && _radius != _reportedRadius) {
        engine::LogError("Map on node '" + GetNode().Path() + "': _radius is " + std::to_string(_radius) +
                         ", not above 0; the map has no points");
    }
    // Good radii are stored too, so -1, 2, -1 logs the bad value twice, while -1, -1 logs it once.
    _reportedRadius = _radius;
    _points = PoissonDiscSampling::GeneratePoints(_radius, _regionSize, _rejectionSamples);
    _points3D.clear();
    for (const glm::vec2& point : _points) {
        // The sample's y becomes z; the height is the offset's alone.
        _points3D.emplace_back(point.x + _offset.x, _offset.y, point.y + _offset.z);
    }
}

void Map::Describe(engine::TypeInfo<Map>& t) {
    t.Field("_radius", &Map::_radius)
        .Field("_regionSize", &Map::_regionSize)
        .Field("_displayRadius", &Map::_displayRadius)
        .Field("_rejectionSamples", &Map::_rejectionSamples)
        .Field("_offset", &Map::_offset);
}
