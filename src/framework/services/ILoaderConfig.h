#pragma once

#include <string>

namespace Ostravine::Lite::Bootstrap {

// Which scenes the editor opens when play starts. The running game never reads it.
enum class EditorSceneLoadMode { GameBuildLogic = 0, CurrentSceneWithMainScene = 1, CurrentScene = 2 };

// The editor's loader configuration, behind `SceneLoader::_loaderConfigContainer`; for editor tooling.
class ILoaderConfig {
public:
    virtual ~ILoaderConfig() = default;

    virtual std::string MainScene() const = 0;
    virtual Bootstrap::EditorSceneLoadMode EditorSceneLoadMode() const = 0;
    virtual std::string CurrentScenePath() const = 0;
    virtual void SetCurrentScenePath(std::string path) = 0;
    virtual bool ShowSplashScreenOnPlay() const = 0;
};

}  // namespace Ostravine::Lite::Bootstrap
