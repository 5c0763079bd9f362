/*
 * Turns load requests into a queue and advances only its head, in callbacks at the end of a frame.
 * A load moves through Queued, Prepared and Built, and a single load also through Activating,
 * while Step posts the processing again each frame as long as loads remain. Success and failure
 * both pop the head before they raise OnCompleted, so a handler may ask for further loads.
 * Dormancy, failure and activation all rely on the load in progress being the front of the queue.
 */
#include "engine/scene/SceneManager.h"

#include <exception>

#include <filesystem>

#include "engine/content/ResourcePath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/di/Injector.h"

namespace engine {

namespace {

// Reported after the prepare and build steps; only completion sets 1, so a load that is held back
// stays at 0.9.
constexpr float kPreparedProgress = 0.3f;
constexpr float kBuiltProgress = 0.9f;

std::string Describe(int buildIndex) {
    return "scene " + std::to_string(buildIndex);
}

}  // namespace

SceneManager::SceneManager(World& world) : _world(world) {
    // Step runs at the frame's beginning but only posts work; the scenes change at the frame's
    // end.
    _world.AddSystem(*this, FramePhase::FrameBegin);
}

SceneManager::~SceneManager() {
    _world.RemoveSystem(*this);
}

// ---- Build list ------------------------------------------------------------------------

void SceneManager::Register(int buildIndex, std::string resourcePath) {
    // "Scenes/Game" gets the name "Game"; a path without a slash is its own name.
    const std::size_t slash = resourcePath.rfind('/');
    std::string name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    // Tested before the path is moved from: inside the call below, the order of evaluation would
    // not be fixed.
    const bool usable = !resourcePath.empty();
    AddSource(buildIndex, Source{std::move(name), std::move(resourcePath), {}}, usable);
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    const bool usable = static_cast<bool>(builder);
    AddSource(buildIndex, Source{std::move(name), {}, std::move(builder)}, usable);
}

void SceneManager::AddSource(int buildIndex, Source source, bool usable) {
    if (buildIndex < 0 || !usable) {
        LogError("SceneManager: " + Describe(buildIndex) + " ('" + source.name +
                 "') needs a build index >= 0 and a resource path or a builder; it is not registered");
        return;
    }
    // The new source replaces the old one. A load looks its source up by index in each step that
    // needs it, so one still queued uses the newest registration.
    if (auto found = _sources.find(buildIndex); found != _sources.end()) {
        LogWarning("SceneManager: " + Describe(buildIndex) + " was registered to '" + found->second.name +
                   "'; it now loads '" + source.name + "'");
    }
    _sources[buildIndex] = std::move(source);
}

// ---- Loading ---------------------------------------------------------------------------

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return Enqueue(buildIndex, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Enqueue(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::ReloadActiveScene() {
    if (!_active || _active->BuildIndex() < 0) {
        LogError("SceneManager: there is no active scene with a build index to reload");
        // This operation is done when it is returned and never enters the queue, so OnCompleted is
        // not raised for it; the caller has to check IsDone.
        auto failed = std::make_shared<AsyncOperation>();
        failed->_done = failed->_failed = true;
        return failed;
    }
    return LoadScene(_active->BuildIndex(), LoadSceneMode::Single);
}

void SceneManager::UnloadScene(int buildIndex) {
    bool found = false;
    for (std::size_t i = 0; i < _world.SceneCount(); ++i) {
        Scene& scene = _world.SceneAt(i);
        // A scene that is built but not yet activated counts as not loaded here; unloading it
        // would fail its load.
        if (scene.BuildIndex() == buildIndex && !IsDormant(scene)) {
            _world.UnloadScene(scene);
            found = true;
        }
    }
    if (!found) {
        LogWarning("SceneManager: " + Describe(buildIndex) + " is not loaded; there is nothing to unload");
    }
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(int buildIndex, LoadSceneMode mode, bool background) {
    auto operation = std::make_shared<AsyncOperation>();
    operation->_buildIndex = buildIndex;
    auto load = std::make_unique<Load>();
    load->operation = operation;
    load->mode = mode;
    load->background = background;
    _queue.push_back(std::move(load));
    // The work is only posted, so the caller gets the operation before the load moves and can
    // still subscribe or clear `allowSceneActivation`.
    PostProcessing();
    return operation;
}

void SceneManager::Step(FramePhase /*phase*/) {
    // A background load stops after each step and a held one stays at Built; without this call
    // nothing would take them up again.
    if (!_queue.empty()) {
        PostProcessing();
    }
}

void SceneManager::PostProcessing() {
    // However many loads one frame asks for, a single callback is pending.
    if (!_processingPosted) {
        _processingPosted = true;
        _world.AtEndOfFrame([this] { ProcessQueue(); });
    }
}

void SceneManager::ProcessQueue() {
    // Cleared before the loop, so a load requested by a completion handler can post again if the
    // loop stops early.
    _processingPosted = false;
    while (!_queue.empty() && StepHead()) {
    }
}

// One step of the oldest load. True when the queue may go on at once: a load in the foreground takes
// every step in one go, and a finished load lets the next one begin.
bool SceneManager::StepHead() {
    Load& load = *_queue.front();
    const long frame = _world.Clock().frameCount;
    // The head waits while its activation callback is pending, when it is a background load that
    // already stepped this frame, or when it is built but held back. A background load requested
    // in frame 10 with an empty queue prepares at the end of 10, builds in 11 and activates in 12;
    // a foreground load passes the frame test every time.
    if (load.stage == Stage::Activating || (load.background && load.steppedFrame == frame) ||
        (load.stage == Stage::Built && !load.operation->allowSceneActivation)) {
        return false;
    }
    load.steppedFrame = frame;
    switch (load.stage) {
        case Stage::Queued:
            return Prepare(load);
        case Stage::Prepared:
            return Build(load);
        default:
            return Activate(load);
    }
}

bool SceneManager::Prepare(Load& load) {
    auto found = _sources.find(load.operation->_buildIndex);
    if (found == _sources.end()) {
        // Fail pops and frees the load, so `load` must not be touched afterwards. Returning true
        // lets the next load start.
        Fail(load, "its build index is not registered");
        return true;
    }
    // A scene built in code has an empty path and skips the file check.
    if (const std::string& path = found->second.resourcePath; !path.empty()) {
        auto file = ResourceFile(path);
        if (!file) {
            Fail(load, file.Error().ToString());
            return true;
        }
        // With the error code argument, a path that cannot be examined gives false instead of an
        // exception.
        if (std::error_code error; !std::filesystem::is_regular_file(file.Value(), error)) {
            Fail(load, "there is no scene file " + file.Value().string());
            return true;
        }
    }
    load.operation->_progress = kPreparedProgress;
    load.stage = Stage::Prepared;
    return true;
}

bool SceneManager::Build(Load& load) {
    // The index is present: the prepare step found it, and sources are replaced but never erased.
    const Source& source = _sources.at(load.operation->_buildIndex);
    Scene& scene = _world.CreateScene(source.name, load.operation->_buildIndex);
    // Set before the tree is made, so the scene already counts as dormant while its builder runs.
    load.scene = &scene;
    std::string error;
    {
        // The roots go off before the hold ends, also after a failed build, so that nothing of the
        // new tree runs before its activation.
        World::ActivationHold hold(_world);
        error = BuildTree(source, scene);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            // Each root's own switch is remembered, so a root that was built switched off stays
            // off after activation: roots on, off store true, false.
            load.rootsActive.push_back(scene.RootAt(i).IsActiveSelf());
            scene.RootAt(i).SetActive(false);
        }
    }
    if (!error.empty()) {
        _world.UnloadScene(scene);
        load.scene = nullptr;
        Fail(load, "building it failed: " + error);
        return true;
    }
    load.operation->_progress = kBuiltProgress;
    load.stage = Stage::Built;
    return true;
}

std::string SceneManager::BuildTree(const Source& source, Scene& scene) {
    if (!source.resourcePath.empty()) {
        // The qualifier is needed, since a plain `LoadScene` would name the member function here.
        ContentStatus loaded = engine::LoadScene(source.resourcePath, scene);
        return loaded ? std::string() : loaded.Error().ToString();
    }
    try {
        source.builder(scene);
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return {};
}

bool SceneManager::Activate(Load& load) {
    // An additive load removes nothing and finishes in this call. A single load returns false,
    // which stops the queue until the posted callback has run.
    if (load.mode == LoadSceneMode::Additive) {
        FinishActivation();
        return true;
    }
    // The old scenes go in the next round of the frame's end, before the new one comes alive.
    UnloadAllBut(*load.scene);
    // This stage makes StepHead refuse the load, so processing posted in the meantime cannot
    // activate it twice.
    load.stage = Stage::Activating;
    _world.AtEndOfFrame([this] {
        FinishActivation();
        // The loop stopped at this load, so the callback restarts it for the loads waiting behind.
        ProcessQueue();
    });
    return false;
}

void SceneManager::FinishActivation() {
    if (_queue.empty() || !_queue.front()->scene) {
        return;  // its scene was unloaded meanwhile, which failed the load
    }
    Load& load = *_queue.front();
    Scene& scene = *load.scene;
    // An additive scene becomes the active one only when there is none.
    if (load.mode == LoadSceneMode::Single || !_active) {
        _active = &scene;
    }
    if (load.mode == LoadSceneMode::Single) {
        _world.MarkLevelLoaded();
    }
    {
        // Under the hold every root gets its switch back before callbacks of the tree run.
        World::ActivationHold hold(_world);
        // The second bound covers roots added after the build: they have no remembered switch and
        // keep their state.
        for (std::size_t i = 0; i < scene.RootCount() && i < load.rootsActive.size(); ++i) {
            scene.RootAt(i).SetActive(load.rootsActive[i]);
        }
    }
    _world.Service<di::Injector>().InjectScene(scene);
    // Until this pops the load the scene is still dormant, so FindScene does not return it to code
    // run by the steps above.
    Complete(load);
}

void SceneManager::UnloadAllBut(const Scene& kept) {
    for (std::size_t i = 0; i < _world.SceneCount(); ++i) {
        if (&_world.SceneAt(i) != &kept) {
            _world.UnloadScene(_world.SceneAt(i));
        }
    }
}

void SceneManager::Fail(Load& load, const std::string& reason) {
    const int buildIndex = load.operation->_buildIndex;
    const auto found = _sources.find(buildIndex);
    const std::string what = found == _sources.end()
                                 ? Describe(buildIndex)
                                 : Describe(buildIndex) + " ('" + found->second.name + "')";
    LogError("SceneManager: " + what + " failed to load: " + reason + "; the loaded scenes stay as they are");
    Abandon(load);
}

void SceneManager::Abandon(Load& load) {
    // The copy keeps the operation alive, because popping the queue destroys the load that `load`
    // refers to.
    std::shared_ptr<AsyncOperation> operation = load.operation;
    operation->_done = operation->_failed = true;
    _queue.pop_front();
    operation->OnCompleted.Raise(*operation);
}

void SceneManager::Complete(Load& load) {
    std::shared_ptr<AsyncOperation> operation = load.operation;
    operation->_progress = 1.f;
    operation->_done = true;
    operation->_scene = load.scene;
    // Remembered weakly, so that the operation's scene pointer can be cleared when the scene goes,
    // without keeping the operation alive.
    _completed.push_back(operation);
    // Popping before the raise ends the dormancy, so a handler can already find the scene and make
    // it active.
    _queue.pop_front();
    operation->OnCompleted.Raise(*operation);
}

// ---- Loaded scenes ---------------------------------------------------------------------

void SceneManager::SetActiveScene(Scene& scene) {
    if (&scene == &_world.PersistentScene() || IsDormant(scene) || scene.IsUnloadQueued()) {
        LogWarning("SceneManager: scene '" + scene.Name() +
                   "' is not a loaded scene; the active scene stays");
        return;
    }
    _active = &scene;
}

Scene* SceneManager::FindScene(int buildIndex) const {
    for (std::size_t i = 0; i < _world.SceneCount(); ++i) {
        Scene& scene = _world.SceneAt(i);
        if (scene.BuildIndex() == buildIndex && !scene.IsUnloadQueued() && !IsDormant(scene)) {
            return &scene;
        }
    }
    return nullptr;
}

bool SceneManager::IsDormant(const Scene& scene) const {
    // Looking at the front is enough: a later load has no scene until it becomes the head.
    return !_queue.empty() && _queue.front()->scene == &scene;
}

void SceneManager::OnSceneDestroyed(Scene& scene) {
    if (_active == &scene) {
        _active = nullptr;
        // The first loaded scene that is not leaving takes over. In a single load the others are
        // queued to unload and the new one is dormant, so the active scene can stay null until
        // FinishActivation sets it.
        for (std::size_t i = 0; i < _world.SceneCount() && !_active; ++i) {
            Scene& other = _world.SceneAt(i);
            if (&other != &scene && !other.IsUnloadQueued() && !IsDormant(other)) {
                _active = &other;
            }
        }
    }
    std::erase_if(_completed, [&scene](const std::weak_ptr<AsyncOperation>& weak) {
        auto operation = weak.lock();
        if (operation && operation->_scene == &scene) {
            operation->_scene = nullptr;
        }
        // Drops operations nobody holds any more along with those just cleared, which keeps the
        // list from growing with every load.
        return !operation || !operation->_scene;
    });
    // A completed load has left the queue, so this matches only a scene whose activation has not
    // finished.
    if (IsDormant(scene)) {
        Load& load = *_queue.front();
        load.scene = nullptr;
        // A game that quits while a scene waits to activate simply never shows it: nothing failed.
        if (_world.IsQuitRequested()) {
            Abandon(load);
        } else {
            Fail(load, "its scene was unloaded before it activated");
        }
    }
}

}  // namespace engine
