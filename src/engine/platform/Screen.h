#pragma once

namespace engine {

// The size of the game's screen in pixels, and its one owner: what the renderer draws into (the
// window's drawable, or the offscreen surface), what the UI lays out on and hit-tests, what touch
// positions are pixels of, and what cameras project onto. The window keeps it at its drawable's size;
// a run without a window takes the size its input script was written for (`nightfarm --input`).
// Portrait by default, the phone's shape, until a window, a run or a test says otherwise.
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
