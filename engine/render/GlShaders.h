// GLSL sources of the OpenGL device. The bodies stay within what both GLSL 3.30 core and GLSL ES 3.00 accept;
// only the first lines differ, so a phone build can reuse them.
#pragma once
#include <string>

namespace engine {

struct GlShaderSource {
    const char* vertex;
    const char* fragment;
    /// Lines after the version line (#define ...), choosing a variant of the same source.
    std::string defines = {};
};

class GlShaders {
public:
    /// Lit or unlit meshes with a texture, vertex colours, instancing and linear fog; with `shadowTaps` 1 or 4,
    /// the sun's share is dimmed by the shadow map sampled that many times. Software renderers run both sides of
    /// a branch, so meshes without shadows get a variant that has none to skip.
    static GlShaderSource Mesh(int shadowTaps = 0);
    /// A full-screen gradient or cube sky, with a sun disc and clouds on gradient skies.
    static GlShaderSource Sky();
    /// Depth only, from the sun, for the shadow map.
    static GlShaderSource ShadowDepth();
    /// Rain streaks and snow flakes placed on the GPU from their instance number.
    static GlShaderSource Particles();
    /// Interface triangles in pixels.
    static GlShaderSource Ui();

    /// The version and precision lines for desktop GL or GL ES.
    static std::string Preamble(bool es);
};

}  // namespace engine
