#pragma once
// The GL backend's shader programs, one per variant of what a surface needs: lit or unlit (by its
// face normals or by the mesh's own), fogged or not, textured or not, in vertex colours or not,
// bent by the curved world or straight. Each program is compiled on first use and does only its
// own work: an interface quad pays for no light and no fog, the terrain for no texture. Create,
// use and destroy with the context current; its API (GlApi) picks the shaders' header.

#include <array>
#include <cstdint>
#include <string>

#include "platform/render/GlApi.h"

namespace aero {

namespace shader {
enum Feature : unsigned {
    kLit = 1u << 0,          // directional light plus ambient
    kFaceNormals = 1u << 1,  // with kLit: lit by each triangle's own normal (the low-poly look)
    kFog = 1u << 2,          // linear fog toward the fog colour with distance from the camera
    kTextured = 1u << 3,     // times the texture, at scrolled and scaled coordinates
    kVertexColor = 1u << 4,  // times the mesh's colours
    kBend = 1u << 5,         // the curved world's bend
};
constexpr unsigned kVariants = 1u << 6;

// What every shader source starts with: the version line and, for ES, the default precision.
// The one place either is written; the bodies are GLSL common to 330 core and ES 300 (no
// version line of their own, float literals written as such: 1.0, not 1).
std::string header(GlApi api);

// The GLSL source of one stage of a variant.
std::string vertexSource(unsigned variant, GlApi api = GlApi::Desktop);
std::string fragmentSource(unsigned variant, GlApi api = GlApi::Desktop);
}  // namespace shader

struct GlProgram {
    unsigned name = 0;
    // Uniform locations; -1 where the variant has none.
    struct {
        int model, normalMatrix, worldToView, viewToClip, bend;
        int color, texture, textureOffset, textureScale;
        int lightDirection, lightColor, ambient;
        int fogColor, fogStart, fogEnd;
        int eye;
    } u{};
    std::uint64_t pass = 0;  // the camera pass whose uniforms it holds
};

class GlPrograms {
public:
    explicit GlPrograms(GlApi api = GlApi::Desktop) : api_(api) {}
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    // The program of a variant (a set of shader::Feature bits), compiled on first use. Throws
    // std::runtime_error naming the variant when it does not compile.
    GlProgram& get(unsigned variant);

    GlApi api() const { return api_; }

private:
    GlApi api_;
    std::array<GlProgram, shader::kVariants> programs_{};
};

}  // namespace aero
