#pragma once

namespace engine {

// A depth texture and the framebuffer that draws into it, for one directional light.
class ShadowMap {
public:
    static constexpr int kSize = 1024;  // px on each side

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void BeginDrawing() const;  // binds it and clears it; the caller binds the screen back
    unsigned Texture() const { return _texture; }

private:
    unsigned _framebuffer = 0;
    unsigned _texture = 0;
};

}  // namespace engine
