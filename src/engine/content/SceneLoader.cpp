/*
 * Loads a scene by reading its file into a prototype, then copying each root tree into the live
 * scene.
 */
#include "engine/content/SceneLoader.h"

#include "engine/content/PrototypeReader.h"
#include "engine/core/World.h"

namespace engine {

ContentStatus LoadScene(std::string_view resourcePath, Scene& scene) {
    auto read = PrototypeReader::ReadFile(scene.GetWorld(), resourcePath, PrototypeReader::Kind::Scene);
    if (!read) {
        return read.Error();
    }
    const Prototype& source = *read.Value();
    // Declared before the copier and released at return, so the hold covers both building the
    // nodes and filling their fields.
    World::ActivationHold hold(scene.GetWorld());
    TreeCopier copier(
        [&source](const Node& node, std::vector<SourceComponent>& out) { source.ListComponents(node, out); });
    for (std::size_t i = 0; i < source.Nodes().RootCount(); ++i) {
        copier.AddTree(source.Nodes().RootAt(i), scene, nullptr);
    }
    copier.CopyFields();
    scene.SetSourcePath(std::string(resourcePath));
    return {};
}

}  // namespace engine
