#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ReadContext;
template <class T>
class TypeInfo;

// The layer collision matrix as content: a data asset of type "PhysicsLayers" that names the node
// layers the game uses and lists the pairs of them whose colliders never meet. A scene applies it with
// a `PhysicsSettings` component; every pair not listed collides.
struct PhysicsLayers {
    std::map<int, std::string> names;  ///< Layer → name, unique. [Limit: layers 0..31, names not empty]
    std::vector<std::vector<std::string>> ignore;  ///< Pairs of names that never collide; a name twice is
                                                   ///< the layer with itself.

    std::vector<std::pair<int, int>> ignoredLayers;  // the pairs as layers, resolved by Validate

    // Checks the layers and names, and resolves the pairs into layers.
    bool Validate(ReadContext& context);
    int Find(std::string_view name) const;  // its layer, or -1

    static void Describe(TypeInfo<PhysicsLayers>& t);
};

// Notes
//
//   {"kind": "asset", "type": "PhysicsLayers", "fields": {
//     "names": {"0": "Default", "8": "Player", "11": "Projectile"},
//     "ignore": [["Projectile", "Projectile"]]}}
//
// A node's "layer" stays a number in content; the names are for the matrix, for the debug panel and
// for code that asks `Physics::NameToLayer`.

}  // namespace engine
