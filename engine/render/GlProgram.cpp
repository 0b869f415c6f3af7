// Shader compilation and uniform look-up.
#include "engine/render/GlProgram.h"

#include <vector>

namespace engine {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing null and is 0 without a log; at least one zeroed char keeps
    // text.data() a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return std::string(text.data());
}

// Returns a shader the caller must delete, or 0 with the log in error.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Needs the context that made the program; 0 means there is none to delete.
GlProgram::~GlProgram() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

bool GlProgram::Build(const GlShaderSource& source, bool es, std::string& error) {
    const std::string preamble = GlShaders::Preamble(es);
    // The preamble and the defines go into both stages, so the two see the same switches.
    const GLuint vertex = Compile(GL_VERTEX_SHADER, preamble + source.defines + source.vertex, error);
    if (vertex == 0) {
        return false;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, preamble + source.defines + source.fragment, error);
    if (fragment == 0) {
        // The vertex shader is already made and has no owner yet.
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go when the program does, so
    // success and failure need no further clean-up.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("link: ") + text.data();
        glDeleteProgram(program);
        // Back to 0 so the destructor does not delete the name again.
        program = 0;
        return false;
    }
    return true;
}

}  // namespace engine
