#pragma once

namespace engine {

// A linear RGBA colour with float channels, as content and the renderer state colours. The default is
// opaque white, the neutral tint.
struct Color {
    float r = 1.f;  ///< Red. [Limit: 0..1 for display, larger for HDR]
    float g = 1.f;  ///< Green. [Limit: 0..1 for display, larger for HDR]
    float b = 1.f;  ///< Blue. [Limit: 0..1 for display, larger for HDR]
    float a = 1.f;  ///< Opacity. [Limit: 0..1]

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f)
        : r(red), g(green), b(blue), a(alpha) {}

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
