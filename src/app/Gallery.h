#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/ContactSheet.h"
#include "engine/core/Color.h"
#include "engine/platform/Window.h"

namespace engine {
class Camera;
class Node;
class Renderer;
class Scene;
class Text;
class UiOverlayPass;
class World;
}  // namespace engine

// `nightfarm gallery OUT.png`: every model asset under Models/, every character template in each state
// of each of its animators, and every building open and closed, each drawn alone by the game's renderer
// from a three-quarter view in front of it, framed to fill its cell, its name written under it, on one
// contact sheet. Templates are shown for their look alone: their game logic is taken off before they
// ever run, so nothing plays, moves or saves.
class Gallery {
public:
    static constexpr int kCellWidth = 224;   ///< px
    static constexpr int kCellHeight = 256;  ///< px, the name's band included
    static constexpr int kLabelHeight = 30;  ///< px at the bottom of a cell that hold its name
    static constexpr int kColumns = 8;
    static constexpr engine::Color kBackground{0.16f, 0.18f, 0.26f, 1.f};  ///< behind every subject

    // The gallery on an offscreen GL surface of its own, with a world to stage the subjects in; null
    // with `error` when no context of `profile` can be made or the renderer's shaders do not build.
    static std::unique_ptr<Gallery> Open(engine::GlProfile profile, std::string& error);
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // Every cell of the content under the assets root. A subject that cannot be loaded, or a cell that
    // shows nothing, is an error in the log naming it (counted in `Failures`); the rest are drawn
    // all the same, and an empty cell keeps its place and name.
    ContactSheet Shoot();
    int Failures() const { return _failures; }

    // The whole command: the sheet written to `out`. Exit code 0; 1, with one line on `err`, when
    // there is no GL, the file cannot be written or a cell failed (the sheet is written all the same).
    static int Run(const std::string& out, engine::GlProfile profile, std::ostream& err);

private:
    // What one template gives the sheet: a node drawn alone, in each state of its animator or once.
    struct Subject {
        std::string label;
        engine::Node* node = nullptr;
        std::vector<std::string> states;  // of the base layer of the node's animator; empty: a still
    };

    Gallery(std::unique_ptr<engine::Window> window);
    void BuildStage();
    void ShootModel(const std::string& model, ContactSheet& sheet);
    void ShootTemplate(const std::string& path, ContactSheet& sheet);
    void ShootSubject(const Subject& subject, ContactSheet& sheet);
    void ShootCell(const std::string& label, const engine::Node& subject, ContactSheet& sheet);
    void Aim(const glm::vec3& centre, float halfHeight);
    engine::RgbaImage Picture(const std::string& label);  // "" draws no name
    void Fail(const std::string& what);

    std::unique_ptr<engine::Window> _window;  // outlives the world, whose renderer frees GL objects of it
    std::unique_ptr<engine::World> _world;
    engine::Scene* _scene = nullptr;
    engine::Renderer* _renderer = nullptr;
    std::unique_ptr<engine::UiOverlayPass> _ui;
    engine::Camera* _camera = nullptr;
    engine::Node* _label = nullptr;
    engine::Text* _labelText = nullptr;
    int _failures = 0;
};
