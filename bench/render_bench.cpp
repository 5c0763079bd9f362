// One frame of a level-sized scene through the renderer against an empty frame (only the clear) on
// the same GL context, offscreen at the phone's 540 x 960. The scene stands for a full level: a ground,
// 60 trees (trunk and crown), 40 fence posts, 10 buildings, 20 cows (body and head), 30 blood drops,
// 5 progress rings and the vampire, in a handful of colours, with the moon's shadows and fog. Each
// timing ends with glFinish, so it covers the GPU's work too. Counters: draw calls (goal <= 60) and
// meshes drawn per frame.
//
// The same level with the game's overlays (the UI pass and the closed debug panel's pass) against
// it without them: a HUD of the game's size (money counter, level bar, the start screen's button and
// texts, a radial ring) and a world-space price tag with its ring and price over each of 5 sinks.
//
// The same level with a busy moment's effects: 2 000 live particles (20 bursts of 100, spread out)
// and 100 progress rings drawn by sprite renderers, each ring with its own arc and tint. Each
// frame without overlays also counts the heap allocations of its timed frames ("allocs", per frame).
//
// And the shipped game scene itself, started as the game starts on a fresh data directory and shown
// on its start screen, with its overlays and without them.
//
// The start-up cost of the models: every model asset under assets/Models read from its file (with
// the palette) and baked, node by node, into meshes; with arg 1 also uploaded to the GPU as the renderer
// does at a model's first sight. Counters: models, nodes baked and triangles.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugPanelPass.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBaker.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiOverlayPass.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/services/GameStartup.h"

#include "AllocationCount.h"

namespace {

engine::Window* SharedWindow(std::string& error) {
    static std::string openError;
    static std::unique_ptr<engine::Window> window = [] {
        engine::WindowConfig config;
        config.offscreen = true;
        return engine::Window::Open(config, openError);
    }();
    error = openError;
    return window.get();
}

// Makes the shared offscreen surface the screen every frame is drawn at; false, with the benchmark
// skipped and told why, when there is no GL context.
bool PrepareSurface(benchmark::State& state) {
    std::string error;
    const engine::Window* window = SharedWindow(error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return false;
    }
    engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    return true;
}

void Add(engine::Scene& scene, const char* mesh, glm::vec3 position, glm::vec3 scale, engine::Color color,
         engine::ShaderKind shader = engine::ShaderKind::Lit) {
    engine::Node& node = scene.CreateNode(mesh);
    node.SetPosition(position);
    node.SetLocalScale(scale);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.GetMaterial().SetMainColor(color);
    renderer.GetMaterial().SetShader(shader);
    if (shader == engine::ShaderKind::Ring) {
        renderer.GetMaterial().SetFloat(engine::Material::kArc, 240.f);
        renderer.SetCastShadows(false);
    }
}

void BuildLevel(engine::Scene& scene) {
    engine::Node& camera = scene.CreateNode("Camera");
    camera.SetPosition({0.f, 12.f, -10.f});
    camera.LookAt({0.f, 0.f, 2.f});
    camera.AddComponent<engine::Camera>().SetFieldOfView(40.f);
    engine::Node& moon = scene.CreateNode("Moon");
    moon.LookAt(glm::vec3(0.4f, -1.f, 0.6f));
    moon.AddComponent<engine::DirectionalLight>();
    scene.CreateNode("Night").AddComponent<engine::RenderEnvironment>().SetFog(true);

    Add(scene, "Plane", {0.f, 0.f, 0.f}, {60.f, 1.f, 60.f}, {0.18f, 0.29f, 0.16f});
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 at(static_cast<float>(i % 10) * 3.f - 13.5f, 0.f,
                           static_cast<float>(i / 10) * 3.f - 4.f);
        Add(scene, "Cylinder", at + glm::vec3(0.f, 0.5f, 0.f), {0.3f, 0.5f, 0.3f}, {0.35f, 0.22f, 0.12f});
        Add(scene, "Cone", at + glm::vec3(0.f, 1.8f, 0.f), {1.6f, 2.f, 1.6f},
            {0.1f, 0.3f + 0.05f * (i % 3), 0.15f});
    }
    for (int i = 0; i < 40; ++i) {
        Add(scene, "Box", {static_cast<float>(i) * 0.8f - 16.f, 0.5f, -6.f}, {0.2f, 1.f, 0.2f},
            {0.5f, 0.4f, 0.3f});
    }
    for (int i = 0; i < 10; ++i) {
        Add(scene, "Box",
            {static_cast<float>(i % 5) * 6.f - 12.f, 1.5f, static_cast<float>(i / 5) * 8.f + 6.f},
            {4.f, 3.f, 4.f}, {0.45f, 0.1f + 0.08f * (i % 2), 0.12f});
    }
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 at(static_cast<float>(i % 5) * 2.5f - 5.f, 0.6f, static_cast<float>(i / 5) * 2.f);
        Add(scene, "Capsule", at, {0.8f, 0.5f, 0.8f}, {0.95f, 0.95f, 0.9f});
        Add(scene, "Sphere", at + glm::vec3(0.f, 0.4f, 0.7f), {0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f});
    }
    for (int i = 0; i < 30; ++i) {
        Add(scene, "Sphere",
            {0.f, 1.f + 0.25f * static_cast<float>(i % 10), -1.f - static_cast<float>(i / 10)},
            {0.25f, 0.25f, 0.25f}, {0.7f, 0.f, 0.05f});
    }
    for (int i = 0; i < 5; ++i) {
        Add(scene, "Quad", {static_cast<float>(i) * 4.f - 8.f, 3.f, 4.f}, {1.5f, 1.5f, 1.f},
            {1.f, 0.8f, 0.2f}, engine::ShaderKind::Ring);
    }
    Add(scene, "Capsule", {0.f, 1.f, 0.f}, {1.f, 1.f, 1.f}, {0.3f, 0.05f, 0.4f});
}

engine::Node& AddUiNode(engine::Node& parent, const char* name, glm::vec2 at, glm::vec2 size) {
    engine::Node& node = parent.CreateChild(name);
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return node;
}

engine::Image& AddImage(engine::Node& parent, const char* name, glm::vec2 at, glm::vec2 size,
                        engine::Color color) {
    engine::Image& image = AddUiNode(parent, name, at, size).AddComponent<engine::Image>();
    image.color = color;
    return image;
}

void AddText(engine::Node& parent, const char* name, glm::vec2 at, glm::vec2 size, const char* text,
             float fontSize) {
    auto& label = AddUiNode(parent, name, at, size).AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
}

engine::Node& AddCanvas(engine::Scene& scene, const char* name) {
    engine::Node& node = scene.CreateNode(name);
    node.AddComponent<engine::Canvas>();
    node.AddComponent<engine::RectTransform>();
    return node;
}

void BuildHud(engine::Scene& scene) {
    engine::Node& hud = AddCanvas(scene, "Hud");
    AddImage(hud, "MoneyBack", {-300.f, 850.f}, {400.f, 110.f}, {0.f, 0.f, 0.f, 0.5f});
    AddImage(hud, "MoneyIcon", {-440.f, 850.f}, {90.f, 90.f}, {0.8f, 0.f, 0.1f, 1.f});
    AddText(hud, "Money", {-260.f, 850.f}, {300.f, 100.f}, "1250", 72.f);
    engine::Image& bar = AddImage(hud, "LevelBar", {250.f, 850.f}, {400.f, 50.f}, {0.9f, 0.8f, 0.2f, 1.f});
    bar.imageType = engine::ImageType::Filled;
    bar.SetFillAmount(0.6f);
    AddText(hud, "Level", {250.f, 780.f}, {400.f, 60.f}, "Level 3", 48.f);
    AddImage(hud, "PlayButton", {0.f, -600.f}, {600.f, 180.f}, {0.2f, 0.6f, 0.2f, 1.f});
    AddText(hud, "PlayLabel", {0.f, -600.f}, {600.f, 180.f}, "TAP TO PLAY", 80.f);
    AddText(hud, "Fps", {-450.f, -900.f}, {160.f, 60.f}, "60", 40.f);
    engine::Image& ring = AddImage(hud, "Ring", {400.f, -400.f}, {160.f, 160.f}, {1.f, 1.f, 1.f, 1.f});
    ring.imageType = engine::ImageType::Filled;
    ring.fillMethod = engine::FillMethod::Radial360;
    ring.SetFillAmount(0.3f);
}

void BuildPriceTags(engine::Scene& scene) {
    for (int i = 0; i < 5; ++i) {
        engine::Node& tag = AddCanvas(scene, "PriceTag");
        auto& canvas = *tag.GetComponent<engine::Canvas>();
        canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
        canvas.worldSize = {200.f, 80.f};
        tag.SetPosition({static_cast<float>(i) * 4.f - 8.f, 4.5f, 4.f});
        tag.SetLocalScale(glm::vec3(0.01f));
        AddImage(tag, "Back", {0.f, 0.f}, {200.f, 80.f}, {0.f, 0.f, 0.f, 0.6f});
        engine::Image& fill = AddImage(tag, "Fill", {-70.f, 0.f}, {60.f, 60.f}, {0.8f, 0.f, 0.1f, 1.f});
        fill.imageType = engine::ImageType::Filled;
        fill.fillMethod = engine::FillMethod::Radial360;
        fill.SetFillAmount(0.5f);
        AddText(tag, "Price", {30.f, 0.f}, {120.f, 70.f}, "25", 56.f);
    }
}

constexpr int kBursts = 20;
constexpr int kParticlesPerBurst = 100;
constexpr int kRings = 100;

// Bursts that live through the whole benchmark, and rings lying on the ground in a grid.
void BuildEffects(engine::Scene& scene) {
    for (int i = 0; i < kBursts; ++i) {
        engine::Node& node = scene.CreateNode("Burst");
        node.SetPosition({static_cast<float>(i % 5) * 4.f - 8.f, 1.f, static_cast<float>(i / 5) * 3.f - 2.f});
        node.SetActive(false);  // no burst of its own on activation
        auto& burst = node.AddComponent<engine::ParticleEmitter>();
        burst.playOnActivate = false;
        burst.lifetime = 1e6f;
        burst.speed = 1.5f;
        burst.spreadAngle = 180.f;
        burst.startSize = burst.endSize = 0.3f;
        burst.startColor = {0.7f, 0.05f, 0.1f, 1.f};
        burst.endColor = {0.7f, 0.05f, 0.1f, 0.f};
        node.SetActive(true);
        burst.Emit(kParticlesPerBurst);
    }
    for (int i = 0; i < kRings; ++i) {
        engine::Node& node = scene.CreateNode("Ring");
        node.SetPosition(
            {static_cast<float>(i % 10) * 2.f - 9.f, 0.05f, static_cast<float>(i / 10) * 1.6f - 3.f});
        node.SetRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f)));
        node.SetLocalScale({1.2f, 1.2f, 1.f});
        auto& ring = node.AddComponent<engine::SpriteRenderer>();
        ring.GetMaterial().SetShader(engine::ShaderKind::Ring);
        ring.GetMaterial().SetMainColor({1.f, 0.8f - 0.004f * static_cast<float>(i), 0.2f, 0.9f});
        ring.GetMaterial().SetFloat(engine::Material::kArc, static_cast<float>(i) * 3.6f);
    }
}

// The level's frame with the passes the game registers over it.
void RunFramesWithOverlays(benchmark::State& state) {
    if (!PrepareSurface(state)) {
        return;
    }
    engine::World world;
    engine::Scene& scene = world.CreateScene("Level", 1);
    BuildLevel(scene);
    BuildHud(scene);
    BuildPriceTags(scene);
    engine::Renderer& renderer = world.Service<engine::Renderer>();
    world.RemoveSystem(renderer);
    engine::UiOverlayPass ui(world, renderer.Textures());
    engine::DebugPanelView panelView;
    engine::DebugPanelPass panel(world, panelView, renderer.Textures());
    renderer.AddOverlay(ui, engine::UiOverlayPass::kOrder);
    renderer.AddOverlay(panel, engine::DebugPanelPass::kOrder);
    world.Frame(1.f / 60);
    for (auto _ : state) {
        renderer.RenderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["meshes"] = static_cast<double>(renderer.LastFrame().instances);
    renderer.RemoveOverlay(panel);
    renderer.RemoveOverlay(ui);
}

// Renders the scene into the offscreen surface: either whole, or only the clear of an empty frame.
void RunFrames(benchmark::State& state, bool withScene, bool withEffects = false) {
    if (!PrepareSurface(state)) {
        return;
    }
    engine::World world;
    engine::Scene& scene = world.CreateScene("Level", 1);
    BuildLevel(scene);
    if (withEffects) {
        BuildEffects(scene);
    }
    engine::Renderer& renderer = world.Service<engine::Renderer>();
    world.RemoveSystem(renderer);               // the benchmark draws; the frame loop only builds the scene
    for (int frame = 0; frame < 30; ++frame) {  // half a second: the bursts spread out
        world.Frame(1.f / 60);
    }
    withScene ? renderer.RenderFrame() : renderer.RenderEmpty();  // buffers grown to the scene
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        withScene ? renderer.RenderFrame() : renderer.RenderEmpty();
        glFinish();
    }
    allocations.Report(state, "allocs");
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["meshes"] = static_cast<double>(renderer.LastFrame().instances);
    state.counters["particles"] = static_cast<double>(renderer.LastFrame().particles);
}

// The shipped game on its start screen, on a data directory of its own; null when it never came up.
class StartedGame {
public:
    StartedGame() {
        char pattern[] = "/tmp/nightfarm-bench-XXXXXX";
        if (!mkdtemp(pattern) || !engine::Device::OpenDataDirectory(pattern).Ok()) {
            return;
        }
        _dataDir = pattern;
        _world.emplace();
        Ostravine::Lite::Bootstrap::GameStartup::Begin(*_world);
        auto& scenes = _world->Service<engine::SceneManager>();
        for (int frame = 0; frame < 400 && !Active(scenes); ++frame) {
            _world->Frame(1.f / 60);
        }
        _world->Frame(1.f / 60);
    }
    ~StartedGame() {
        _world.reset();
        if (!_dataDir.empty()) {
            std::filesystem::remove_all(_dataDir);
        }
    }
    engine::World* World() {
        return _world && Active(_world->Service<engine::SceneManager>()) ? &*_world : nullptr;
    }

private:
    static bool Active(engine::SceneManager& scenes) {
        engine::Scene* game = scenes.FindScene(Ostravine::Lite::Bootstrap::GameStartup::kGameScene);
        return game && scenes.ActiveScene() == game;
    }

    std::filesystem::path _dataDir;
    std::optional<engine::World> _world;
};

void RunGameFrames(benchmark::State& state, bool withOverlays) {
    if (!PrepareSurface(state)) {
        return;
    }
    StartedGame game;
    engine::World* world = game.World();
    if (!world) {
        state.SkipWithError("the game scene never became active");
        return;
    }
    engine::Renderer& renderer = world->Service<engine::Renderer>();
    engine::UiOverlayPass ui(*world, renderer.Textures());
    engine::DebugPanelView panelView;
    engine::DebugPanelPass panel(*world, panelView, renderer.Textures());
    if (withOverlays) {
        renderer.AddOverlay(ui, engine::UiOverlayPass::kOrder);
        renderer.AddOverlay(panel, engine::DebugPanelPass::kOrder);
    }
    for (auto _ : state) {
        renderer.RenderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["meshes"] = static_cast<double>(renderer.LastFrame().instances);
    renderer.RemoveOverlay(panel);
    renderer.RemoveOverlay(ui);
}

void BM_GameSceneFrame(benchmark::State& state) {
    RunGameFrames(state, false);
}
void BM_GameSceneFrameWithUi(benchmark::State& state) {
    RunGameFrames(state, true);
}

void BM_LevelFrame(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_LevelFrameWithUi(benchmark::State& state) {
    RunFramesWithOverlays(state);
}
void BM_LevelFrameWithEffects(benchmark::State& state) {
    RunFrames(state, true, true);
}

std::vector<std::string> ModelPaths() {
    std::vector<std::string> paths;
    for (const auto& file : std::filesystem::directory_iterator(engine::AssetsRoot() / "Models")) {
        if (file.path().extension() == ".json") {
            paths.push_back("Models/" + file.path().stem().string());
        }
    }
    return paths;
}

void BM_BakeAllModels(benchmark::State& state) {
    const bool upload = state.range(0) != 0;
    std::string error;
    if (upload && !SharedWindow(error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::RegisterRenderTypes();
    const std::vector<std::string> paths = ModelPaths();
    std::size_t nodes = 0;
    std::size_t triangles = 0;
    for (auto _ : state) {
        engine::ClearAssetCache();
        nodes = 0;
        triangles = 0;
        for (const std::string& path : paths) {
            auto model = engine::LoadAsset<engine::ModelData>(path);
            if (!model) {
                state.SkipWithError(model.Error().ToString().c_str());
                return;
            }
            for (int node = engine::ModelData::kRoot; node < static_cast<int>(model.Value()->Nodes().size());
                 ++node) {
                const engine::MeshData mesh = engine::BakeModelNode(*model.Value(), node, {});
                triangles += mesh.indices.size() / 3;
                ++nodes;
                if (upload) {
                    const engine::GpuMesh gpu(mesh);
                    benchmark::DoNotOptimize(gpu.TriangleCount());
                }
            }
        }
        if (upload) {
            glFinish();
        }
    }
    engine::ClearAssetCache();
    state.counters["models"] = static_cast<double>(paths.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameWithUi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameWithEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSceneFrameWithUi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeAllModels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
