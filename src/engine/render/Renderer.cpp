/*
 * Turns a world's components into GL draw calls, once per render step. Meshes and sprites are
 * first gathered into one sorted queue, which the shadow pass and the scene pass both read, so
 * gathering must precede either. The frame then sets the uniforms and draws sky, scene, particles
 * and overlays into the framebuffer that was bound at the start, adding to the same `_stats` on
 * the way. Loaded meshes are cached by name and blended copies by renderer, so a mesh is built
 * once and reshaped when its weights change.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/content/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelBaker.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkyPass.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/SpriteRenderer.h"

namespace engine {

namespace {

constexpr float kShadowHalfExtent = 22.f;  // m around the camera's focus that casts and takes shadows
constexpr float kShadowDepth = 120.f;      // m from the light's near plane to its far one
constexpr float kFocusDistance = 20.f;     // m ahead of a camera that does not look at the ground
constexpr const char* kSpriteMesh = "Quad";
// The way the light travels, not where it comes from: y is negative, so it shines downwards.
const glm::vec3 kDefaultSunDirection = glm::normalize(glm::vec3(-0.35f, -1.f, 0.55f));
const Color kDefaultAmbient{0.35f, 0.38f, 0.5f, 1.f};
const Color kNoCameraClear{0.f, 0.f, 0.f, 1.f};

glm::vec3 Rgb(const Color& color) {
    return {color.r, color.g, color.b};
}
glm::vec4 Rgba(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

// Takes the first enabled one in the order the world lists them, or null when there is none;
// callers then fall back on defaults.
template <class T>
T* FirstActive(World& world) {
    // Kept from frame to frame, so the search takes nothing from the heap; rendering is single-threaded.
    static std::vector<T*> found;
    // Each T has a list of its own. Pointers left from an earlier call may be dead by now, so they
    // go before the search.
    found.clear();
    world.FindComponents(found);
    for (T* each : found) {
        if (each->IsActiveAndEnabled()) {
            return each;
        }
    }
    return nullptr;
}

// A ring's arc as the shader compares it: a value that is not a number fills nothing rather than all.
float ArcDegrees(const Material& material) {
    const float arc = material.GetFloat(Material::kArc);
    return std::isfinite(arc) ? arc : 0.f;
}

InstanceData InstanceFor(const Node& node, const Material& material, bool receivesShadows,
                         const glm::vec3& ambient) {
    InstanceData instance;
    instance.model = node.LocalToWorld();
    const Color color = material.MainColor();
    instance.color = Rgba(color);
    // A material without a dim colour gets its main colour times the ambient light, alpha
    // untouched: red 0.8 under the default ambient 0.35 gives 0.28.
    instance.colorDim = material.HasColor(Material::kColorDim) ? Rgba(material.GetColor(Material::kColorDim))
                                                               : glm::vec4(Rgb(color) * ambient, color.a);
    const float solid = material.GetFloat(Material::kSolid);
    // In order: arc, shadow flag, solid, and a spare 0. Clamping would let a NaN through, hence
    // the finite test; an infinite value also becomes 0, not 1.
    instance.params = {ArcDegrees(material), receivesShadows ? 1.f : 0.f,
                       std::isfinite(solid) ? std::clamp(solid, 0.f, 1.f) : 0.f, 0.f};
    return instance;
}

}  // namespace

Renderer::Renderer(World& world) : _world(world) {
    BuildPrograms();
    _shadowMap = std::make_unique<ShadowMap>();
    _textures = std::make_unique<TextureCache>();
    // Registered last, when the programs, shadow map and textures that a render step uses exist.
    world.AddSystem(*this, FramePhase::Render);
}

Renderer::~Renderer() {
    _world.RemoveSystem(*this);
}

// The first failure alone is stored and logged. A program that failed is still kept, so the
// pointers are never null; `Ok()` turning false is what makes RenderFrame skip the scene.
void Renderer::BuildPrograms() {
    auto build = [this](const char* name, const char* vertex, const char* fragment) {
        std::string error;
        auto program = std::make_unique<GlProgram>(name, vertex, fragment, error);
        if (!error.empty() && _error.empty()) {
            _error = error;
            LogError(error);
        }
        return program;
    };
    _lit = build("Lit", shaders::kSceneVertex, shaders::kLitFragment);
    _unlit = build("Unlit", shaders::kSceneVertex, shaders::kUnlitFragment);
    _ring = build("Ring", shaders::kSceneVertex, shaders::kRingFragment);
    _depth = build("Depth", shaders::kDepthVertex, shaders::kDepthFragment);
    // One string serves both passes: text left by the first is not taken for the second's, because
    // `_error` is already set by then.
    std::string error;
    _particles = std::make_unique<ParticlePass>(error);
    if (!error.empty() && _error.empty()) {
        _error = error;
        LogError(error);
    }
    _sky = std::make_unique<SkyPass>(error);
    if (!error.empty() && _error.empty()) {
        _error = error;
        LogError(error);
    }
}

void Renderer::Step(FramePhase phase) {
    if (phase != FramePhase::Render) {
        return;
    }
    if (_drawing) {
        RenderFrame();
    } else {
        KeepOverlaysUp();
    }
}

void Renderer::OnObjectDestroyed(Object& object) {
    // Drops the blended GPU copy, if the object had one. The map is keyed by address, so other
    // objects pass through here without effect.
    _blended.erase(&object);
}

// ---- Meshes ---------------------------------------------------------------------------

const Renderer::LoadedMesh& Renderer::MeshNamed(const std::string& name) {
    auto found = _meshes.find(name);
    if (found != _meshes.end()) {
        return found->second;
    }
    // Tried in order: built-in, baked from a model, loaded as an asset. A failure is cached as
    // well, with a null mesh, so it is logged once and not tried again each frame.
    LoadedMesh loaded;
    if (const MeshData* builtin = FindBuiltinMesh(name)) {
        // An aliasing pointer with no owner behind it: it tests as non-null but never deletes the
        // built-in mesh.
        loaded.data = std::shared_ptr<const MeshData>(std::shared_ptr<void>(), builtin);
    } else if (IsModelMeshName(name)) {
        if (auto baked = BakeModelMesh(name)) {
            loaded.data = std::make_shared<const MeshData>(std::move(baked.Value()));
        } else {
            LogError("mesh \"" + name + "\": " + baked.Error().ToString());
        }
    } else if (auto asset = LoadAsset<MeshData>(name)) {
        loaded.data = std::move(asset.Value());
    } else {
        LogError("mesh \"" + name + "\": " + asset.Error().ToString());
    }
    if (loaded.data) {
        const std::string problem = loaded.data->Problem();
        if (problem.empty()) {
            // Normals are filled in on a copy, since the loaded data is const and serves again,
            // unaltered, as the source for blending.
            MeshData prepared = *loaded.data;
            prepared.ComputeNormalsIfMissing();
            loaded.mesh = std::make_unique<GpuMesh>(prepared);
        } else {
            LogError("mesh \"" + name + "\": " + problem + "; it is not drawn");
        }
    }
    // Map entries do not move when others are added, so the returned reference and the GpuMesh
    // pointers in batch keys stay good.
    return _meshes.emplace(name, std::move(loaded)).first->second;
}

const GpuMesh* Renderer::MeshFor(MeshRenderer& renderer) {
    const LoadedMesh& loaded = MeshNamed(renderer.Mesh());
    // A mesh is only made from existing data, so testing it first makes `data` fit to use.
    // Renderers that need no blending share the mesh of that name and can be drawn together.
    if (!loaded.mesh || !loaded.data->HasWeightsFor(renderer.BlendShapeWeights())) {
        return loaded.mesh.get();
    }
    // A weighted copy of its own, rebuilt only when the weights change.
    BlendedMesh& blended = _blended[&renderer];
    // True for a new entry, and also for one whose owner is no longer this renderer: a matching
    // address alone is not enough to reuse the weights.
    const bool fresh = blended.owner.Get() != &renderer;
    if (fresh || blended.weights != renderer.BlendShapeWeights()) {
        MeshData shaped = loaded.data->Blended(renderer.BlendShapeWeights());
        shaped.ComputeNormalsIfMissing();
        if (fresh) {
            blended.owner = Ref<MeshRenderer>(&renderer);
            blended.mesh = std::make_unique<GpuMesh>(shaped);
        } else {
            blended.mesh->Update(shaped);
        }
        blended.weights = renderer.BlendShapeWeights();
    }
    return blended.mesh.get();
}

// ---- Frame ----------------------------------------------------------------------------

void Renderer::Gather(const Camera& camera, const glm::vec3& ambient) {
    _queue.Clear();
    const glm::vec3 eye = camera.GetNode().Position();
    GatherMeshes(eye, ambient);
    GatherSprites(eye, ambient);
    // Sorted after both gathers, so meshes and sprites fall into one order. Particles stay out of
    // this queue and therefore cast no shadows.
    _queue.Sort();
    _particles->Gather(_world, eye);
}

void Renderer::GatherMeshes(const glm::vec3& eye, const glm::vec3& ambient) {
    _meshRenderers.clear();
    _world.FindComponents(_meshRenderers);
    static const Material kDefaultMaterial;
    for (MeshRenderer* renderer : _meshRenderers) {
        if (!renderer->IsActiveAndEnabled()) {
            continue;
        }
        const GpuMesh* mesh = MeshFor(*renderer);
        if (!mesh) {
            continue;
        }
        const Material* found = renderer->FindMaterial(0);
        const Material& material = found ? *found : kDefaultMaterial;
        // What needs a change of GL state goes into the key, what differs per object into the
        // instance: a red and a blue crate with the same mesh and texture share a batch, two
        // textures make two. Casting shadows is in the key because DrawShadows takes or leaves
        // whole batches.
        const BatchKey key{mesh, material.Shader(), _textures->Get(material.Texture()),
                           material.IsTransparent(), renderer->CastsShadows()};
        // The distance is to the node's origin, not to the nearest part of the mesh.
        _queue.Add(key, InstanceFor(renderer->GetNode(), material, renderer->ReceivesShadows(), ambient),
                   glm::distance(renderer->GetNode().Position(), eye));
    }
}

// Sprites are unit quads facing their node's back (-z), like a canvas: markers and progress rings.
void Renderer::GatherSprites(const glm::vec3& eye, const glm::vec3& ambient) {
    _sprites.clear();
    _world.FindComponents(_sprites);
    const GpuMesh* quad = MeshNamed(kSpriteMesh).mesh.get();
    for (const SpriteRenderer* sprite : _sprites) {
        if (!sprite->IsActiveAndEnabled()) {
            continue;
        }
        // A sprite is flat and marks something (a ring on the ground, a sign): it shows from either
        // side, and neither casts nor takes shadows.
        const Material& material = sprite->GetMaterial();
        const BatchKey key{
            quad, material.Shader(), _textures->Get(material.Texture()), material.IsTransparent(), false,
            true};
        _queue.Add(key, InstanceFor(sprite->GetNode(), material, false, ambient),
                   glm::distance(sprite->GetNode().Position(), eye));
    }
}

Renderer::Sun Renderer::FindSun() const {
    if (const DirectionalLight* light = FirstActive<DirectionalLight>(_world)) {
        // The intensity is multiplied into the colour, which may therefore exceed 1; only the
        // shadow strength is clamped.
        return {glm::normalize(light->GetNode().Forward()), Rgb(light->LightColor()) * light->Intensity(),
                light->CastsShadows(), std::clamp(light->ShadowStrength(), 0.f, 1.f)};
    }
    // A world with no active light is still lit, in grey and with shadows.
    return {kDefaultSunDirection, glm::vec3(0.9f), true, 0.6f};
}

glm::mat4 Renderer::LightViewProjection(const Camera& camera, const Sun& sun) const {
    // Centre the shadowed square where the camera looks at the ground, so it covers what is seen.
    const glm::vec3 eye = camera.GetNode().Position();
    const glm::vec3 forward = camera.GetNode().Forward();
    float distance = kFocusDistance;
    // The ground is the plane y = 0. From 10 m up with forward.y at -0.5 the distance is 10 / 0.5
    // = 20 m; at -0.1 it would be 100 m and is cut to 40. Near-level views, which would divide by
    // almost nothing, keep the fixed distance.
    if (forward.y < -0.05f && eye.y > 0.f) {
        distance = std::min(eye.y / -forward.y, 2.f * kFocusDistance);
    }
    const glm::vec3 focus = eye + forward * distance;
    // lookAt breaks down when up is parallel to the view direction, so a light within about 8
    // degrees of vertical uses z instead.
    const glm::vec3 up =
        std::abs(sun.direction.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    // The light's eye sits 60 m back from the focus, which puts the focus midway through the 120 m
    // depth: casters up to 60 m towards the light still count.
    const glm::mat4 view = glm::lookAt(focus - sun.direction * (kShadowDepth * 0.5f), focus, up);
    const glm::mat4 projection = glm::ortho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent,
                                            kShadowHalfExtent, 0.f, kShadowDepth);
    return projection * view;
}

// Overlays are left out too, and without a camera the clear colour is the default one.
void Renderer::RenderEmpty() {
    Clear(Camera::Main());
}

void Renderer::Clear(const Camera* camera) {
    _stats = {};
    glViewport(0, 0, Screen::Width(), Screen::Height());
    const Color clear = camera ? camera->ClearColor() : kNoCameraClear;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RenderFrame() {
    GLint target = 0;
    // The caller may have bound a framebuffer of its own, so the target is remembered rather than
    // assumed to be 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const Camera* camera = Camera::Main();
    Clear(camera);
    FrameView view;
    view.width = Screen::Width();
    view.height = Screen::Height();
    // With no camera or a failed shader the scene is skipped, yet the overlays below are still
    // drawn, with `hasCamera` false.
    if (camera && Ok()) {
        const RenderEnvironment* environment = FirstActive<RenderEnvironment>(_world);
        const glm::vec3 ambient = Rgb(environment ? environment->AmbientColor() : kDefaultAmbient);
        Gather(*camera, ambient);
        const Sun sun = FindSun();
        const glm::mat4 lightViewProjection = LightViewProjection(*camera, sun);
        if (sun.shadows) {
            DrawShadows(lightViewProjection);
            // The shadow pass draws into its own target, so the caller's framebuffer and the full
            // viewport must be back before the picture is drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(0, 0, view.width, view.height);
        }
        SetFrameUniforms(*camera, sun, lightViewProjection);
        if (environment && environment->HasSky()) {
            // The moon hangs where the light comes from.
            _sky->Draw(camera->ViewProjection(Screen::Aspect()), *environment, -sun.direction, _stats);
        }
        DrawScene();
        DrawParticles(*camera);
        view.viewProjection = camera->ViewProjection(Screen::Aspect());
        view.cameraPosition = camera->GetNode().Position();
        view.hasCamera = true;
    }
    DrawOverlays(view);
}

void Renderer::DrawShadows(const glm::mat4& lightViewProjection) {
    _shadowMap->BeginDrawing();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces: thin shapes (planes, quads) cast too. The offset keeps lit faces out of their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    _depth->Use();
    _depth->Set("uLightViewProjection", lightViewProjection);
    for (const DrawBatch& batch : _queue.Batches()) {
        // See-through batches cast nothing, even when their renderer asks for shadows.
        if (batch.key.castShadows && !batch.key.transparent) {
            batch.key.mesh->Draw(batch.instances.data(), batch.instances.size());
            // Shadow draws count here only; batches, instances and triangles describe the scene
            // pass.
            ++_stats.drawCalls;
        }
    }
    // Left on, the offset would shift the scene's own depth values.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::SetFrameUniforms(const Camera& camera, const Sun& sun, const glm::mat4& lightViewProjection) {
    const RenderEnvironment* environment = FirstActive<RenderEnvironment>(_world);
    const glm::mat4 viewProjection = camera.ViewProjection(Screen::Aspect());
    const glm::vec3 eye = camera.GetNode().Position();
    // Uniforms belong to a program, so each shared value is set in every one of them.
    const GlProgram* const scenePrograms[] = {_lit.get(), _unlit.get(), _ring.get(), &_particles->Program()};
    for (const GlProgram* program : scenePrograms) {
        program->Use();
        program->Set("uViewProjection", viewProjection);
        program->Set("uLightViewProjection", lightViewProjection);
        program->Set("uCameraPosition", eye);
        program->Set("uTexture", 0);
        program->Set("uFogOn", environment && environment->HasFog() ? 1.f : 0.f);
        // Uniforms keep their value between frames, so without an environment neutral ones are
        // sent instead of leaving the last ones in place.
        program->Set("uFogColor", environment ? Rgb(environment->FogColor()) : glm::vec3(0.f));
        program->Set("uFogRange", environment ? glm::vec2(environment->FogStart(), environment->FogEnd())
                                              : glm::vec2(0.f, 1.f));
    }
    _lit->Use();
    _lit->Set("uShadowMap", 1);
    _lit->Set("uLightDirection", sun.direction);
    _lit->Set("uLightColor", sun.color);
    _lit->Set("uAmbient", Rgb(environment ? environment->AmbientColor() : kDefaultAmbient));
    // The map is not redrawn when the sun casts no shadows and may hold an older frame, so the
    // strength goes to 0.
    _lit->Set("uShadowStrength", sun.shadows ? sun.shadowStrength : 0.f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->Texture());
    // DrawScene binds textures on whichever unit is active; on unit 1 it would replace the shadow
    // map.
    glActiveTexture(GL_TEXTURE0);
}

const GlProgram& Renderer::ProgramFor(ShaderKind shader) const {
    switch (shader) {
        case ShaderKind::Unlit:
            return *_unlit;
        case ShaderKind::Ring:
            return *_ring;
        case ShaderKind::Lit:
            break;
    }
    // A kind the switch does not name is drawn lit.
    return *_lit;
}

void Renderer::DrawScene() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise on screen: see MeshData.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const DrawBatch& batch : _queue.Batches()) {
        batch.key.twoSided ? glDisable(GL_CULL_FACE) : glEnable(GL_CULL_FACE);
        const bool blended = batch.key.transparent;
        blended ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so they do not hide what
        // is drawn after them.
        glDepthMask(blended ? GL_FALSE : GL_TRUE);
        ProgramFor(batch.key.shader).Use();
        glBindTexture(GL_TEXTURE_2D, batch.key.texture);
        batch.key.mesh->Draw(batch.instances.data(), batch.instances.size());
        ++_stats.drawCalls;
        ++_stats.batches;
        _stats.instances += batch.instances.size();
        // Fifty instances of a 12-triangle mesh add 600 triangles, but one draw call.
        _stats.triangles += batch.key.mesh->TriangleCount() * batch.instances.size();
    }
    // glClear obeys the depth mask: left off by a blended batch, it would keep the next frame's
    // clear from resetting depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void Renderer::DrawParticles(const Camera& camera) {
    // The camera's own axes as the picture shows them: the rows of its view matrix.
    const glm::mat4 view = camera.ViewMatrix();
    // glm indexes the column first, so a fixed second index walks along a row.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    _particles->Draw(right, up, *_textures, _stats);
}

void Renderer::DrawOverlays(const FrameView& view) {
    for (const Overlay& overlay : _overlays) {
        overlay.pass->Draw(view, _stats);
    }
}

void Renderer::KeepOverlaysUp() {
    FrameView view;
    view.width = Screen::Width();
    view.height = Screen::Height();
    for (const Overlay& overlay : _overlays) {
        overlay.pass->KeepUp(view);
    }
}

// ---- Overlays and read-back -------------------------------------------------------------

void Renderer::AddOverlay(OverlayPass& pass, int order) {
    // Adding a pass again moves it to its new order instead of drawing it twice.
    RemoveOverlay(pass);
    // Finds the first larger order, so equals keep the order they were added in: a new 0 among 0
    // and 5 lands between them.
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order,
                               [](int value, const Overlay& each) { return value < each.order; });
    _overlays.insert(at, {&pass, order});
}

void Renderer::RemoveOverlay(OverlayPass& pass) {
    // Passes are compared by address, and one that was never added is ignored. The list does not
    // own them, so a pass must be removed before it dies.
    std::erase_if(_overlays, [&pass](const Overlay& each) { return each.pass == &pass; });
}

RgbaImage Renderer::ReadPixels() const {
    RgbaImage image;
    image.width = Screen::Width();
    image.height = Screen::Height();
    // Widened before multiplying, so a large target does not overflow int.
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(image.width) * image.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // GL hands over the bottom row first and the image starts at the top: with a height of 3, row
    // 0 goes to 2, 1 stays and 2 goes to 0.
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
    }
    return image;
}

}  // namespace engine
