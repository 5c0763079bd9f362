#pragma once

namespace engine::shaders {

// Shader bodies written once for both targets: the desktop compiles them as GLSL 3.30 core, the phone
// as GLSL ES 3.00, each after its own `Header`. So: explicit attribute locations, `in`/`out`,
// `texture()`, no features past ES 3.00, and no precision of their own.
extern const char* const kSceneVertex;    // every mesh, instanced: transform, light space, fog distance
extern const char* const kLitFragment;    // light, ambient, shadow, fog
extern const char* const kUnlitFragment;  // colour and texture, fog
extern const char* const kRingFragment;   // a disc filled clockwise from the top by "_Arc2" degrees
extern const char* const kDepthVertex;    // the shadow map: depth only
extern const char* const kDepthFragment;
extern const char* const kOverlayVertex;     // 2-D or 3-D triangles through one matrix: UI, debug panel
extern const char* const kOverlayFragment;   // texture times vertex colour, straight alpha
extern const char* const kParticleVertex;    // camera-facing quads, one instance per particle
extern const char* const kParticleFragment;  // a soft round dot or a texture, tinted, fogged
extern const char* const kSkyVertex;         // one triangle over the target, each corner's view ray
extern const char* const kSkyFragment;       // horizon-to-zenith gradient, stars, moon disc

// What comes before every body: the "#version" line of the profile and, for ES, the precisions.
const char* Header(bool gles);

}  // namespace engine::shaders
