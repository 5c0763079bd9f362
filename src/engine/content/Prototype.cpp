#include "engine/content/Prototype.h"

namespace engine {

void Prototype::ListComponents(const Node& node, std::vector<SourceComponent>& out) const {
    auto found = _parts.find(&node);
    if (found == _parts.end()) {
        return;
    }
    for (const Part& part : found->second) {
        out.push_back({part.component.get(), part.type, part.enabled});
    }
}

}  // namespace engine
