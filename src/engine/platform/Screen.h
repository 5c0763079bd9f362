#pragma once

namespace engine {

// The size of what the game draws into, in pixels: the window's drawable, or the offscreen surface.
// Cameras and the UI read it to turn world positions into screen positions. Portrait by default,
// the phone's shape, until a window or a test says otherwise.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int Width();
    static int Height();
    static float Aspect();                       // width / height
    static void SetSize(int width, int height);  // [Limit: each >= 1; smaller values become 1]
};

}  // namespace engine
