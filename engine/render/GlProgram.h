// One linked GLSL program. Uniform locations are looked up once, after linking, and kept by the caller.
#pragma once
#include <string>

#include <epoxy/gl.h>

#include "engine/render/GlShaders.h"

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; false with the compiler's or linker's log in `error`.
    bool Build(const GlShaderSource& source, bool es, std::string& error);
    void Use() const { glUseProgram(program); }
    /// -1 when the program has no such active uniform (GL then ignores the set).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }
    GLuint Name() const { return program; }

private:
    GLuint program = 0;
};

}  // namespace engine
