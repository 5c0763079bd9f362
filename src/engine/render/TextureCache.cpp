/*
 * Turns resource paths into GL texture names and remembers the result. Get looks in the map first
 * and on a miss goes through Load, which reads a PNG or hands a procedural path to Paint.
 * AddCoverage puts ready-made alpha images into the same map. Whatever fails becomes the shared
 * white texture, so callers can bind the result without checking it.
 */
#include "engine/render/TextureCache.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"
#include "engine/render/ProceduralTexture.h"

namespace engine {

namespace {

// Expects the bottom row first, four bytes a pixel, which always suits GL's default row alignment
// of 4. The mipmaps are needed by the minifying filter: without them the texture would be
// incomplete. The new texture is left bound.
unsigned MakeTexture(int width, int height, const unsigned char* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

unsigned MakeCoverage(int width, int height, const unsigned char* coverage) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                                    255);
    // White goes into the colour and coverage into alpha, so the vertex colour alone tints a
    // glyph: a coverage of 128 becomes 255, 255, 255, 128.
    for (std::size_t i = 0; i * 4 < rgba.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    const unsigned texture = MakeTexture(width, height, rgba.data());
    // Glyphs sit side by side in an atlas: neither repeating nor blurred mip levels may bleed between them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // These calls reach the new texture because MakeTexture leaves it bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

TextureCache::TextureCache() {
    static constexpr unsigned char kWhite[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, kWhite);
}

TextureCache::~TextureCache() {
    // Several paths may share the white texture, so the loop passes over it and it is deleted once
    // at the end.
    for (const auto& [path, texture] : _textures) {
        if (texture != _white) {
            glDeleteTextures(1, &texture);
        }
    }
    glDeleteTextures(1, &_white);
}

unsigned TextureCache::Get(std::string_view resourcePath) {
    if (resourcePath.empty()) {
        return _white;
    }
    auto found = _textures.find(resourcePath);
    if (found != _textures.end()) {
        return found->second;
    }
    const unsigned texture = Load(resourcePath);
    // A failed load is stored too, as white, so the file is not tried and logged again at each
    // call. The key is a copy, since the view may not outlive the call.
    _textures.emplace(std::string(resourcePath), texture);
    return texture;
}

unsigned TextureCache::AddCoverage(const std::string& name, int width, int height,
                                   const unsigned char* coverage) {
    // An empty font draws white boxes, as a lost image file does.
    const unsigned texture =
        width > 0 && height > 0 && coverage ? MakeCoverage(width, height, coverage) : _white;
    // An existing entry is left as it was, so its old texture can be deleted before the new one
    // takes its place. Names handed out earlier for it are then dead: ask Get again rather than
    // keep them.
    auto [at, added] = _textures.try_emplace(name, texture);
    if (!added) {
        if (at->second != _white) {
            glDeleteTextures(1, &at->second);
        }
        at->second = texture;
    }
    return texture;
}

unsigned TextureCache::Load(std::string_view resourcePath) {
    if (ProceduralTexture::IsProcedural(resourcePath)) {
        return Paint(resourcePath);
    }
    auto file = ResourceFile(resourcePath);
    if (!file) {
        LogError("texture \"" + std::string(resourcePath) + "\": " + file.Error().ToString());
        return _white;
    }
    std::filesystem::path image = file.Value();
    // Any extension the path already has is replaced, so only PNG files are opened.
    image.replace_extension(".png");
    int width = 0;
    int height = 0;
    int channels = 0;
    // GL's first row is the bottom one; images are stored top row first.
    stbi_set_flip_vertically_on_load(1);
    // The last argument asks for four channels whatever the file holds, which is what MakeTexture
    // expects; `channels` receives the file's own count.
    unsigned char* pixels = stbi_load(image.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        LogError("texture \"" + std::string(resourcePath) + "\": cannot read " + image.string() + ": " +
                 stbi_failure_reason());
        return _white;
    }
    const unsigned texture = MakeTexture(width, height, pixels);
    stbi_image_free(pixels);
    return texture;
}

unsigned TextureCache::Paint(std::string_view proceduralPath) {
    std::vector<std::string> problems;
    const RgbaImage image = ProceduralTexture::Paint(proceduralPath, problems);
    for (const std::string& problem : problems) {
        LogError("texture \"" + std::string(proceduralPath) + "\": " + problem);
    }
    // Problems alone do not stop the painting; only an image without pixels falls back to white.
    if (image.rgba.empty()) {
        return _white;
    }
    // GL's first row is the bottom one; the image's is the top one.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<unsigned char> bottomUp(image.rgba.size());
    // Rows are copied in reverse order: with a height of 3, row 0 goes to row 2, row 1 stays and
    // row 2 goes to row 0.
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    bottomUp.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
    }
    return MakeTexture(image.width, image.height, bottomUp.data());
}

}  // namespace engine
