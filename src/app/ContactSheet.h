#pragma once

#include <string>
#include <vector>

#include "engine/render/RgbaImage.h"

// Pictures of one size laid out in rows on one image, left to right and top down, each remembered with
// its name and where it went.
class ContactSheet {
public:
    struct Cell {
        std::string label;  ///< What the picture shows, as written under it.
        int left = 0;       ///< px from the sheet's left edge
        int top = 0;        ///< px from the sheet's top edge
    };

    // Cells of `cellWidth` x `cellHeight` px, `columns` to a row. [Limit: each >= 1]
    ContactSheet(int cellWidth, int cellHeight, int columns);

    // `picture` must be of the cell's size; one of another size is refused (false).
    bool Add(std::string label, engine::RgbaImage picture);
    // Every picture added, in order; rows with fewer pictures than columns end in the background.
    engine::RgbaImage Compose() const;

    const std::vector<Cell>& Cells() const { return _cells; }
    int CellWidth() const { return _cellWidth; }
    int CellHeight() const { return _cellHeight; }

private:
    int _cellWidth;
    int _cellHeight;
    int _columns;
    std::vector<Cell> _cells;
    std::vector<engine::RgbaImage> _pictures;
};
