// One frame of a level-sized scene through the renderer against an empty frame (only the clear) on
// the same GL context, offscreen at the phone's 540 x 960. The scene stands for a full level: a ground,
// 60 trees (trunk and crown), 40 fence posts, 10 buildings, 20 cows (body and head), 30 blood drops,
// 5 progress rings and the vampire, in a handful of colours, with the moon's shadows and fog. Each
// timing ends with glFinish, so it covers the GPU's work too. Counters: draw calls (goal <= 60) and
// meshes drawn per frame.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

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

// Renders the scene into the offscreen surface: either whole, or only the clear of an empty frame.
void RunFrames(benchmark::State& state, bool withScene) {
    std::string error;
    if (!SharedWindow(error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::Screen::SetSize(SharedWindow(error)->DrawableWidth(), SharedWindow(error)->DrawableHeight());
    engine::World world;
    engine::Scene& scene = world.CreateScene("Level", 1);
    BuildLevel(scene);
    engine::Renderer& renderer = world.Service<engine::Renderer>();
    world.RemoveSystem(renderer);  // the benchmark draws; the frame loop only builds the scene
    world.Frame(1.f / 60);
    for (auto _ : state) {
        withScene ? renderer.RenderFrame() : renderer.RenderEmpty();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["meshes"] = static_cast<double>(renderer.LastFrame().instances);
}

void BM_LevelFrame(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, false);
}

BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
