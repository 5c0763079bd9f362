/*
 * Holds the screen size as two file-wide integers that SetSize writes and the getters read.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int width = Screen::kDefaultWidth;
int height = Screen::kDefaultHeight;
}  // namespace

int Screen::Width() {
    return width;
}
int Screen::Height() {
    return height;
}
float Screen::Aspect() {
    return static_cast<float>(width) / static_cast<float>(height);
}

void Screen::SetSize(int newWidth, int newHeight) {
    // Keeps Aspect from dividing by zero: 0 by 0 becomes 1 by 1.
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
}

}  // namespace engine
