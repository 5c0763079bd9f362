#include "engine/render/TextureCache.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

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

}  // namespace

TextureCache::TextureCache() {
    static constexpr unsigned char kWhite[4] = {255, 255, 255, 255};
    _white = MakeTexture(1, 1, kWhite);
}

TextureCache::~TextureCache() {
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
    _textures.emplace(std::string(resourcePath), texture);
    return texture;
}

unsigned TextureCache::Load(std::string_view resourcePath) {
    auto file = ResourceFile(resourcePath);
    if (!file) {
        LogError("texture \"" + std::string(resourcePath) + "\": " + file.Error().ToString());
        return _white;
    }
    std::filesystem::path image = file.Value();
    image.replace_extension(".png");
    int width = 0;
    int height = 0;
    int channels = 0;
    // GL's first row is the bottom one; images are stored top row first.
    stbi_set_flip_vertically_on_load(1);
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

}  // namespace engine
