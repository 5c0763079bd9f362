#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class Camera;
class GlProgram;
class MeshRenderer;
class ParticlePass;
class ShadowMap;
class SkyPass;
class SpriteRenderer;
class TextureCache;
struct MeshData;

// What one frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;          ///< Draw calls of every pass, shadows and overlays included.
    int batches = 0;            ///< Instanced groups of the scene pass.
    std::size_t instances = 0;  ///< Meshes drawn in the scene pass.
    std::size_t triangles = 0;  ///< Triangles of the scene pass.
    std::size_t particles = 0;  ///< Particles drawn as billboards.
};

// What a pass drawn after the scene gets to know about the frame.
struct FrameView {
    glm::mat4 viewProjection{1.f};  ///< of the scene's camera; identity when there is none
    glm::vec3 cameraPosition{0.f};
    int width = 0;  ///< px of the target
    int height = 0;
    bool hasCamera =
        false;  ///< false: nothing of the scene was drawn and there is no view to place things in
};

// A pass drawn over the scene, in screen space or with the scene's depth: the UI, the debug panel.
// It leaves the GL state as it found it except for blending, depth testing and the bound program.
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void Draw(const FrameView& view, RenderStats& stats) = 0;  // count its draw calls in `stats`
    // In place of `Draw` on a frame the renderer does not draw: what the pass carries from one frame to
    // the next moves on as if it had drawn, so that the next frame drawn looks the same either way. The
    // view holds only the target's size.
    virtual void KeepUp(const FrameView& /*view*/) {}
};

// Draws the world's scene with its first active camera, in the render phase of every frame: a shadow
// map from the first directional light, the sky when the environment asks for one, then every active
// MeshRenderer and SpriteRenderer grouped into instanced draws by mesh and material kind (texture, shader,
// see-through), lit, shadowed and fogged, then the live particles as camera-facing billboards, then the
// overlay passes. One per world, made as a world service while a GL context is current; the context must
// outlive it.
class Renderer : public FrameSystem {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }  // why the shaders did not build

    // ---- Frames --------------------------------------------------------------------
    // Whether the render phase draws. Off, a frame costs next to nothing: a run that wants only some of
    // its pictures (a screenshot of the end) draws just those, and they are the frames it would have drawn.
    void SetDrawing(bool drawing) { _drawing = drawing; }
    bool IsDrawing() const { return _drawing; }
    void Step(FramePhase phase) override;
    void RenderFrame();  // the scene into the bound framebuffer at `Screen`'s size
    void RenderEmpty();  // only the clear: what a frame costs with nothing in it
    const RenderStats& LastFrame() const { return _stats; }
    RgbaImage ReadPixels() const;                    // the bound framebuffer as it is now
    TextureCache& Textures() { return *_textures; }  // shared with the overlay passes

    // ---- Overlays ------------------------------------------------------------------
    void AddOverlay(OverlayPass& pass, int order = 0);  // lower order is drawn first
    void RemoveOverlay(OverlayPass& pass);

    void OnObjectDestroyed(Object& object) override;

private:
    struct BlendedMesh {
        Ref<MeshRenderer> owner;
        std::vector<float> weights;
        std::unique_ptr<GpuMesh> mesh;
    };
    struct LoadedMesh {
        std::shared_ptr<const MeshData> data;
        std::unique_ptr<GpuMesh> mesh;  // null when the mesh could not be loaded
    };
    struct Overlay {
        OverlayPass* pass;
        int order;
    };
    struct Sun {
        glm::vec3 direction;
        glm::vec3 color;
        bool shadows;
        float shadowStrength;
    };

    void BuildPrograms();
    void Clear(const Camera* camera);  // the viewport in the camera's clear colour, the stats zeroed
    const LoadedMesh& MeshNamed(const std::string& name);
    const GpuMesh* MeshFor(MeshRenderer& renderer);
    void Gather(const Camera& camera, const glm::vec3& ambient);
    void GatherMeshes(const glm::vec3& eye, const glm::vec3& ambient);
    void GatherSprites(const glm::vec3& eye, const glm::vec3& ambient);
    Sun FindSun() const;
    glm::mat4 LightViewProjection(const Camera& camera, const Sun& sun) const;
    void DrawShadows(const glm::mat4& lightViewProjection);
    void SetFrameUniforms(const Camera& camera, const Sun& sun, const glm::mat4& lightViewProjection);
    void DrawScene();
    void DrawParticles(const Camera& camera);
    void DrawOverlays(const FrameView& view);
    void KeepOverlaysUp();
    const GlProgram& ProgramFor(ShaderKind shader) const;

    World& _world;
    std::string _error;
    std::unique_ptr<GlProgram> _lit;
    std::unique_ptr<GlProgram> _unlit;
    std::unique_ptr<GlProgram> _ring;
    std::unique_ptr<GlProgram> _depth;
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<ParticlePass> _particles;
    std::unique_ptr<SkyPass> _sky;
    std::map<std::string, LoadedMesh, std::less<>> _meshes;
    std::map<const Object*, BlendedMesh> _blended;
    std::vector<Overlay> _overlays;
    std::vector<MeshRenderer*> _meshRenderers;  // this frame's, kept to reuse their storage
    std::vector<SpriteRenderer*> _sprites;
    RenderQueue _queue;
    RenderStats _stats;
    bool _drawing = true;
};

}  // namespace engine
