#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RgbaImage.h"
#include "engine/testing/TestWorld.h"

namespace render_test {

// A small offscreen GL window shared by the suite, and a fresh world with a renderer per test. Tests
// skip, saying why, only when no GL context can be made here at all.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 160;

    static void SetUpTestSuite() {
        engine::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.offscreen = true;
        config.resizable = false;
        window = engine::Window::Open(config, windowError).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    void SetUp() override {
        if (!window) {
            GTEST_SKIP() << "no GL context can be made here: " << windowError;
        }
        engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
        renderer = &test.GetWorld().Service<engine::Renderer>();
        ASSERT_TRUE(renderer->Ok()) << renderer->Error();
    }

    // A camera at `position` looking at `target`, and a light shining along the camera's view.
    engine::Camera& AddCamera(const glm::vec3& position, const glm::vec3& target) {
        engine::Node& node = test.CreateNode("Camera");
        node.SetPosition(position);
        node.LookAt(target);
        auto& camera = node.AddComponent<engine::Camera>();
        camera.SetClearColor({0.f, 0.f, 0.f, 1.f});
        auto& light = test.CreateNode("Sun").AddComponent<engine::DirectionalLight>();
        light.GetNode().SetRotation(node.Rotation());
        light.SetLightColor({1.f, 1.f, 1.f, 1.f});
        light.SetCastShadows(false);
        return camera;
    }
    engine::MeshRenderer& AddMesh(const char* mesh, const glm::vec3& position, const engine::Color& color) {
        engine::Node& node = test.CreateNode(mesh);
        node.SetPosition(position);
        auto& renderer = node.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.GetMaterial().SetMainColor(color);
        return renderer;
    }
    // Runs one frame (which renders it) and reads it back.
    engine::RgbaImage Frame() {
        test.Step();
        return renderer->ReadPixels();
    }

    static inline engine::Window* window = nullptr;
    static inline std::string windowError;
    engine::testing::TestWorld test;
    engine::Renderer* renderer = nullptr;
};

struct Rgb {
    int r, g, b;
};
inline Rgb PixelAt(const engine::RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.PixelFromBottom(x, y);
    return {p[0], p[1], p[2]};
}
inline Rgb Centre(const engine::RgbaImage& image) {
    return PixelAt(image, image.width / 2, image.height / 2);
}

}  // namespace render_test
