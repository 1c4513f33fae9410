#pragma once
// Draws with OpenGL 3.3 core or OpenGL ES 3.0 (through libepoxy; whichever the current context
// is) into the current context:
// flat-shaded low-poly surfaces under one directional light plus ambient,
// linear fog toward the sky colour, the curved-world bend in the vertex shader,
// back-face culling, and a transparent pass. Each surface draws with the shader
// program of its variant (GlPrograms.h); meshes lit by their face normals go to
// the GL with shared corners and one face vertex a triangle (GlMeshLayout.h).
// Meshes and textures are uploaded on first use and again whenever their version
// changes; copies unused for a while are freed, except a mesh's only copy (see
// Mesh::readable). Create it, use it and destroy it with the context current.
//
// Multisampling happens in an offscreen framebuffer resolved into the window's
// at the end of each frame, so the window itself never asks for samples: its
// count follows the GL at hand (none on a software renderer, where every sample
// costs a full fragment on the CPU; 4 on a graphics card) unless chosen.

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/GlApi.h"
#include "platform/render/RenderBackend.h"

namespace aero {

// Whether a GL_RENDERER string names a renderer that runs on the CPU (llvmpipe,
// softpipe, swrast, SwiftShader...).
bool isSoftwareRenderer(std::string_view renderer);

// The samples per pixel to draw with: `requested` (0 or 1: none) up to what the
// GL offers, or with kAutoSamples none on a software renderer and 4 otherwise.
constexpr int kAutoSamples = -1;
int chooseSamples(int requested, std::string_view renderer, int maxSamples);

class GlBackend final : public RenderBackend {
public:
    // Throws std::runtime_error when the context cannot run the shaders.
    explicit GlBackend(int samples = kAutoSamples);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool drawsGeometry() const override { return true; }
    void beginFrame(int width, int height) override;
    void drawCamera(const CameraView& view, const std::vector<DrawItem>& opaque,
                    const std::vector<DrawItem>& transparent) override;
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) override;

    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..., no multisampling".
    std::string description() const;
    // Samples per pixel of the frames drawn (0: none).
    int samples() const;
    // The API of the context it draws into.
    GlApi api() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace aero
