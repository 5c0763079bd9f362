#pragma once

#include <string>

// What `nightfarm gallery OUT.png` asks: the contact sheet of every model, character and building.
struct GalleryCommand {
    std::string out;    ///< The PNG file to write.
    bool gles = false;  ///< Drawn through OpenGL ES 3.0, as a phone draws, not desktop GL.
};
