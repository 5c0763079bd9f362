/*
 * Places cells by arithmetic on the integer index and hands cell size and gap to the content
 * system as named fields.
 */
#include "engine/core/Grid.h"

#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

glm::vec3 Grid::CellToLocal(const glm::ivec3& cell) const {
    return glm::vec3(cell) * (_cellSize + _cellGap);
}

glm::vec3 Grid::GetCellCenterLocal(const glm::ivec3& cell) const {
    // Half the size, without the gap: size 1, gap 0.5, cell 2 gives 3 + 0.5 = 3.5.
    return CellToLocal(cell) + _cellSize * 0.5f;
}

void Grid::Describe(TypeInfo<Grid>& t) {
    t.Field("cellSize", &Grid::_cellSize).Field("cellGap", &Grid::_cellGap);
}

void RegisterEngineCoreTypes() {
    RegisterComponentType<Grid>("Grid");
}

}  // namespace engine
