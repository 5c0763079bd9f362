/*
 * Maps the model structs to the names of their content fields, then checks a loaded model and
 * derives what later lookups need. Validate works in a fixed order: it loads the palette, resolves
 * each node's parent, checks each part and resolves its node, and last looks up the colours. The
 * derived vectors run parallel to the nodes and parts, so ParentOf, PartNode, HasParts and
 * PartColor depend on a successful Validate. Checking stops at the first problem, which is
 * reported under the field at fault; a colour missing from the palette is only logged.
 */
#include "engine/render/ModelData.h"

#include <algorithm>
#include <cmath>

#include "engine/content/AssetLoader.h"
#include "engine/content/ReadContext.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/render/ModelShapes.h"

namespace engine {

namespace {

// Kept apart from kRoot so that a misspelt name is not taken for the root. Both are negative, so
// ParentOf and Pivot treat either one as the root.
constexpr int kUnknownNode = -2;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 64;
// A colour the palette lacks shows at a glance in any light.
const glm::vec4 kMissingColor{1.f, 0.f, 1.f, 0.f};

glm::vec4 Painted(const PaletteColor& color) {
    return {color.color.r, color.color.g, color.color.b, color.emissive};
}

// The scope is destroyed only after Fail has returned, so the field is still part of the context
// while the error is recorded.
bool FailAt(ReadContext& context, std::string_view field, std::string message) {
    ReadContext::Scope scope(context, field);
    return context.Fail(std::move(message));
}

}  // namespace

void ModelNode::Describe(TypeInfo<ModelNode>& t) {
    t.Field("name", &ModelNode::name)
        .Field("parent", &ModelNode::parent)
        .Field("position", &ModelNode::position);
}

void ModelPart::Describe(TypeInfo<ModelPart>& t) {
    t.Field("shape", &ModelPart::shape)
        .Field("node", &ModelPart::node)
        .Field("position", &ModelPart::position)
        .Field("rotation", &ModelPart::rotation)
        .Field("scale", &ModelPart::scale)
        .Field("bevel", &ModelPart::bevel)
        .Field("color", &ModelPart::color)
        .Field("shading", &ModelPart::shading)
        .Field("segments", &ModelPart::segments)
        .Field("profile", &ModelPart::profile)
        .Field("outline", &ModelPart::outline)
        .Field("depth", &ModelPart::depth);
}

void ModelRecolor::Describe(TypeInfo<ModelRecolor>& t) {
    t.Field("from", &ModelRecolor::from).Field("to", &ModelRecolor::to);
}

// The palette object, parent and part indices and resolved colours are not content fields:
// Validate derives them from these three.
void ModelData::Describe(TypeInfo<ModelData>& t) {
    t.Field("palette", &ModelData::_palettePath)
        .Field("nodes", &ModelData::_nodes)
        .Field("parts", &ModelData::_parts);
}

// Box and Extrude are not turned about y, so they get 0 and their builders take no segment count.
int ModelData::DefaultSegments(ModelShape shape) {
    switch (shape) {
        case ModelShape::Sphere:
        case ModelShape::Lathe:
            return 12;
        case ModelShape::Capsule:
        case ModelShape::Cylinder:
        case ModelShape::Cone:
            return 10;
        case ModelShape::Box:
        case ModelShape::Extrude:
            break;
    }
    return 0;
}

// ---- Derived ------------------------------------------------------------------------------

int ModelData::NodeIndex(std::string_view name) const {
    if (name.empty()) {
        return kRoot;
    }
    // The first match wins, which is what lets ValidateNodes detect a repeated name.
    auto found = std::find_if(_nodes.begin(), _nodes.end(),
                              [name](const ModelNode& each) { return each.name == name; });
    return found == _nodes.end() ? kUnknownNode : static_cast<int>(found - _nodes.begin());
}

int ModelData::ParentOf(int node) const {
    return node < 0 ? kRoot : _parents[static_cast<std::size_t>(node)];
}

glm::vec3 ModelData::Pivot(int node) const {
    return node < 0 ? glm::vec3(0.f) : _nodes[static_cast<std::size_t>(node)].position;
}

int ModelData::PartNode(std::size_t part) const {
    return _partNodes[part];
}

// Counts only parts placed directly on the node, not those of its children. It works for kRoot
// too, because parts without a node name are stored under kRoot.
bool ModelData::HasParts(int node) const {
    return std::find(_partNodes.begin(), _partNodes.end(), node) != _partNodes.end();
}

// Compares the name the part was authored with, and the first matching swap decides. Swaps do not
// chain: with red to blue and then blue to green, a red part comes out blue.
glm::vec4 ModelData::PartColor(std::size_t part, const std::vector<ModelRecolor>& recolor) const {
    const std::string& name = _parts[part].color;
    for (const ModelRecolor& swap : recolor) {
        if (swap.from == name) {
            const PaletteColor* to = _palette ? _palette->Find(swap.to) : nullptr;
            // A swap to a colour the palette lacks leaves the part in its own colour.
            return to ? Painted(*to) : _colors[part];
        }
    }
    return _colors[part];
}

// ---- Validation ---------------------------------------------------------------------------

bool ModelData::Validate(ReadContext& context) {
    {
        auto palette = LoadAsset<Palette>(_palettePath);
        if (!palette) {
            return FailAt(context, "palette",
                          "expected a loadable palette, but " + palette.Error().ToString());
        }
        _palette = std::move(palette.Value());
    }
    if (!ValidateNodes(context)) {
        return false;
    }
    // Sized before the loop because ValidatePart writes its result by index.
    _partNodes.assign(_parts.size(), kRoot);
    ReadContext::Scope parts(context, "parts");
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        ReadContext::Scope entry(context, i);
        if (!ValidatePart(context, i)) {
            return false;
        }
    }
    ResolveColors(context);
    return true;
}

bool ModelData::ValidateNodes(ReadContext& context) {
    ReadContext::Scope nodes(context, "nodes");
    // Holds one slot per node before any is resolved, since the ancestor walk below follows these
    // indices.
    _parents.assign(_nodes.size(), kRoot);
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        ReadContext::Scope entry(context, i);
        const ModelNode& node = _nodes[i];
        if (!IsModelName(node.name)) {
            return FailAt(context, "name",
                          "expected a node name of letters, digits and \"_\", got \"" + node.name + "\"");
        }
        // A repeated name resolves to its first owner: with nodes A, B, A the third looks up as 0,
        // not 2.
        if (NodeIndex(node.name) != static_cast<int>(i)) {
            return FailAt(context, "name", "the node \"" + node.name + "\" is named twice");
        }
        // Looks through the whole list, so a parent may be listed after its child. An empty parent
        // name gives kRoot.
        _parents[i] = NodeIndex(node.parent);
        if (_parents[i] == kUnknownNode) {
            return FailAt(context, "parent",
                          "expected the name of another node, got \"" + node.parent + "\"");
        }
    }
    // A chain of parents longer than the node list has gone round in a circle.
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        // Walks up from each node to the root. With two nodes a valid chain ends after at most two
        // steps, while a node that is its own parent never arrives and is refused at the step
        // limit. This must follow the loop above, which has ruled out kUnknownNode as an index.
        int at = static_cast<int>(i);
        for (std::size_t steps = 0; at != kRoot; ++steps) {
            if (steps > _nodes.size()) {
                ReadContext::Scope entry(context, i);
                return FailAt(context, "parent", "the node \"" + _nodes[i].name + "\" is its own ancestor");
            }
            at = _parents[static_cast<std::size_t>(at)];
        }
    }
    return true;
}

bool ModelData::ValidatePart(ReadContext& context, std::size_t index) {
    ModelPart& part = _parts[index];
    _partNodes[index] = NodeIndex(part.node);
    if (_partNodes[index] == kUnknownNode) {
        return FailAt(context, "node",
                      "expected the name of one of the model's nodes, got \"" + part.node + "\"");
    }
    // The default is written back into the part, so the shape builders find a usable count and
    // need not know that 0 has a meaning.
    if (part.segments == 0) {
        part.segments = DefaultSegments(part.shape);
    } else if (part.segments < kMinSegments || part.segments > kMaxSegments) {
        return FailAt(context, "segments",
                      "expected " + std::to_string(kMinSegments) + ".." + std::to_string(kMaxSegments) +
                          " segments, got " + std::to_string(part.segments));
    }
    // A negative scale counts by its size, as it does when MakeModelShape builds the box.
    const glm::vec3 size = glm::abs(part.scale);
    const float smallest = std::min({size.x, size.y, size.z});
    if (part.bevel != 0.f && part.shape != ModelShape::Box) {
        return FailAt(context, "bevel", "only a Box part has a bevel");
    }
    // Written as a negated comparison so that NaN is refused as well. For a box of 1 x 2 x 0.5 the
    // smallest side is 0.5: a bevel of 0.2 passes, while 0.25 is refused because the two cuts
    // would meet and leave no face between them. A bevel of 0 skips the size test.
    if (!(part.bevel >= 0.f) || (part.bevel > 0.f && 2.f * part.bevel >= smallest)) {
        return FailAt(context, "bevel",
                      "expected a bevel from 0 to under half the box's smallest side (" +
                          std::to_string(smallest) + " m), got " + std::to_string(part.bevel));
    }
    if (part.shape == ModelShape::Lathe) {
        if (std::string problem = LatheProfileProblem(part.profile); !problem.empty()) {
            return FailAt(context, "profile", problem);
        }
    }
    if (part.shape == ModelShape::Extrude) {
        if (!(part.depth > 0.f)) {
            return FailAt(context, "depth", "expected a depth over 0 m, got " + std::to_string(part.depth));
        }
        if (std::string problem = OutlineProblem(part.outline); !problem.empty()) {
            return FailAt(context, "outline", problem);
        }
    }
    return true;
}

void ModelData::ResolveColors(const ReadContext& context) {
    // Starts every part as magenta, so a failed lookup below only has to log.
    _colors.assign(_parts.size(), kMissingColor);
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (const PaletteColor* color = _palette->Find(_parts[i].color)) {
            _colors[i] = Painted(*color);
        } else {
            LogError("model " + context.File() + ": parts/" + std::to_string(i) + ": the colour \"" +
                     _parts[i].color + "\" is not in the palette " + _palettePath +
                     "; the part is drawn magenta");
        }
    }
}

}  // namespace engine
