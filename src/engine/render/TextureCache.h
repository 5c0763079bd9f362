#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// GL textures by image resource path ("Textures/Hide" is <assets>/Textures/Hide.png), each read once,
// or by a procedural path ("procedural:grass?...", see ProceduralTexture), each painted once.
// A missing or broken image is logged once with its path and drawn plain white; each problem with a
// procedural path is logged once and the image painted without it. Needs a current GL context for
// its whole life.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    unsigned Get(std::string_view resourcePath);  // the white texture for an empty path
    // A texture made here rather than read from a file, found by `Get(name)` from now on: white with
    // the one-channel `coverage` (rows as given, `width` * `height` values) as its alpha. Fonts are
    // baked this way. A second call under the same name replaces the first texture.
    unsigned AddCoverage(const std::string& name, int width, int height, const unsigned char* coverage);
    unsigned White() const { return _white; }

private:
    unsigned Load(std::string_view resourcePath);
    unsigned Paint(std::string_view proceduralPath);

    unsigned _white = 0;
    std::map<std::string, unsigned, std::less<>> _textures;
};

}  // namespace engine
