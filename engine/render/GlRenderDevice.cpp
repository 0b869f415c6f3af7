// The OpenGL device. Sections: set-up, frame, world views, reduced-resolution world, particles,
// interface, read-back; the shadow map is in GlShadowMap.cpp, the sky and the mesh batches in
// GlWorldDraw.cpp.
//
//
// The world is left-handed (+z forward, as cameras and level data see it), GL is right-handed: the camera's
// view matrix mirrors z, which turns the meshes' outward faces clockwise on screen, hence glFrontFace(GL_CW).
#include "engine/render/GlDeviceState.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"

namespace engine {

using namespace gldevice;

// ---- set-up

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
    // Each GlProgram in the state deletes its own program, so a return before the buffers are made
    // needs no clean-up.
    auto state = std::make_unique<State>();
    state->es = !epoxy_is_desktop_gl();
    // epoxy gives ten times the major version plus the minor, so 3.3 reads as 33.
    const int version = epoxy_gl_version();
    if ((!state->es && version < 33) || (state->es && version < 30)) {
        error = Str("OpenGL ", state->es ? "ES 3.0" : "3.3", " or newer is needed; the context offers ", version / 10, ".",
                    version % 10);
        return nullptr;
    }
    // The program is held by reference because GlProgram cannot be copied and must be built in its
    // place in the state.
    struct Build {
        GlProgram& program;
        GlShaderSource source;
        const char* name;
    };
    for (const Build& build : {Build{state->meshPrograms[0], GlShaders::Mesh(0), "mesh"},
                               Build{state->meshPrograms[1], GlShaders::Mesh(1), "shadowed mesh"},
                               Build{state->meshPrograms[2], GlShaders::Mesh(4), "softly shadowed mesh"},
                               Build{state->skyProgram, GlShaders::Sky(), "sky"},
                               Build{state->particleProgram, GlShaders::Particles(), "particle"},
                               Build{state->uiProgram, GlShaders::Ui(), "interface"},
                               Build{state->shadowProgram, GlShaders::ShadowDepth(), "shadow"}}) {
        std::string why;
        if (!build.program.Build(build.source, state->es, why)) {
            error = Str("the ", build.name, " shader does not build: ", why);
            return nullptr;
        }
    }

    // The values fill MeshUniforms in the order its fields are declared. All are GLint, so the
    // compiler will not notice two that are swapped. Names a variant lacks give -1, which GL
    // ignores when set.
    for (int v = 0; v < 3; ++v) {
        const GlProgram& m = state->meshPrograms[v];
        state->meshUniformSets[v] = {m.Uniform("uViewProjection"), m.Uniform("uTiling"), m.Uniform("uOffset"),
                                     m.Uniform("uTexture"), m.Uniform("uColour"), m.Uniform("uLit"),
                                     m.Uniform("uLightDirection"), m.Uniform("uLightColour"), m.Uniform("uAmbient"),
                                     m.Uniform("uCameraPosition"), m.Uniform("uFog"), m.Uniform("uFogColour"),
                                     m.Uniform("uShadowMap"), m.Uniform("uShadowMatrix0"), m.Uniform("uShadowMatrix1"),
                                     m.Uniform("uShadowEnds"), m.Uniform("uShadowOffset"), m.Uniform("uShadowTile1"),
                                     m.Uniform("uShadowTexel")};
    }
    const GlProgram& s = state->skyProgram;
    state->skyUniforms = {s.Uniform("uInverseViewProjection"), s.Uniform("uCube"), s.Uniform("uTop"),
                          s.Uniform("uHorizon"), s.Uniform("uBottom"), s.Uniform("uFaces"),
                          s.Uniform("uWeather"), s.Uniform("uSunDirection"), s.Uniform("uSunColour"),
                          s.Uniform("uCloudColour")};
    state->shadowViewProjection = state->shadowProgram.Uniform("uViewProjection");
    const GlProgram& p = state->particleProgram;
    state->particleUniforms = {p.Uniform("uViewProjection"), p.Uniform("uCameraPosition"), p.Uniform("uCameraRight"),
                               p.Uniform("uCameraUp"), p.Uniform("uArea"), p.Uniform("uVelocity"),
                               p.Uniform("uTime"), p.Uniform("uSize"), p.Uniform("uSnow"), p.Uniform("uColour")};
    const GlProgram& u = state->uiProgram;
    state->uiUniforms = {u.Uniform("uScreen"), u.Uniform("uTexture")};

    glGenBuffers(1, &state->instanceBuffer);
    // Core profiles draw nothing without a vertex array bound, even when the shader reads no attributes.
    glGenVertexArrays(1, &state->skyArray);

    // One quad, instanced once per particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    // Both triangles share the diagonal from corner 0 to corner 2.
    const std::uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &state->particleArray);
    glGenBuffers(1, &state->particleVertices);
    glGenBuffers(1, &state->particleIndices);
    glBindVertexArray(state->particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->particleVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    // The index buffer binding belongs to the bound vertex array, so this must happen while
    // particleArray is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->particleIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);

    static_assert(sizeof(UiVertex) == 20, "interface vertex layout: position, uv, colour bytes");
    glGenVertexArrays(1, &state->uiArray);
    glGenBuffers(1, &state->uiVertices);
    glGenBuffers(1, &state->uiIndices);
    glBindVertexArray(state->uiArray);
    // glVertexAttribPointer remembers the buffer bound here. It has no contents yet; DrawUi
    // streams new ones into the same buffer name, so the attributes stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, state->uiVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(8));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->uiIndices);
    glBindVertexArray(0);

    // A small atlas from the start, so the shadow sampler always reads a depth texture, shadows on or off.
    glGenTextures(1, &state->shadowTexture);
    glGenFramebuffers(1, &state->shadowFramebuffer);
    state->SizeShadowAtlas(16, 16);

    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return nullptr;
    }
    return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(std::move(state)));
}

GlRenderDevice::GlRenderDevice(std::unique_ptr<State> s) : state(std::move(s)) {}

// The context must still be current. GL skips the name 0, so the scene and merged objects may
// never have been made. The programs go afterwards, with the state.
GlRenderDevice::~GlRenderDevice() {
    state->resources.ReleaseAll();
    const GLuint buffers[] = {state->instanceBuffer, state->particleVertices, state->particleIndices, state->uiVertices,
                              state->uiIndices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {state->skyArray, state->particleArray, state->uiArray};
    glDeleteVertexArrays(3, arrays);
    glDeleteFramebuffers(1, &state->shadowFramebuffer);
    glDeleteFramebuffers(1, &state->sceneFramebuffer);
    const GLuint renderbuffers[] = {state->sceneColour, state->sceneDepth};
    glDeleteRenderbuffers(2, renderbuffers);
    glDeleteTextures(1, &state->shadowTexture);
    glDeleteVertexArrays(1, &state->mergedArray);
    glDeleteBuffers(3, state->mergedBuffers);
}

std::string GlRenderDevice::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return Str("OpenGL ", version ? version : "?", " on ", renderer ? renderer : "?");
}

const RenderStats& GlRenderDevice::Stats() const {
    return state->stats;
}

// ---- frame

void GlRenderDevice::BeginFrame(int width, int height) {
    State& s = *state;
    // A minimised window can report 0 by 0; at least 1 keeps targets and viewports valid.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.stats = RenderStats{};
    // An overlay drawn before any world view must not pick up last frame's shadows.
    s.shadow.cascades = 0;
    s.sceneOpen = false;
    s.resources.NextFrame();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.width, s.height);
    // glClear obeys the scissor and the write masks, so whatever the last frame left in them is
    // reset first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Parts of the screen no camera covers stay black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    if (!s.es) {
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // always on in GL ES 3
    }
}

void GlRenderDevice::EndFrame() {
    // Shows the world when no interface was drawn this frame; after DrawUi there is normally
    // nothing left to show.
    state->ShowScene();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    const GLenum error = glGetError();
    // Logged once per device, or a lasting error would fill the log frame after frame.
    if (error != GL_NO_ERROR && !state->reportedError) {
        state->reportedError = true;
        Log::Error(Str("OpenGL error 0x", std::hex, error, " during a frame; the picture may be wrong"));
    }
}

// ---- world views

void GlRenderDevice::State::SetViewport(const RenderView& view) const {
    // The viewport is in shares of the target, so one view fits both targets: x 0.5 and width 0.5
    // give 640 and 640 on a 1280 px window, 320 and 320 on a 640 px scene target.
    const float targetWidth = static_cast<float>(sceneOpen ? sceneWidth : width);
    const float targetHeight = static_cast<float>(sceneOpen ? sceneHeight : height);
    const auto x = static_cast<GLint>(view.viewport.x * targetWidth + 0.5f);
    const auto y = static_cast<GLint>(view.viewport.y * targetHeight + 0.5f);
    const auto w = static_cast<GLsizei>(view.viewport.z * targetWidth + 0.5f);
    const auto h = static_cast<GLsizei>(view.viewport.w * targetHeight + 0.5f);
    glViewport(x, y, std::max(w, 1), std::max(h, 1));
    // Clears honour the scissor only, so a camera covering part of the screen clears just that part.
    glScissor(x, y, std::max(w, 1), std::max(h, 1));
    glEnable(GL_SCISSOR_TEST);
}

// Draws one camera's view: shadows first, then the clear, opaque batches, sky and transparent
// batches. Later views draw over earlier ones in the same target, with the scissor keeping each to
// its own part.
void GlRenderDevice::DrawView(const RenderView& view, const Environment& environment, std::span<const DrawItem> items) {
    State& s = *state;
    ++s.stats.views;
    // The world's own views get the sun's shadows; overlays drawn over them (a cockpit) use the same map.
    const bool worldView = view.clearMode == ClearMode::Colour || view.clearMode == ClearMode::Sky;
    // The first view below the threshold fixes the scene size; later views reuse the open target
    // whatever scale they carry. If it cannot be made, sceneOpen stays false and the view goes to
    // the window.
    if (!s.sceneOpen && environment.resolutionScale < 0.99f) {
        s.OpenScene(environment.resolutionScale);
    }
    if (worldView) {
        // Reset for each world view, so that one without shadows does not sample the map of the
        // view before it.
        s.shadow.cascades = 0;
        if (environment.shadows.enabled && environment.light.intensity > 0.0f && !items.empty()) {
            s.RenderShadows(view, environment, items);
        }
    }
    // After the shadow pass, which renders into its own atlas and needs its own viewport.
    s.SetViewport(view);
    // Clearing depth has no effect while the depth mask is off.
    glDepthMask(GL_TRUE);
    switch (view.clearMode) {
    case ClearMode::Colour:
        glClearColor(view.clearColour.r, view.clearColour.g, view.clearColour.b, view.clearColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Colour is not cleared: the sky is drawn over it below, and a depth-only overlay keeps the
    // picture under it.
    case ClearMode::Sky:
    case ClearMode::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Nothing:
        break;
    }

    s.queue.Build(view, items);
    s.stats.itemsDrawn += s.queue.Drawn();
    s.stats.itemsCulled += s.queue.Culled();
    s.stats.itemsRejected += s.queue.Rejected();
    if (!s.queue.Batches().empty()) {
        s.DrawBatches(view, environment, false);
    }
    // Outside the batch checks, so a view with no visible items still gets its sky. Transparent
    // batches follow because they blend with what is already there, sky included.
    if (view.clearMode == ClearMode::Sky) {
        s.DrawSky(view, environment);
    }
    if (!s.queue.Batches().empty()) {
        s.DrawBatches(view, environment, true);
    }
}

// ---- reduced-resolution world

void GlRenderDevice::State::OpenScene(float scale) {
    // Rounded to the nearest pixel: 1280 by 720 at a scale of 0.75 gives 960 by 540, and a tiny
    // scale still gives 1.
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    if (sceneFramebuffer == 0) {
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenRenderbuffers(1, &sceneColour);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    // New storage only when the size changes; a steady scale and window reuse the same
    // renderbuffers.
    if (w != sceneWidth || h != sceneHeight) {
        sceneWidth = w;
        sceneHeight = h;
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("the reduced-resolution target is incomplete; the world is drawn at full size");
            // A zero size marks the target as unusable for the test below and makes the next call
            // try again.
            sceneWidth = sceneHeight = 0;
        }
    }
    if (sceneWidth == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    sceneOpen = true;
    // A scissor left from an earlier view would limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderDevice::State::ShowScene() {
    if (!sceneOpen) {
        return;
    }
    // Cleared before the blit, so a second call returns at once and WorldTarget names the window
    // from here on.
    sceneOpen = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit is cut by the scissor, which SetViewport leaves on.
    glDisable(GL_SCISSOR_TEST);
    // Colour only: the scene's depth stays behind, and linear filtering is not allowed for depth.
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// ---- particles

void GlRenderDevice::DrawParticles(const RenderView& view, const ParticleEffect& effect, float time) {
    State& s = *state;
    const int count = std::min(effect.count, maxParticles);
    if (count <= 0) {
        return;
    }
    const bool snow = effect.kind == ParticleKind::Snow;
    // A fallSpeed of 0 or less picks the default for the kind.
    const float fall = effect.fallSpeed > 0.0f ? effect.fallSpeed : (snow ? 1.2f : 9.0f);
    glm::vec3 velocity = glm::vec3(0.0f, -fall, 0.0f) + effect.wind;
    // Wind can cancel the fall, as (0, 9, 0) does for rain at 9; a tiny downward velocity keeps a
    // direction to stretch drops along.
    if (glm::length(velocity) < 1e-4f) {
        velocity = glm::vec3(0.0f, -1e-4f, 0.0f);
    }
    // An alpha of 0 counts as no colour given.
    const glm::vec4 colour = effect.colour.a > 0.0f ? effect.colour
                                                    : (snow ? glm::vec4(1.0f, 1.0f, 1.0f, 0.9f) : glm::vec4(0.72f, 0.76f, 0.85f, 0.5f));
    // Drops are thin streaks stretched along their fall; flakes are round dots.
    const glm::vec2 size = snow ? glm::vec2(0.08f, 0.08f) : glm::vec2(0.025f, 0.7f);
    const glm::vec3 area = glm::max(effect.areaSize, glm::vec3(1.0f));
    // The rows of the view matrix's rotation are the camera's axes in the world, hence the fixed
    // second index here and for up.
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    const glm::mat4 viewProjection = view.projection * view.view;

    s.SetViewport(view);
    s.particleProgram.Use();
    glUniformMatrix4fv(s.particleUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(s.particleUniforms.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(s.particleUniforms.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(s.particleUniforms.cameraUp, 1, glm::value_ptr(up));
    glUniform3fv(s.particleUniforms.area, 1, glm::value_ptr(area));
    glUniform3fv(s.particleUniforms.velocity, 1, glm::value_ptr(velocity));
    glUniform1f(s.particleUniforms.time, time);
    glUniform2fv(s.particleUniforms.size, 1, glm::value_ptr(size));
    glUniform1f(s.particleUniforms.snow, snow ? 1.0f : 0.0f);
    glUniform4fv(s.particleUniforms.colour, 1, glm::value_ptr(colour));

    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the world but write no depth, so they do not cut holes in one
    // another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 1 gives 0.5 + 0.5 = 1, where
    // the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(s.particleArray);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, Offset(0), count);
    glBindVertexArray(0);
    // Puts back what BeginFrame set once for the whole frame.
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++s.stats.drawCalls;
    s.stats.triangles += count * 2;
}

// ---- interface

void GlRenderDevice::DrawUi(const UiDrawList& list) {
    State& s = *state;
    // Comes before the empty-list return, so the world is shown either way, and before the
    // interface, which must land on top of it at full window size.
    s.ShowScene();
    s.uiGeometry.Build(list);
    if (s.uiGeometry.Batches().empty()) {
        return;
    }
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    // Batches cover one another in list order, not by depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Bound before the streaming: binding the index buffer changes whichever vertex array is
    // current.
    glBindVertexArray(s.uiArray);
    Stream(GL_ARRAY_BUFFER, s.uiVertices, s.uiGeometry.Vertices().data(), s.uiGeometry.Vertices().size() * sizeof(UiVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, s.uiIndices, s.uiGeometry.Indices().data(),
           s.uiGeometry.Indices().size() * sizeof(std::uint32_t));
    s.uiProgram.Use();
    glUniform2f(s.uiUniforms.screen, static_cast<float>(s.width), static_cast<float>(s.height));
    glUniform1i(s.uiUniforms.texture, 0);
    for (const UiBatch& batch : s.uiGeometry.Batches()) {
        // A batch without a texture gets the White one, so one shader serves both kinds.
        glBindTexture(GL_TEXTURE_2D, batch.texture ? s.resources.Texture(*batch.texture) : s.resources.White());
        // The offset is in bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        ++s.stats.drawCalls;
        ++s.stats.uiDrawCalls;
    }
    s.stats.triangles += static_cast<int>(s.uiGeometry.TriangleCount());
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// ---- read-back

Bitmap GlRenderDevice::ReadPixels() {
    // Reads the framebuffer bound for reading, so a reduced-resolution world must have been shown
    // first: DrawUi or EndFrame does that and leaves the window bound.
    const State& s = *state;
    Bitmap image(s.width, s.height);
    std::vector<std::uint8_t> rows(image.Pixels().size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top; pictures run top to bottom.
    const std::size_t stride = static_cast<std::size_t>(s.width) * 4;
    // With 3 rows, picture row 0 comes from GL row 2 and row 2 from row 0.
    for (int y = 0; y < s.height; ++y) {
        std::memcpy(image.Pixels().data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(s.height - 1 - y) * stride, stride);
    }
    return image;
}

}  // namespace engine
