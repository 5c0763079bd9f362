#pragma once

#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// One linked GL shader program. Needs a current GL context for its whole life.
class GlProgram {
public:
    // Compiles both stages behind the header of the current context's profile (desktop or ES) and links
    // them; on failure the program is empty and `error` holds the driver's log.
    GlProgram(std::string_view name, const char* vertex, const char* fragment, std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Ok() const { return _program != 0; }
    void Use() const;
    void Set(const char* uniform, const glm::mat4& value) const;
    void Set(const char* uniform, const glm::vec3& value) const;
    void Set(const char* uniform, const glm::vec2& value) const;
    void Set(const char* uniform, float value) const;
    void Set(const char* uniform, int value) const;

private:
    unsigned _program = 0;
};

}  // namespace engine
