#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RgbaImage.h"

namespace engine {

// Images the engine paints from a few numbers instead of reading a file: nothing is shipped for them,
// and moving a path across the ground is an edit of the scene file. A material names one by a path
// of its own in "_texture", a kind and its parameters in the manner of a web address:
//     "procedural:grass?size=512&extent=40&seed=3&path=0,-8;0,0;5,8&path=0,0;-5,8"
// ContentFormat.md ("Procedural textures") lists the kinds and their parameters.
class ProceduralTexture {
public:
    static constexpr std::string_view kScheme = "procedural:";

    static bool IsProcedural(std::string_view path) { return path.starts_with(kScheme); }

    // The image `path` names, rows from the top down. Each problem with the path (an unknown kind or
    // parameter, a value that does not read) is added to `problems`, naming the part at fault; that
    // part keeps its default and the rest is painted. An unknown kind paints nothing: an empty image.
    static RgbaImage Paint(std::string_view path, std::vector<std::string>& problems);
};

}  // namespace engine
