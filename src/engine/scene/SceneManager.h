#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode {
    Single = 0,    // every loaded scene but the persistent one is unloaded first
    Additive = 1,  // loaded next to the open ones
};

// The world's scene loader (`world.Service<SceneManager>()`): scenes by build index (0 the bootstrap
// scene, 1 the game scene), each registered to a JSON scene file or a builder in code.
//
// Every load changes the world at the end of a frame, so no callback of the running frame reaches
// an object a load freed. Loads run one after another in request order; a background load that is
// held back also holds back the loads asked for after it. A load of scene S goes:
//   1. prepare: the build index and, for a file, its resource path are checked;
//   2. build: S's tree is made (a file is read, checked and copied in) under an activation hold, and
//      its roots are switched off so that nothing of it runs yet. A refused file or a failing builder
//      fails the load: S is dropped and nothing else changes;
//   3. activate (once `allowSceneActivation`): in a single load every other loaded scene unloads
//      first and the level clock restarts; then S's roots come back on, so OnCreate and OnActivate
//      run in tree order; then S's installers and the injection pass (`di::Injector`); S's Starts
//      run at the next frame's beginning. The operation completes.
// `LoadScene` runs all three at the end of the frame it is called in; `LoadSceneAsync` runs one
// step per frame, starting at the end of the frame it is called in. Between build and activation S
// is among the world's scenes with its roots off: searches that include inactive nodes see it,
// `FindScene` and `ActiveScene` do not.
class SceneManager : public FrameSystem {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(World& world);
    ~SceneManager() override;

    // ---- Build list ------------------------------------------------------------------
    void Register(int buildIndex, std::string resourcePath);           // a JSON scene file ("Scenes/Game")
    void Register(int buildIndex, std::string name, Builder builder);  // a scene built in code
    bool IsRegistered(int buildIndex) const { return _sources.contains(buildIndex); }

    // ---- Loading ---------------------------------------------------------------------
    std::shared_ptr<AsyncOperation> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> ReloadActiveScene();  // a single load of the active scene's index
    void UnloadScene(int buildIndex);                     // every loaded scene of that index, at frame end
    bool IsLoading() const { return !_queue.empty(); }

    // ---- Loaded scenes ---------------------------------------------------------------
    Scene* ActiveScene() const { return _active; }  // the last single-loaded scene unless set otherwise
    void SetActiveScene(Scene& scene);
    Scene* FindScene(int buildIndex) const;    // the first loaded scene of that index, or null
    bool IsDormant(const Scene& scene) const;  // built by a load that has not activated it yet

    void Step(FramePhase phase) override;
    void OnSceneDestroyed(Scene& scene) override;

private:
    struct Source {
        std::string name;
        std::string resourcePath;  // empty for a scene built in code
        Builder builder;
    };
    enum class Stage { Queued, Prepared, Built, Activating };
    struct Load {
        std::shared_ptr<AsyncOperation> operation;
        LoadSceneMode mode;
        bool background;
        Stage stage = Stage::Queued;
        long steppedFrame = -1;  // the frame of the last step, for one step per frame in the background
        Scene* scene = nullptr;  // set by the build step
        std::vector<bool> rootsActive;
    };

    void AddSource(int buildIndex, Source source, bool usable);
    std::shared_ptr<AsyncOperation> Enqueue(int buildIndex, LoadSceneMode mode, bool background);
    void PostProcessing();
    void ProcessQueue();
    bool StepHead();
    bool Prepare(Load& load);
    bool Build(Load& load);
    std::string BuildTree(const Source& source, Scene& scene);  // empty, or why it failed
    bool Activate(Load& load);
    void FinishActivation();
    void Fail(Load& load, const std::string& reason);  // logs why, then abandons it
    void Abandon(Load& load);                          // ends it as failed and drops it from the queue
    void Complete(Load& load);
    void UnloadAllBut(const Scene& kept);

    World& _world;
    std::map<int, Source> _sources;
    std::deque<std::unique_ptr<Load>> _queue;
    std::vector<std::weak_ptr<AsyncOperation>> _completed;  // to clear their scene when it unloads
    Scene* _active = nullptr;
    bool _processingPosted = false;
};

}  // namespace engine
