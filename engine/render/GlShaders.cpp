// The device's shaders. Lighting is one directional light plus ambient (Lambert), the sun's share dimmed by
// its shadow map; fog is linear in the distance to the camera; the sky is not fogged.
#include "engine/render/GlShaders.h"

namespace engine {

// GLSL wants #version ahead of everything but comments and blank space, so this text must lead the
// assembled source. The ES form also sets float precision, for which ES fragment shaders have no
// default.
std::string GlShaders::Preamble(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// `shadowTaps` picks the variant at compile time: 0 leaves out all shadow inputs and uniforms, 4
// takes four samples, and any other positive number takes one. Attribute locations 0 to 7 match
// the pointers that GlResources::Mesh sets up.
GlShaderSource GlShaders::Mesh(int shadowTaps) {
    // The normal matrix at work: under a scale of 2 in x, the normal (1, 1, 0) becomes (0.5, 1,
    // 0), still at right angles to the surface direction (1, -1, 0), which becomes (2, -1, 0). The
    // result is not of unit length, so the shadow offset and the fragment shader each normalise
    // it.
    static const char* vertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
uniform vec2 uOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
#if SHADOW_TAPS > 0
// The sun's projection is orthographic, so a point's place in the shadow map is an affine function of its
// position: worked out per vertex, it interpolates exactly. uShadowOffset pushes the point along its normal
// by about a texel of each cascade, which keeps lit faces off their own depth.
uniform mat4 uShadowMatrix0;
uniform mat4 uShadowMatrix1;
uniform vec2 uShadowOffset;
out vec3 vShadow0;
out vec3 vShadow1;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The inverse transpose keeps normals upright under non-uniform scale.
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv * uTiling + uOffset;
    vColour = aColour;
#if SHADOW_TAPS > 0
    vec3 n = normalize(vNormal);
    vShadow0 = (uShadowMatrix0 * vec4(world.xyz + n * uShadowOffset.x, 1.0)).xyz;
    vShadow1 = (uShadowMatrix1 * vec4(world.xyz + n * uShadowOffset.y, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";
    // `uLightDirection` is the way the light travels, of unit length. With cascade ends of 20 and
    // 80, a point at 10 reads the first cascade and one at 50 the second; shadows fade from 68 and
    // are gone at 80. With one cascade the cut-off and fade still read `uShadowEnds.y`, so it must
    // be set then too. Shadow dims only the sun's share, never the ambient. Fog from 50 to 150
    // leaves half the colour at 100, and the max avoids a division by zero when both ends are
    // equal.
    static const char* fragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFog;
uniform vec3 uFogColour;
layout(location = 0) out vec4 oColour;
#if SHADOW_TAPS > 0
// Shadows: vShadow0 and vShadow1 are the point's place in the atlas (uv and depth, 0..1) for each cascade;
// uShadowEnds.xy are the cascades' far ends (m from the camera), z the cascade count.
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowEnds;
uniform vec4 uShadowTile1;
uniform vec2 uShadowTexel;
in vec3 vShadow0;
in vec3 vShadow1;

float SunVisible(float d) {
    bool near = d < uShadowEnds.x || uShadowEnds.z < 1.5;
    vec3 p = near ? vShadow0 : vShadow1;
    // The tile this cascade owns in the atlas; a tap outside it would read the other cascade.
    vec4 tile = near ? vec4(0.0, 0.0, uShadowEnds.z > 1.5 ? 0.5 : 1.0, 1.0) : uShadowTile1;
    if (d > uShadowEnds.y || p.x < tile.x || p.x > tile.z || p.y < tile.y || p.y > tile.w || p.z > 1.0) {
        return 1.0;
    }
#if SHADOW_TAPS == 4
    // Four taps a texel apart, each filtered by the hardware: a soft edge about three texels wide.
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-1.0, -1.0) * uShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.0, -1.0) * uShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-1.0, 1.0) * uShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.0, 1.0) * uShadowTexel, p.z));
    lit *= 0.25;
#else
    // One tap: the hardware compares the four nearest texels and blends them, a soft edge a texel wide.
    float lit = texture(uShadowMap, p);
#endif
    // The far end of the shadows fades out instead of stopping on a line.
    float fade = smoothstep(uShadowEnds.y * 0.85, uShadowEnds.y, d);
    return mix(lit, 1.0, fade);
}
#endif

void main() {
    vec4 albedo = texture(uTexture, vUv) * uColour * vColour;
    vec3 colour = albedo.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float diffuse = max(dot(n, -uLightDirection), 0.0);
#if SHADOW_TAPS > 0
        diffuse *= SunVisible(distance(vWorld, uCameraPosition));
#endif
        colour *= uAmbient + uLightColour * diffuse;
    }
    if (uFog.x > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float clear = clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
        colour = mix(uFogColour, colour, clear);
    }
    oColour = vec4(colour, albedo.a);
}
)";
    // Both stages need the same value, as the fragment shader's shadow inputs exist only if the
    // vertex shader writes them. The define must come before the first #if that tests it.
    return {vertex, fragment, "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n"};
}

// Drawn as three vertices without any attributes, since the corners come from gl_VertexID alone.
GlShaderSource GlShaders::Sky() {
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3). Depth comes out as 1, so against
    // a depth buffer cleared to 1 the test must accept equal values. The unprojected point serves
    // as a direction from the origin, so the matrix must be built from a view without the camera's
    // translation.
    static const char* vertex = R"(
uniform mat4 uInverseViewProjection;
out vec4 vRay;
void main() {
    // One triangle that covers the screen; the ray is linear in screen space, so interpolating it is exact.
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vRay = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    // On the far plane: drawn after the opaque meshes, the sky shades only what they leave uncovered.
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";
    // A cube map replaces the gradient, sun and clouds together. `uSunDirection` must be of unit
    // length and points opposite to the mesh shader's light direction. The disc is solid to about
    // 1.4 degrees from its centre and gone at about 2. The noise weights add up to 1, so `n` stays
    // within 0..1; a cover of 0.5 starts clouds at 0.5 and fills them at 0.75. The 0.12 keeps the
    // cloud projection finite at the horizon.
    static const char* fragment = R"(
in vec4 vRay;
uniform float uCube;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform samplerCube uFaces;
// x: sun disc on, y: cloud cover 0..1, z: time (s)
uniform vec3 uWeather;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColour;
uniform vec3 uCloudColour;
layout(location = 0) out vec4 oColour;

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

void main() {
    vec3 direction = normalize(vRay.xyz / vRay.w);
    vec3 colour;
    if (uCube > 0.5) {
        colour = texture(uFaces, direction).rgb;
    } else if (direction.y >= 0.0) {
        colour = mix(uHorizon, uTop, direction.y);
    } else {
        colour = mix(uHorizon, uBottom, -direction.y);
    }
    if (uCube < 0.5 && direction.y > 0.0) {
        if (uWeather.x > 0.5) {
            float facing = dot(direction, uSunDirection);
            float glow = pow(max(facing, 0.0), 24.0) * 0.35;
            float disc = smoothstep(0.9994, 0.9997, facing);
            colour = mix(colour + uSunColour * glow, uSunColour * 1.1, disc);
        }
        if (uWeather.y > 0.0) {
            // Clouds on a flat layer overhead, thinning out towards the horizon.
            vec2 p = direction.xz / (direction.y + 0.12) * 1.6 + vec2(uWeather.z * 0.01, 0.0);
            float n = Noise(p) * 0.55 + Noise(p * 2.3 + 7.1) * 0.3 + Noise(p * 5.1 + 3.7) * 0.15;
            float cover = smoothstep(1.0 - uWeather.y, 1.05 - uWeather.y * 0.6, n);
            cover *= smoothstep(0.0, 0.18, direction.y);
            vec3 cloud = uCloudColour * mix(0.82, 1.0, smoothstep(0.3, 0.9, n));
            colour = mix(colour, cloud, cover * 0.9);
        }
    }
    oColour = vec4(colour, 1.0);
}
)";
    return {vertex, fragment};
}

// Uses locations 0 and 4 just as the mesh shader does, so the same vertex arrays serve both
// passes. Here `uViewProjection` takes the matrix of the view the depth is rendered from.
GlShaderSource GlShaders::ShadowDepth() {
    static const char* vertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";
    // Depth is written without any fragment output, but OpenGL ES won't link a program that has no
    // fragment stage. No texture is read, so texture alpha does not thin the shadow.
    static const char* fragment = R"(
void main() {
}
)";
    return {vertex, fragment};
}

// Particles have no stored state: each position follows from gl_InstanceID and the time, so
// nothing is simulated or uploaded between frames.
GlShaderSource GlShaders::Particles() {
    // Three hashes per instance give a fixed starting place in the box. The wrap relies on GLSL's
    // mod rounding down: with an area of 20 and the camera at 100 the box is 90 to 110, and a
    // particle at 5 lands on 105. Each `uArea` component must be above zero, and outside snow mode
    // `uVelocity` must not be zero, because it is normalised as the streak's axis. When the view
    // runs along the streak the cross product vanishes, so the camera's right stands in.
    static const char* vertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uArea;
uniform vec3 uVelocity;
uniform float uTime;
uniform vec2 uSize;
uniform float uSnow;
out vec2 vCorner;
out float vFade;
float Hash(uint n) {
    n = (n << 13u) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    return float(n & 0x7fffffffu) / 2147483647.0;
}
void main() {
    uint id = uint(gl_InstanceID);
    vec3 seed = vec3(Hash(id * 3u), Hash(id * 3u + 1u), Hash(id * 3u + 2u));
    vec3 p = seed * uArea + uVelocity * uTime;
    if (uSnow > 0.5) {
        float phase = seed.x * 6.2831853;
        p.xz += 0.4 * vec2(sin(uTime * 1.3 + phase), cos(uTime * 1.1 + phase * 1.7));
    }
    // Wrap into the box around the camera: the weather moves with the view.
    vec3 origin = uCameraPosition - 0.5 * uArea;
    p = origin + mod(p - origin, uArea);
    vec3 world;
    if (uSnow > 0.5) {
        world = p + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * uSize.x;
    } else {
        vec3 axis = normalize(uVelocity);
        vec3 toCamera = uCameraPosition - p;
        vec3 side = cross(axis, toCamera);
        side = length(side) > 0.0001 ? normalize(side) : uCameraRight;
        world = p + side * aCorner.x * uSize.x + axis * aCorner.y * uSize.y;
    }
    // Fade towards the box's faces so the wrap never shows as particles popping in.
    vec3 reach = abs(p - uCameraPosition) / (0.5 * uArea);
    vFade = 1.0 - smoothstep(0.7, 1.0, max(reach.x, max(reach.y, reach.z)));
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";
    // The round snow mask reaches zero 0.5 from the centre, which suits corners at -0.5 and 0.5.
    // The colour is not multiplied by alpha, so blending has to do it. Fragments under 0.004,
    // about one step of an 8-bit channel, are dropped.
    static const char* fragment = R"(
in vec2 vCorner;
in float vFade;
uniform vec4 uColour;
uniform float uSnow;
layout(location = 0) out vec4 oColour;
void main() {
    float alpha = uColour.a * vFade;
    if (uSnow > 0.5) {
        alpha *= 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    }
    if (alpha < 0.004) {
        discard;
    }
    oColour = vec4(uColour.rgb, alpha);
}
)";
    return {vertex, fragment};
}

GlShaderSource GlShaders::Ui() {
    // Positions count from the top left with y downwards, in the units of `uScreen`. On a 1280 x
    // 720 screen (0, 0) maps to (-1, 1) and (640, 180) to (0, 0.5).
    static const char* vertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
    // Texture and vertex colour are multiplied, so a white texture gives plain coloured shapes
    // through the same shader.
    static const char* fragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColour;
void main() {
    oColour = texture(uTexture, vUv) * vColour;
}
)";
    return {vertex, fragment};
}

}  // namespace engine
