#pragma once

#include <memory>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Subject.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/DelayedCall.h"
#include "framework/services/ILoaderConfig.h"
#include "framework/services/ISceneLoader.h"
#include "framework/services/SplashScreen.h"

namespace Ostravine::Lite::Bootstrap {

// The bootstrap scene's loader: plays the splash, then loads the game scene in the background with its
// activation held back and publishes the load. Loading starts at the end of the splash or after
// `_forceStartLoadingTime`, whichever comes first, and only once; whoever releases the activation
// (the analytics start-up) waits the published time.
class SceneLoader : public engine::LogicComponent, public ISceneLoader {
public:
    // ---- ISceneLoader ----------------------------------------------------------------
    engine::rx::Observable<SceneLoadStart> OnSceneLoadStarted() const override {
        return _onSceneLoadStarted.AsObservable();
    }

    // ---- Loading triggers -------------------------------------------------------------
    void ForceLoad();           // the splash takes too long
    void NoSplashScreenLoad();  // there is no splash to wait for
    bool HasStartedLoading() const { return _sceneLoader != nullptr; }

    void Start() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<SceneLoader>& t) {
        t.Field("_loaderConfigContainer", &SceneLoader::_loaderConfigContainer)
            .Field("_splashScreenPlayer", &SceneLoader::_splashScreenPlayer)
            .Field("_loadSceneMode", &SceneLoader::_loadSceneMode)
            .Field("_sceneToLoad", &SceneLoader::_sceneToLoad)
            .Field("_forceStartLoadingTime", &SceneLoader::_forceStartLoadingTime)
            .Field("_sceneActivationWaitTimeAfterVideo", &SceneLoader::_sceneActivationWaitTimeAfterVideo);
    }

private:
    void OnSplashFinished();
    void LoadScene(float waitTime);

    std::string
        _loaderConfigContainer;  // resource path of the editor's ILoaderConfig; never read in the game
    engine::Ref<SplashScreen> _splashScreenPlayer;
    engine::LoadSceneMode _loadSceneMode = engine::LoadSceneMode::Single;  // 0 single, 1 additive
    int _sceneToLoad = 1;                                                  // build index of the game scene
    float _forceStartLoadingTime = 3.f;              // seconds; loading starts by then at the latest
    float _sceneActivationWaitTimeAfterVideo = 1.f;  // seconds, published with the load
    engine::rx::Subject<SceneLoadStart> _onSceneLoadStarted;
    std::shared_ptr<engine::AsyncOperation> _sceneLoader;  // the running load
    engine::DelayedCall _forceLoad;
    bool _listeningToSplash = false;
};

}  // namespace Ostravine::Lite::Bootstrap
