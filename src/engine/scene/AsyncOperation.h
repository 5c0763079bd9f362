#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

class Scene;

// A scene load in progress, shared by the scene manager and whoever asked for it. Loads in the
// background stop short of activation while `allowSceneActivation` is false, so that the caller
// decides the moment the new scene comes alive (after a splash, once services are ready ...).
class AsyncOperation {
public:
    bool allowSceneActivation = true;  ///< false: the load waits at progress 0.9 until it is set again

    // ---- State -----------------------------------------------------------------------
    float Progress() const { return _progress; }  // 0..0.9 while loading, 0.9 while held back, 1 when done
    bool IsDone() const { return _done; }         // finished, whether it succeeded or failed
    bool Failed() const { return _failed; }       // done without a scene; the reason went to the log
    int BuildIndex() const { return _buildIndex; }
    Scene* GetScene() const { return _scene; }  // the loaded scene once done, null again once it unloads

    // ---- Completion ------------------------------------------------------------------
    Event<AsyncOperation&>
        OnCompleted;  // raised once when done (also on failure); late subscribers check IsDone

private:
    friend class SceneManager;
    float _progress = 0.f;
    bool _done = false;
    bool _failed = false;
    int _buildIndex = -1;
    Scene* _scene = nullptr;
};

}  // namespace engine
