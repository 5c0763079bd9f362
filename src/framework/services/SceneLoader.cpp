/*
 * Turns whichever trigger comes first, the splash's end, the time limit or the lack of a splash,
 * into a single background load. All triggers meet in `LoadScene`, where `_sceneLoader` doubles as
 * the mark that loading has begun. The activation stays off here; a subscriber to the published
 * load has to turn it on.
 */
#include "framework/services/SceneLoader.h"

#include "engine/core/World.h"

namespace Ostravine::Lite::Bootstrap {

namespace {

constexpr float kNoSplashWaitTime = 0.05f;  // seconds before a load without a splash may activate

}  // namespace

void SceneLoader::Start() {
    SplashScreen* splash = _splashScreenPlayer.Get();
    if (!splash) {
        NoSplashScreenLoad();
        return;
    }
    // Subscribed before `Play`, so that a splash finishing at once is still heard.
    splash->OnFinished.Subscribe(this, &SceneLoader::OnSplashFinished);
    _listeningToSplash = true;
    splash->Play();
    _forceLoad = engine::Invoke(*this, _forceStartLoadingTime, [this] { ForceLoad(); });
}

void SceneLoader::OnDeactivate() {
    // The flag limits this to a subscription really made in `Start`; the splash may also be gone
    // by now.
    if (SplashScreen* splash = _splashScreenPlayer.Get(); splash && _listeningToSplash) {
        splash->OnFinished.Unsubscribe(this, &SceneLoader::OnSplashFinished);
    }
    _listeningToSplash = false;
}

void SceneLoader::OnSplashFinished() {
    LoadScene(_sceneActivationWaitTimeAfterVideo);
}

void SceneLoader::ForceLoad() {
    LoadScene(_sceneActivationWaitTimeAfterVideo);
}

void SceneLoader::NoSplashScreenLoad() {
    LoadScene(kNoSplashWaitTime);
}

void SceneLoader::LoadScene(float waitTime) {
    // The later trigger ends here, for example a forced load at 3 s after a splash that finished
    // at 2 s.
    if (_sceneLoader) {
        return;
    }
    _forceLoad.Cancel();
    auto& scenes = GetWorld().Service<engine::SceneManager>();
    _sceneLoader = scenes.LoadSceneAsync(_sceneToLoad, _loadSceneMode);
    // Must be set before the load is published, or a subscriber's release could be overwritten.
    _sceneLoader->allowSceneActivation = false;
    // An additive load leaves the open scenes in place, so the new one is made the active scene
    // explicitly once it completes.
    if (_loadSceneMode == engine::LoadSceneMode::Additive) {
        (void)_sceneLoader->OnCompleted.Subscribe([&scenes](engine::AsyncOperation& operation) {
            if (engine::Scene* scene = operation.GetScene()) {
                scenes.SetActiveScene(*scene);
            }
        });
    }
    _onSceneLoadStarted.OnNext({_sceneLoader, waitTime});
}

}  // namespace Ostravine::Lite::Bootstrap
