/*
 * Encodes RGBA pixels as a PNG file and compiles the bodies of both stb image libraries.
 */
#include "engine/render/RgbaImage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string WritePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) {
        return "cannot write " + path + ": the image is empty";
    }
    // Cleared first, so a code left by an earlier call is not reported as the cause.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        return "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    }
    return {};
}

}  // namespace engine
