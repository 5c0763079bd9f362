#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/ContentResult.h"
#include "engine/content/Prototype.h"
#include "engine/core/World.h"

namespace engine {

// The templates a world has instantiated, parsed once each and kept for the world's life (the game
// scene is reloaded at every level end; its templates are not read again). Reached as
// `world.Service<TemplateCache>()`.
class TemplateCache final : public WorldService {
public:
    explicit TemplateCache(World& world) : _world(world) {}

    // The template at `resourcePath`, read on first use. A file that fails is not kept, so a corrected
    // file loads on the next try. A template that places itself, directly or through others, fails.
    ContentResult<const Prototype*> Get(std::string_view resourcePath);
    void Clear() { _templates.clear(); }  // later instantiations read the files again

private:
    World& _world;
    std::unordered_map<std::string, std::unique_ptr<Prototype>> _templates;
    std::unordered_set<std::string> _reading;  // the files being read now, while they place others
};

}  // namespace engine
