/*
 * Passes each request straight to the world's scene manager, keeping no state of its own; the two
 * load methods differ only in the mode they hand over.
 */
#include "framework/services/LoadScene.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace Ostravine::Lite {

void LoadScene::LoadSceneAdditive(int scene) {
    GetWorld().Service<engine::SceneManager>().LoadScene(scene, engine::LoadSceneMode::Additive);
}

void LoadScene::LoadSceneNormal(int scene) {
    GetWorld().Service<engine::SceneManager>().LoadScene(scene, engine::LoadSceneMode::Single);
}

void LoadScene::UnloadScene(int scene) {
    GetWorld().Service<engine::SceneManager>().UnloadScene(scene);
}

}  // namespace Ostravine::Lite
