#include "app/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/TemplateLook.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Lighting.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiOverlayPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/services/GameStartup.h"
#include "unlockables/UnlockableObject.h"

namespace {

constexpr float kTick = 1e-3f;               // s: one frame that applies what was asked, moving nothing
constexpr float kWideHalfHeight = 12.f;      // m: the first look, in which anything of the game fits
constexpr float kCameraDistance = 60.f;      // m from what the camera looks at
constexpr float kMargin = 1.12f;             // room around a subject, as a share of its size
constexpr float kSmallestHalfHeight = 0.1f;  // m: a speck is shown this large at most
constexpr float kLoopPose = 0.25f;           // of a looping state's cycle: limbs apart, wings up
constexpr float kOncePose = 0.6f;            // of a state played once: well into the strike or the fall
// From a subject towards the camera: in front of it (+z), to its right and above.
const glm::vec3 kTowardsCamera = glm::normalize(glm::vec3(0.55f, 0.6f, 1.f));

// ---- What the content holds -------------------------------------------------------------

std::string ResourcePathOf(const std::filesystem::path& file) {
    std::filesystem::path relative = file.lexically_relative(engine::AssetsRoot());
    relative.replace_extension();
    return relative.generic_string();
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether the content type `name` is one the gallery shows: an animated character or an unlockable
// with an open and a closed look.
bool IsSubjectType(const std::string& name) {
    const engine::ComponentTypeInfo* info = engine::TypeRegistry::Instance().FindComponent(name);
    if (!info) {
        return false;
    }
    const std::unique_ptr<engine::Component> probe = info->CreateDetached();
    return dynamic_cast<engine::Animator*>(probe.get()) || dynamic_cast<UnlockableObject*>(probe.get());
}

bool HoldsSubject(const nlohmann::json& node) {
    if (!node.is_object()) {
        return false;
    }
    for (const nlohmann::json& component : node.value("components", nlohmann::json::array())) {
        if (component.is_object() && component.contains("type") && component["type"].is_string() &&
            IsSubjectType(component["type"].get<std::string>())) {
            return true;
        }
    }
    const nlohmann::json children = node.value("children", nlohmann::json::array());
    return std::any_of(children.begin(), children.end(), HoldsSubject);
}

// Templates anywhere under the assets root with a character or a building in them. Files that are not
// templates, or not JSON, are none of the gallery's business.
std::vector<std::string> SubjectTemplates() {
    std::vector<std::string> templates;
    for (const std::filesystem::path& file : JsonFilesUnder(engine::AssetsRoot())) {
        const nlohmann::json content = nlohmann::json::parse(std::ifstream(file), nullptr, false);
        if (content.is_object() && content.value("kind", "") == "template" && content.contains("root") &&
            HoldsSubject(content["root"])) {
            templates.push_back(ResourcePathOf(file));
        }
    }
    return templates;
}

std::vector<std::string> ModelAssets() {
    std::vector<std::string> models;
    for (const std::filesystem::path& file : JsonFilesUnder(engine::AssetsRoot() / "Models")) {
        models.push_back(ResourcePathOf(file));
    }
    return models;
}

std::string LastName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::vector<std::string> StatesOf(const engine::Animator& animator) {
    std::vector<std::string> states;
    if (const engine::AnimatorController* controller = animator.Controller().Get();
        controller && !controller->layers.empty()) {
        for (const engine::AnimatorState& state : controller->layers.front().states) {
            states.push_back(state.name);
        }
    }
    return states;
}

// ---- Framing ----------------------------------------------------------------------------

// The pixels of a picture that are not the background, as a box; empty when there are none.
struct Extent {
    int left = 0, bottom = 0, right = -1, top = -1;  // px from the bottom left, inclusive
    bool Empty() const { return right < left; }
};

Extent DrawnExtent(const engine::RgbaImage& picture) {
    const int background[3] = {static_cast<int>(std::lround(Gallery::kBackground.r * 255.f)),
                               static_cast<int>(std::lround(Gallery::kBackground.g * 255.f)),
                               static_cast<int>(std::lround(Gallery::kBackground.b * 255.f))};
    Extent extent{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.PixelFromBottom(x, y);
            if (std::abs(pixel[0] - background[0]) > 2 || std::abs(pixel[1] - background[1]) > 2 ||
                std::abs(pixel[2] - background[2]) > 2) {
                extent = {std::min(extent.left, x), std::min(extent.bottom, y), std::max(extent.right, x),
                          std::max(extent.top, y)};
            }
        }
    }
    return extent;
}

}  // namespace

std::unique_ptr<Gallery> Gallery::Open(engine::GlProfile profile, std::string& error) {
    engine::WindowConfig config;
    config.offscreen = true;
    config.resizable = false;
    config.width = kCellWidth;
    config.height = kCellHeight;
    config.profile = profile;
    auto window = engine::Window::Open(config, error);
    if (!window) {
        return nullptr;
    }
    std::unique_ptr<Gallery> gallery(new Gallery(std::move(window)));
    if (!gallery->_renderer->Ok()) {
        error = gallery->_renderer->Error();
        return nullptr;
    }
    if (!gallery->_ui->Ok()) {
        error = gallery->_ui->Error();
        return nullptr;
    }
    return gallery;
}

Gallery::Gallery(std::unique_ptr<engine::Window> window) : _window(std::move(window)) {
    Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes();
    engine::Screen::SetSize(_window->DrawableWidth(), _window->DrawableHeight());
    _world = std::make_unique<engine::World>();
    _renderer = &_world->Service<engine::Renderer>();
    _world->RemoveSystem(*_renderer);  // each picture is drawn when the stage is set for it
    _ui = std::make_unique<engine::UiOverlayPass>(*_world, _renderer->Textures());
    _renderer->AddOverlay(*_ui, engine::UiOverlayPass::kOrder);
    BuildStage();
}

Gallery::~Gallery() {
    _renderer->RemoveOverlay(*_ui);
    _ui.reset();
    _world.reset();
}

// The camera, a moon shining from over the camera's shoulder, an even night ambient, no fog, and the
// band the names are written on.
void Gallery::BuildStage() {
    _scene = &_world->CreateScene("Gallery");
    engine::Node& camera = _scene->CreateNode("Camera");
    _camera = &camera.AddComponent<engine::Camera>();
    _camera->SetOrthographic(true);
    _camera->SetClearColor(kBackground);
    engine::Node& moon = _scene->CreateNode("Moon");
    moon.LookAt(glm::vec3(-0.4f, -1.f, -0.7f));
    moon.AddComponent<engine::DirectionalLight>().SetLightColor({0.85f, 0.88f, 1.f, 1.f});
    _scene->CreateNode("Night").AddComponent<engine::RenderEnvironment>().SetAmbientColor(
        {0.42f, 0.44f, 0.55f, 1.f});

    _label = &_scene->CreateNode("Label");
    auto& canvas = _label->AddComponent<engine::Canvas>();
    canvas.referenceResolution = {static_cast<float>(kCellWidth), static_cast<float>(kCellHeight)};
    canvas.matchWidthOrHeight = 0.f;
    _label->AddComponent<engine::RectTransform>();
    engine::Node& band = _label->CreateChild("Band");
    auto& bandRect = band.AddComponent<engine::RectTransform>();
    bandRect.anchoredPosition = {0.f, (kLabelHeight - kCellHeight) * 0.5f};
    bandRect.sizeDelta = {static_cast<float>(kCellWidth), static_cast<float>(kLabelHeight)};
    band.AddComponent<engine::Image>().color = {0.f, 0.f, 0.f, 0.8f};
    engine::Node& text = band.CreateChild("Text");
    text.AddComponent<engine::RectTransform>().sizeDelta = bandRect.sizeDelta;
    _labelText = &text.AddComponent<engine::Text>();
    _labelText->fontSize = 17.f;
}

// ---- Cells --------------------------------------------------------------------------------

ContactSheet Gallery::Shoot() {
    ContactSheet sheet(kCellWidth, kCellHeight, kColumns);
    for (const std::string& model : ModelAssets()) {
        ShootModel(model, sheet);
    }
    for (const std::string& path : SubjectTemplates()) {
        ShootTemplate(path, sheet);
    }
    return sheet;
}

void Gallery::ShootModel(const std::string& model, ContactSheet& sheet) {
    engine::Node& node = _scene->CreateNode(LastName(model));
    node.AddComponent<engine::Model>().SetModel(model);
    _world->Frame(kTick);
    ShootCell(LastName(model), node, sheet);
    _world->Destroy(node);
}

// A copy of the template is made where nothing of it runs, its subjects are found, its logic taken
// off, and then each subject is moved onto the stage on its own.
void Gallery::ShootTemplate(const std::string& path, ContactSheet& sheet) {
    engine::Node& holder = _scene->CreateNode("Holder");
    holder.SetActive(false);
    auto copy = engine::Instantiate(path, *_scene, &holder);
    if (!copy) {
        Fail("gallery: " + path + ": " + copy.Error().ToString());
        _world->Destroy(holder);
        return;
    }
    std::vector<Subject> subjects;
    std::vector<engine::Animator*> animators;
    copy.Value()->GetComponentsInChildren(animators, true);
    std::set<const engine::AnimatorController*> shown;
    for (engine::Animator* animator : animators) {
        // Several characters of one kind in one template (a herd) are one kind to show.
        if (shown.insert(animator->Controller().Get()).second) {
            const std::string name = animator == animators.front()
                                         ? LastName(path)
                                         : LastName(path) + " " + animator->GetNode().Name();
            subjects.push_back({name, &animator->GetNode(), StatesOf(*animator)});
        }
    }
    std::vector<UnlockableObject*> buildings;
    copy.Value()->GetComponentsInChildren(buildings, true);
    for (const UnlockableObject* building : buildings) {
        const std::string name = building->GetNode().Name();
        if (engine::Node* open = building->UnlockedObject()) {
            subjects.push_back({name + " open", open, {}});
        }
        if (engine::Node* closed = building->LockedObject()) {
            subjects.push_back({name + " closed", closed, {}});
        }
    }
    TemplateLook::TakeOffLogic(*copy.Value());
    _world->Frame(kTick);
    for (const Subject& subject : subjects) {
        ShootSubject(subject, sheet);
    }
    _world->Destroy(holder);
}

void Gallery::ShootSubject(const Subject& subject, ContactSheet& sheet) {
    engine::Node& cell = _scene->CreateNode("Cell");
    subject.node->SetParent(&cell, false);
    subject.node->SetActive(true);
    auto* animator = subject.node->GetComponent<engine::Animator>();
    if (subject.states.empty() || !animator) {
        _world->Frame(kTick);
        ShootCell(subject.label, *subject.node, sheet);
    }
    for (const std::string& state : animator ? subject.states : std::vector<std::string>{}) {
        const engine::AnimatorState* data = nullptr;
        for (const engine::AnimatorState& each : animator->Controller().Get()->layers.front().states) {
            data = each.name == state ? &each : data;
        }
        animator->Play(state, 0, data && data->loop ? kLoopPose : kOncePose);
        _world->Frame(kTick);
        ShootCell(subject.label + " " + state, *subject.node, sheet);
    }
    _world->Destroy(cell);
}

// Two pictures: a wide one to find where the subject is drawn, then one framed on that.
void Gallery::ShootCell(const std::string& label, const engine::Node& subject, ContactSheet& sheet) {
    const glm::vec3 first = subject.Position() + glm::vec3(0.f, 1.f, 0.f);
    Aim(first, kWideHalfHeight);
    const Extent extent = DrawnExtent(Picture(""));
    if (extent.Empty()) {
        Fail("gallery: " + label + " shows nothing");
        sheet.Add(label, Picture(label));
        return;
    }
    // The wide picture's pixels in metres across the view, about its middle.
    const float aspect = static_cast<float>(kCellWidth) / kCellHeight;
    auto across = [&](float px) { return (px / kCellWidth * 2.f - 1.f) * kWideHalfHeight * aspect; };
    auto up = [&](float py) { return (py / kCellHeight * 2.f - 1.f) * kWideHalfHeight; };
    const float left = across(static_cast<float>(extent.left));
    const float right = across(static_cast<float>(extent.right + 1));
    const float bottom = up(static_cast<float>(extent.bottom));
    const float top = up(static_cast<float>(extent.top + 1));
    // The name's band covers the bottom of the cell: the subject fills what is above it.
    const float band = static_cast<float>(kLabelHeight) / kCellHeight;
    const float halfHeight = std::max({(top - bottom) * 0.5f / (1.f - band), (right - left) * 0.5f / aspect,
                                       kSmallestHalfHeight}) *
                             kMargin;
    const glm::vec3 centre = first + _camera->GetNode().Right() * ((left + right) * 0.5f) +
                             _camera->GetNode().Up() * ((bottom + top) * 0.5f - halfHeight * band);
    Aim(centre, halfHeight);
    sheet.Add(label, Picture(label));
}

void Gallery::Aim(const glm::vec3& centre, float halfHeight) {
    engine::Node& camera = _camera->GetNode();
    camera.SetPosition(centre + kTowardsCamera * kCameraDistance);
    camera.LookAt(centre);
    _camera->SetOrthographicSize(halfHeight);
}

engine::RgbaImage Gallery::Picture(const std::string& label) {
    _label->SetActive(!label.empty());
    _labelText->SetText(label);
    _renderer->RenderFrame();
    return _renderer->ReadPixels();
}

void Gallery::Fail(const std::string& what) {
    engine::LogError(what);
    ++_failures;
}

// ---- The command --------------------------------------------------------------------------

int Gallery::Run(const std::string& out, engine::GlProfile profile, std::ostream& err) {
    std::string error;
    const std::unique_ptr<Gallery> gallery = Open(profile, error);
    if (!gallery) {
        err << "nightfarm: gallery: cannot draw offscreen: " << error << '\n';
        return 1;
    }
    const ContactSheet sheet = gallery->Shoot();
    if (const std::string problem = engine::WritePng(out, sheet.Compose()); !problem.empty()) {
        err << "nightfarm: gallery: " << problem << '\n';
        return 1;
    }
    engine::Log("gallery: " + std::to_string(sheet.Cells().size()) + " cells written to " + out);
    if (gallery->Failures() > 0) {
        err << "nightfarm: gallery: " << gallery->Failures()
            << " of the cells failed (see the errors above); " << out << " was written all the same\n";
        return 1;
    }
    return 0;
}
