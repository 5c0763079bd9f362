/*
 * Builds a GL program from two shader sources and sets its uniforms by name. The constructor
 * compiles the vertex stage, then the fragment stage, then links, with one error string carrying
 * the first failure out. The Set methods write to whichever program is current, so Use must come
 * before them.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Shaders.h"

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one character, so an object without a log still gives a valid, empty string.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    // GL's length counts the closing null; going through c_str drops it from the result.
    return log.c_str();
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the parts in order, so the profile's header stands ahead of the stage's own code.
    const char* parts[] = {shaders::Header(!epoxy_is_desktop_gl()), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error =
            (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // Skipped after a failed vertex stage, which keeps that stage's log from being overwritten.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (vs && fs) {
        _program = glCreateProgram();
        glAttachShader(_program, vs);
        glAttachShader(_program, fs);
        glLinkProgram(_program);
        GLint ok = GL_FALSE;
        glGetProgramiv(_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "link: " + InfoLog(_program, true);
            glDeleteProgram(_program);
            _program = 0;
        }
    }
    // A shader attached to a program is only marked here and goes when the program does; 0 is
    // ignored, so failed stages need no check.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // `error` must come in empty, as this test takes any text in it for a failure.
    if (!error.empty()) {
        error = "shader program " + std::string(name) + ", " + error;
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(_program);
}

void GlProgram::Use() const {
    glUseProgram(_program);
}

void GlProgram::Set(const char* uniform, const glm::mat4& value) const {
    // A name the program does not use gives location -1, which GL ignores without an error; the
    // same holds for each Set below.
    glUniformMatrix4fv(glGetUniformLocation(_program, uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec3& value) const {
    glUniform3fv(glGetUniformLocation(_program, uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, const glm::vec2& value) const {
    glUniform2fv(glGetUniformLocation(_program, uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, float value) const {
    glUniform1f(glGetUniformLocation(_program, uniform), value);
}
void GlProgram::Set(const char* uniform, int value) const {
    glUniform1i(glGetUniformLocation(_program, uniform), value);
}

}  // namespace engine
