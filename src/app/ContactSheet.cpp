/*
 * Collects pictures of one size and copies them onto a single background-filled image. Adding
 * fixes a picture's place at once from how many came before it. Composing pairs places and
 * pictures by index, so the two vectors must grow together.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kSheetBackground[4] = {12, 12, 18, 255};

}  // namespace

ContactSheet::ContactSheet(int cellWidth, int cellHeight, int columns)
    : _cellWidth(std::max(cellWidth, 1)),
      _cellHeight(std::max(cellHeight, 1)),
      _columns(std::max(columns, 1)) {}

bool ContactSheet::Add(std::string label, engine::RgbaImage picture) {
    // The byte count is checked as well as the size, because `Compose` copies whole rows without
    // checking bounds.
    if (picture.width != _cellWidth || picture.height != _cellHeight ||
        picture.rgba.size() != static_cast<std::size_t>(_cellWidth) * _cellHeight * 4) {
        return false;
    }
    const int index = static_cast<int>(_cells.size());
    // With 3 columns, index 4 goes to column 1, row 1: one cell width right, one cell height down.
    _cells.push_back({std::move(label), index % _columns * _cellWidth, index / _columns * _cellHeight});
    _pictures.push_back(std::move(picture));
    return true;
}

engine::RgbaImage ContactSheet::Compose() const {
    const int count = static_cast<int>(_cells.size());
    engine::RgbaImage sheet;
    // 5 pictures in 3 columns give 3 by 2 cells, 2 give 2 by 1, and none still gives one
    // background cell.
    sheet.width = std::min(std::max(count, 1), _columns) * _cellWidth;
    sheet.height = std::max((count + _columns - 1) / _columns, 1) * _cellHeight;
    sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) {
        std::copy_n(kSheetBackground, 4, sheet.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::size_t row = static_cast<std::size_t>(_cellWidth) * 4;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        for (int y = 0; y < _cellHeight; ++y) {
            const auto from = _pictures[i].rgba.begin() + static_cast<std::ptrdiff_t>(y * row);
            const std::size_t to =
                (static_cast<std::size_t>(_cells[i].top + y) * sheet.width + _cells[i].left) * 4;
            std::copy_n(from, row, sheet.rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return sheet;
}
