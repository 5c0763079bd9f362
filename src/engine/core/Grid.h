#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeInfo;

// A regular layout of cells in its node's own space, for things laid out in rows, columns and
// floors (stacks of items, piles). Cell (0, 0, 0) starts at the node's origin; x, y and z grow along
// the node's own axes.
class Grid : public Component {
public:
    const glm::vec3& CellSize() const { return _cellSize; }  // per axis, node units
    void SetCellSize(const glm::vec3& size) { _cellSize = size; }
    const glm::vec3& CellGap() const { return _cellGap; }  // space between neighbouring cells
    void SetCellGap(const glm::vec3& gap) { _cellGap = gap; }

    glm::vec3 CellToLocal(const glm::ivec3& cell) const;         // the cell's lower corner
    glm::vec3 GetCellCenterLocal(const glm::ivec3& cell) const;  // the middle of the cell

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<Grid>& t);

    glm::vec3 _cellSize{1.f};
    glm::vec3 _cellGap{0.f};
};

void RegisterEngineCoreTypes();  // the core room's component types, for content

}  // namespace engine
