#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace Ostravine::Lite {

// Scene changes for buttons and scripts, by build index.
class LoadScene : public engine::LogicComponent {
public:
    void LoadSceneAdditive(int scene);  // on top of the open scenes
    void LoadSceneNormal(int scene);    // in place of the open scenes
    void UnloadScene(int scene);        // every loaded scene of that index, in the background

    static void Describe(engine::TypeInfo<LoadScene>&) {}
};

}  // namespace Ostravine::Lite
