/*
 * Checks a layer asset and turns its pairs of names into pairs of layer numbers. Validate first
 * checks the names, because the lookup of each ignored pair relies on them being unique, and then
 * fills `ignoredLayers`, which the physics world reads when it applies the asset.
 */
#include "engine/physics/PhysicsLayers.h"

#include <set>

#include "engine/content/ReadContext.h"
#include "engine/content/TypeInfo.h"

namespace engine {

namespace {

using Scope = ReadContext::Scope;

bool CheckNames(const std::map<int, std::string>& names, ReadContext& context) {
    Scope scope(context, "names");
    // The views point into the strings of `names`, which stay unchanged during the loop.
    std::set<std::string_view> seen;
    for (const auto& [layer, name] : names) {
        Scope each(context, std::to_string(layer));
        if (layer < 0 || layer > 31) {
            return context.Fail("expected a layer in [0, 31], got " + std::to_string(layer));
        }
        if (name.empty()) {
            return context.Fail("expected a name for layer " + std::to_string(layer) + ", got \"\"");
        }
        if (!seen.insert(name).second) {
            return context.Fail("expected a unique layer name, got \"" + name + "\" a second time");
        }
    }
    return true;
}

}  // namespace

void PhysicsLayers::Describe(TypeInfo<PhysicsLayers>& t) {
    t.Field("names", &PhysicsLayers::names).Field("ignore", &PhysicsLayers::ignore);
}

// The map is keyed by layer, so a name is found by walking it; an unknown name gives -1, which no
// valid layer uses.
int PhysicsLayers::Find(std::string_view name) const {
    for (const auto& [layer, known] : names) {
        if (known == name) {
            return layer;
        }
    }
    return -1;
}

bool PhysicsLayers::Validate(ReadContext& context) {
    if (!CheckNames(names, context)) {
        return false;
    }
    Scope scope(context, "ignore");
    // Starts empty so that validating twice does not list the pairs twice.
    ignoredLayers.clear();
    for (std::size_t i = 0; i < ignore.size(); ++i) {
        Scope each(context, i);
        const std::vector<std::string>& pair = ignore[i];
        if (pair.size() != 2) {
            return context.Fail("expected two layer names, got " + std::to_string(pair.size()));
        }
        const int a = Find(pair[0]);
        const int b = Find(pair[1]);
        // When both names are unknown, the first one is reported.
        if (a < 0 || b < 0) {
            Scope side(context, a < 0 ? 0 : 1);
            return context.Fail("expected a layer named in \"names\", got \"" + pair[a < 0 ? 0 : 1] + "\"");
        }
        // With "Projectile" on layer 11, the pair of that name with itself becomes (11, 11).
        ignoredLayers.emplace_back(a, b);
    }
    return true;
}

}  // namespace engine
