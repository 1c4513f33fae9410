#pragma once
// The GL backend's shader programs, one per variant of what a surface needs: lit or unlit (by its
// face normals or by the mesh's own), fogged or not, textured or not, in vertex colours or not,
// bent by the curved world or straight. Each program is compiled on first use and does only its
// own work: an interface quad pays for no light and no fog, the terrain for no texture. Create,
// use and destroy with the context current.

#include <array>
#include <cstdint>
#include <string>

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

// The GLSL source of one stage of a variant.
std::string vertexSource(unsigned variant);
std::string fragmentSource(unsigned variant);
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
    GlPrograms() = default;
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    // The program of a variant (a set of shader::Feature bits), compiled on first use. Throws
    // std::runtime_error naming the variant when it does not compile.
    GlProgram& get(unsigned variant);

private:
    std::array<GlProgram, shader::kVariants> programs_{};
};

}  // namespace aero
