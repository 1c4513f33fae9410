#pragma once
// Draws with OpenGL 3.3 core (through libepoxy) into the current context:
// flat-shaded low-poly surfaces under one directional light plus ambient,
// linear fog toward the sky colour, the curved-world bend in the vertex shader,
// back-face culling, and a transparent pass. Meshes and textures are uploaded
// on first use and again whenever their version changes; copies unused for a
// while are freed. Create it, use it and destroy it with the context current.

#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace aero {

class GlBackend final : public RenderBackend {
public:
    // Throws std::runtime_error when the context cannot run the shaders.
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool drawsGeometry() const override { return true; }
    void beginFrame(int width, int height) override;
    void drawCamera(const CameraView& view, const std::vector<DrawItem>& opaque,
                    const std::vector<DrawItem>& transparent) override;
    void endFrame() override;
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) override;

    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ...".
    std::string description() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace aero
