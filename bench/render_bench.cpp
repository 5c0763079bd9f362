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
//
// The look in its models: BM_FullBaseFrame is the shipped game scene as a player back at a base where
// everything is open sees it, with eight bats out; BM_FullArenaFrame the arena with forty enemies of the
// five kinds and ten bats over them, as their templates look (their logic taken off). Both against
// BM_GreyboxBaseFrame, the same full base as the game drew it before its models, every mesh and sprite
// it drew kept with its placement and material in GreyboxBase.json beside this file, seen by the same
// camera: the frame-time ratio is full base over greybox. Goals: draw calls <= 60 and no allocation
// in a steady frame, for each.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "app/TemplateLook.h"
#include "characters/Base.h"
#include "engine/camera/Camera.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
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
#include "framework/save/SaveSystemJson.h"
#include "framework/services/GameStartup.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/FTUEState.h"
#include "unlockables/BatBuilding.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockableState.h"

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

constexpr int kBaseBats = 8;
constexpr int kSettleFrames = 240;  // the bats leave their building and the camera settles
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

// The save of a player back at a base where everything is open, with eight bats.
void SaveFullBase() {
    static constexpr const char* kSteps[] = {"ftue_intro", "ftue_portal", "ftue_drink",     "ftue_drain",
                                             "ftue_gate",  "ftue_well",   "ftue_bat",       "ftue_call_bats",
                                             "ftue_orb",   "ftue_shop",   "ftue_gate_open", "ftue_arena",
                                             "ftue_battle"};
    static constexpr const char* kUnlockables[] = {"crypt_gate", "blood_well", "bat_roost", "base_gate"};
    Ostravine::Lite::Utils::SaveSystemJson store;
    bool valid = false;
    store.InitSaveData(valid);
    const auto force = Ostravine::Lite::Utils::SaveMode::Force;
    store.SetValue(Base::TUTORIAL_FIGHT_ID, true, force);
    std::map<std::string, FTUEState> steps;
    for (const char* step : kSteps) {
        steps[step] = FTUEState::UnLocked;
    }
    store.SetValue(FTUESaveSystem::savedItemsID, steps, force);
    std::map<std::string, UnlockableState> open;
    for (const char* id : kUnlockables) {
        open[id] = UnlockableState::Unlocked;
    }
    store.SetValue(LevelManager::UNLOCKABLE_STATE_ID, open, force);
    store.SetValue(BatBuilding::BAT_COUNT, kBaseBats, force);
    store.WaitForWriter();
}

// The shipped game on a data directory of its own: a new player's start screen, or the full base a
// few seconds in (its bats out of their building); null when it never came up.
class StartedGame {
public:
    explicit StartedGame(bool fullBase = false) {
        char pattern[] = "/tmp/nightfarm-bench-XXXXXX";
        if (!mkdtemp(pattern) || !engine::Device::OpenDataDirectory(pattern).Ok()) {
            return;
        }
        _dataDir = pattern;
        if (fullBase) {
            SaveFullBase();
        }
        _world.emplace();
        Ostravine::Lite::Bootstrap::GameStartup::Begin(*_world);
        auto& scenes = _world->Service<engine::SceneManager>();
        for (int frame = 0; frame < 400 && !Active(scenes); ++frame) {
            _world->Frame(1.f / 60);
        }
        for (int frame = 0; frame < (fullBase ? kSettleFrames : 1); ++frame) {
            _world->Frame(1.f / 60);
        }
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

// ---- The base and the arena in their models, against today's greybox base ---------------------

using nlohmann::json;

engine::Color ColorOf(const json& c) {
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
}

void ReadMaterial(const json& in, engine::Material& material) {
    material.SetShader(static_cast<engine::ShaderKind>(in["shader"].get<int>()));
    material.SetTexture(in["texture"].get<std::string>());
    material.SetTransparent(in["transparent"].get<bool>());
    for (const auto& [name, color] : in["colors"].items()) {
        material.SetColor(name, ColorOf(color));
    }
    for (const auto& [name, value] : in["floats"].items()) {
        material.SetFloat(name, value.get<float>());
    }
}

void Place(engine::Node& node, const json& matrix) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) {
        glm::value_ptr(m)[i] = matrix[i].get<float>();
    }
    glm::vec3 scale, position, skew;
    glm::quat rotation;
    glm::vec4 perspective;
    glm::decompose(m, scale, rotation, position, skew, perspective);
    node.SetPosition(position);
    node.SetRotation(rotation);
    node.SetLocalScale(scale);
}

// Today's greybox base as the renderer saw it (see the file's head): every mesh and sprite drawn, with
// its world placement and material, the camera, the moon and the night.
void BuildGreybox(engine::Scene& scene, const json& fixture) {
    engine::Node& camera = scene.CreateNode("Camera");
    Place(camera, fixture["camera"]["matrix"]);
    camera.SetLocalScale(glm::vec3(1.f));
    camera.AddComponent<engine::Camera>().SetFieldOfView(fixture["camera"]["fov"].get<float>());
    engine::Node& moon = scene.CreateNode("Moon");
    Place(moon, fixture["light"]["matrix"]);
    auto& light = moon.AddComponent<engine::DirectionalLight>();
    light.SetLightColor(ColorOf(fixture["light"]["color"]));
    light.SetIntensity(fixture["light"]["intensity"].get<float>());
    auto& night = scene.CreateNode("Night").AddComponent<engine::RenderEnvironment>();
    night.SetAmbientColor(ColorOf(fixture["environment"]["ambient"]));
    night.SetFog(fixture["environment"]["fog"].get<bool>());
    night.SetFogRange(fixture["environment"]["fogStart"].get<float>(),
                      fixture["environment"]["fogEnd"].get<float>());
    for (const json& each : fixture["meshes"]) {
        engine::Node& node = scene.CreateNode("Mesh");
        Place(node, each["matrix"]);
        auto& mesh = node.AddComponent<engine::MeshRenderer>();
        mesh.SetMesh(each["mesh"].get<std::string>());
        ReadMaterial(each["material"], mesh.GetMaterial());
        mesh.SetCastShadows(each["cast"].get<bool>());
        mesh.SetReceiveShadows(each["receive"].get<bool>());
    }
    for (const json& each : fixture["sprites"]) {
        engine::Node& node = scene.CreateNode("Sprite");
        Place(node, each["matrix"]);
        ReadMaterial(each["material"], node.AddComponent<engine::SpriteRenderer>().GetMaterial());
    }
}

// A template's look placed at `at` under `holder`, its logic taken off.
void AddLook(engine::Scene& scene, engine::Node& holder, const char* path, const glm::vec3& at) {
    auto copy = engine::Instantiate(path, scene, &holder);
    if (copy) {
        copy.Value()->SetPosition(at);
        TemplateLook::TakeOffLogic(*copy.Value());
    }
}

constexpr int kArenaEnemies = 40;
constexpr int kArenaBats = 10;

// The arena at a full fight's moment: its ground, walls and gate, forty enemies of the five kinds in a
// crowd and ten bats over them, under the game's moon and night, seen from the game camera's angle.
void BuildArena(engine::World& world, engine::Scene& scene) {
    static constexpr const char* kKinds[] = {"Characters/Peasant", "Characters/SwordMan",
                                             "Characters/SpearMan", "Characters/Brute", "Characters/Wizard"};
    engine::Node& holder = scene.CreateNode("Arena");
    holder.SetActive(false);
    AddLook(scene, holder, "Arenas/Meadow", glm::vec3(0.f));
    for (int i = 0; i < kArenaEnemies; ++i) {
        AddLook(scene, holder, kKinds[i % 5],
                {static_cast<float>(i % 8) * 2.f - 7.f, 0.f, static_cast<float>(i / 8) * 2.f - 2.f});
    }
    for (int i = 0; i < kArenaBats; ++i) {
        AddLook(scene, holder, "Characters/Bat",
                {static_cast<float>(i % 5) * 3.f - 6.f, 2.5f, static_cast<float>(i / 5) * 3.f});
    }
    engine::Instantiate("Scenes/Game/Moon", scene);
    engine::Instantiate("Scenes/Game/Night", scene);
    engine::Node& camera = scene.CreateNode("Camera");
    camera.SetPosition({0.f, 16.f, -14.f});
    camera.LookAt({0.f, 0.f, 2.f});
    camera.AddComponent<engine::Camera>().SetFieldOfView(40.f);
    world.Frame(1.f / 60);  // what was taken off goes
    holder.SetActive(true);
}

// Steady frames of what `world` shows: draw calls, meshes and heap allocations per frame.
void MeasureFrames(benchmark::State& state, engine::World& world) {
    engine::Renderer& renderer = world.Service<engine::Renderer>();
    world.RemoveSystem(renderer);
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(1.f / 60);
    }
    renderer.RenderFrame();  // buffers grown to the scene
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        renderer.RenderFrame();
        glFinish();
    }
    allocations.Report(state, "allocs");
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["meshes"] = static_cast<double>(renderer.LastFrame().instances);
}

void BM_GreyboxBaseFrame(benchmark::State& state) {
    if (!PrepareSurface(state)) {
        return;
    }
    const json fixture = json::parse(std::ifstream(NIGHTFARM_BENCH_DIR "/GreyboxBase.json"), nullptr, false);
    if (!fixture.is_object()) {
        state.SkipWithError("no greybox fixture at " NIGHTFARM_BENCH_DIR "/GreyboxBase.json");
        return;
    }
    engine::World world;
    BuildGreybox(world.CreateScene("Greybox", 1), fixture);
    MeasureFrames(state, world);
}

void BM_FullBaseFrame(benchmark::State& state) {
    if (!PrepareSurface(state)) {
        return;
    }
    StartedGame game(true);
    if (!game.World()) {
        state.SkipWithError("the game scene never became active");
        return;
    }
    MeasureFrames(state, *game.World());
}

void BM_FullArenaFrame(benchmark::State& state) {
    if (!PrepareSurface(state)) {
        return;
    }
    Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes();
    engine::World world;
    BuildArena(world, world.CreateScene("Arena", 1));
    MeasureFrames(state, world);
}

BENCHMARK(BM_GreyboxBaseFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullBaseFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullArenaFrame)->Unit(benchmark::kMillisecond);

}  // namespace
