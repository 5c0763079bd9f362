#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA pixels, 8 bits a channel, rows from the top down (as image files keep them).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at column x, row y counted from the bottom, as GL and screen positions count.
    const std::uint8_t* PixelFromBottom(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
};

// Writes the image as a PNG file; an empty string, or what went wrong with the path named.
std::string WritePng(const std::string& path, const RgbaImage& image);

}  // namespace engine
