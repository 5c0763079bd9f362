#include "engine/render/Shaders.h"

namespace engine::shaders {

// ES has no default precision for floats in fragment shaders nor for shadow samplers anywhere; highp
// everywhere keeps a uniform the two stages share of one precision, as ES requires, and every ES 3.0
// device has it.
const char* Header(bool gles) {
    return gles ? "#version 300 es\n"
                  "precision highp float;\n"
                  "precision highp int;\n"
                  "precision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

// Attributes 0..2 and 10 are the mesh (10: the vertex colour with its emissive amount in alpha), 3..9
// one instance: the model matrix in four columns, the main colour, the shaded-side colour and (arc
// degrees, receives shadows, how solid the main colour is, unused). A solid material's colour stands
// alone: the vertex colours and their glow give way to it.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aColorDim;
layout(location = 9) in vec4 aParams;
layout(location = 10) in vec4 aVertexColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vColorDim;
out vec4 vParams;
out vec4 vVertexColor;
out vec4 vLightSpace;
out float vDistance;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vColorDim = aColorDim;
    vParams = aParams;
    vVertexColor = vec4(mix(aVertexColor.rgb, vec3(1.0), aParams.z), aVertexColor.a * (1.0 - aParams.z));
    vLightSpace = uLightViewProjection * world;
    vDistance = distance(world.xyz, uCameraPosition);
    gl_Position = uViewProjection * world;
}
)";

// Fog by the distance from the camera, `vDistance`, which the including shader declares.
#define NIGHTFARM_FOG                                                           \
    "uniform vec3 uFogColor;\nuniform vec2 uFogRange;\nuniform float uFogOn;\n" \
    "vec3 ApplyFog(vec3 rgb) {\n"                                               \
    "    float span = max(uFogRange.y - uFogRange.x, 1e-4);\n"                  \
    "    float clear = clamp((uFogRange.y - vDistance) / span, 0.0, 1.0);\n"    \
    "    return mix(rgb, mix(uFogColor, rgb, clear), uFogOn);\n"                \
    "}\n"

#define NIGHTFARM_FRAGMENT_COMMON                                           \
    "in vec3 vNormal;\nin vec2 vUv;\nin vec4 vColor;\nin vec4 vColorDim;\n" \
    "in vec4 vParams;\nin vec4 vVertexColor;\nin vec4 vLightSpace;\n"       \
    "in float vDistance;\n"                                                 \
    "uniform sampler2D uTexture;\n"                                         \
    "out vec4 fragColor;\n" NIGHTFARM_FOG

const char* const kLitFragment = NIGHTFARM_FRAGMENT_COMMON R"(
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
float Sunlit() {
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (vParams.y < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return mix(1.0, lit * 0.25, uShadowStrength);
}
// An emissive vertex glows: at least its full colour, lit or not. Fog still covers it.
void main() {
    vec4 base = texture(uTexture, vUv);
    vec3 tint = vVertexColor.rgb;
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, -uLightDirection), 0.0) * Sunlit();
    vec3 lit = vColor.rgb * (uAmbient + uLightColor);
    vec3 rgb = base.rgb * tint * mix(vColorDim.rgb, lit, direct);
    vec3 glow = max(rgb, base.rgb * tint * vColor.rgb);
    rgb = mix(rgb, glow, vVertexColor.a);
    fragColor = vec4(ApplyFog(rgb), base.a * vColor.a);
}
)";

const char* const kUnlitFragment = NIGHTFARM_FRAGMENT_COMMON R"(
void main() {
    vec4 base = texture(uTexture, vUv) * vColor * vec4(vVertexColor.rgb, 1.0);
    fragColor = vec4(ApplyFog(base.rgb), base.a);
}
)";

const char* const kRingFragment = NIGHTFARM_FRAGMENT_COMMON R"(
void main() {
    vec2 p = vUv - 0.5;
    float radius = length(p);
    if (radius > 0.5) {
        discard;
    }
    float angle = degrees(atan(p.x, p.y));
    if (angle < 0.0) {
        angle += 360.0;
    }
    if (angle > vParams.x) {
        discard;
    }
    vec4 base = texture(uTexture, vUv) * vColor * vec4(vVertexColor.rgb, 1.0);
    fragColor = vec4(ApplyFog(base.rgb), base.a);
}
)";

// Attribute 0 is the corner of a unit quad (-0.5 .. 0.5 on both axes), 1..2 one particle: its centre in
// the world with its size across in w, and its colour. The quad is spread along the camera's own right
// and up axes, so every particle faces the camera whatever way it looks.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vec3 world = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCentreSize.w;
    vUv = aCorner + 0.5;
    vColor = aColor;
    vDistance = distance(world, uCameraPosition);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Without a texture a particle is a round dot, solid at its heart and fading out over its outer half,
// so a burst reads as soft sparks rather than as squares.
const char* const kParticleFragment =
    "in vec2 vUv;\nin vec4 vColor;\nin float vDistance;\n"
    "uniform sampler2D uTexture;\nuniform float uTextured;\n"
    "out vec4 fragColor;\n" NIGHTFARM_FOG R"(
void main() {
    float radius = length(vUv - 0.5) * 2.0;
    vec4 disc = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.5, 1.0, radius));
    vec4 base = mix(disc, texture(uTexture, vUv), uTextured) * vColor;
    if (base.a < 0.004) {
        discard;
    }
    fragColor = vec4(ApplyFog(base.rgb), base.a);
}
)";

// The three corners (-1, -1), (3, -1), (-1, 3) cover the target with one triangle. The ray through a
// corner runs from its point on the near plane to its point on the far one; rays between corners are
// interpolated, and normalised per pixel.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Stars sit in grids of little cells on the six faces of a cube around the viewer, each ray on the face
// it points at most directly; a cell holds a star when its hash clears the share asked for, small
// enough never to reach past its cell, and stars thin out towards the horizon.
const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uStars;
uniform vec3 uMoonDirection;
uniform vec3 uMoonColor;
uniform float uMoonEdge;
out vec4 fragColor;
const float kStarCells = 45.0;
float CellHash(vec3 cell) {
    return fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}
vec3 FaceCell(vec3 ray, out vec2 grid) {
    vec3 a = abs(ray);
    if (a.x >= a.y && a.x >= a.z) {
        grid = ray.yz / a.x * kStarCells;
        return vec3(floor(grid), sign(ray.x) * 100.0);
    }
    if (a.y >= a.z) {
        grid = ray.xz / a.y * kStarCells;
        return vec3(floor(grid), sign(ray.y) * 200.0);
    }
    grid = ray.xy / a.z * kStarCells;
    return vec3(floor(grid), sign(ray.z) * 300.0);
}
void main() {
    vec3 ray = normalize(vRay);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 rgb = mix(uHorizon, uZenith, sqrt(up));
    vec2 grid;
    vec3 cell = FaceCell(ray, grid);
    if (CellHash(cell) > 1.0 - uStars) {
        vec2 star = cell.xy + 0.3 + 0.4 * vec2(CellHash(cell + 1.0), CellHash(cell + 2.0));
        float glint = 1.0 - smoothstep(0.0, 0.16, length(grid - star));
        rgb += vec3(glint * smoothstep(0.0, 0.3, up) * (0.5 + 0.5 * CellHash(cell + 3.0)));
    }
    float towardsMoon = dot(ray, uMoonDirection);
    float disc = smoothstep(uMoonEdge - 0.00015, uMoonEdge + 0.00015, towardsMoon);
    float halo = step(uMoonEdge, 1.0) * pow(max(towardsMoon, 0.0), 64.0) * 0.25;
    rgb = mix(rgb + uMoonColor * halo, uMoonColor, disc);
    fragColor = vec4(rgb, 1.0);
}
)";

#undef NIGHTFARM_FRAGMENT_COMMON
#undef NIGHTFARM_FOG

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

// Positions come in as two floats (screen and canvas units) or three; the missing ones read as z = 0,
// w = 1. Colours are straight, not premultiplied: the blend multiplies by alpha.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * aPosition;
}
)";

const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace engine::shaders
