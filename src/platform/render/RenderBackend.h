#pragma once
// What the render system hands to whatever draws: per camera, its view and the
// lists of visible meshes. The GL backend draws them; the null backend of
// headless runs only counts them.

#include <cstdint>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/render/Camera.h"

namespace aero {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float distance = 0.0f;  // from the camera, for back-to-front sorting
    int sortingOrder = 0;
};

// One camera's pass, with the lighting in effect.
struct CameraView {
    Vec4 pixelRect{0.0f};  // x, y, width, height
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor{0.0f};
    bool orthographic = false;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 worldToView{1.0f};  // engine convention: x right, y up, z forward
    glm::mat4 viewToClip{1.0f};   // the z mirror and the projection

    // World effects; off for orthographic (interface) cameras.
    Vec3 bend{0.0f};  // the curved world's drop per squared unit across (x) and ahead (z); y unused
    bool fog = false;
    Color fogColor{0.0f};
    float fogStart = 0.0f, fogEnd = 1.0f;

    bool hasLight = false;
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  // where the light travels
    Color lightColor{0.0f};                  // intensity applied
    Color ambient{0.0f};
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for a backend that draws nothing: the render system then skips
    // building dynamic geometry (particles, trails, lines).
    virtual bool drawsGeometry() const = 0;
    virtual void beginFrame(int width, int height) = 0;
    // Opaque items in any order; transparent items already sorted back to front.
    virtual void drawCamera(const CameraView& view, const std::vector<DrawItem>& opaque,
                            const std::vector<DrawItem>& transparent) = 0;
    virtual void endFrame() {}
    // The finished frame, RGB, rows from the top; false if there is none.
    virtual bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) {
        (void)width, (void)height, (void)rgb;
        return false;
    }
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

// Headless runs: the same scene, nothing drawn.
class NullBackend final : public RenderBackend {
public:
    bool drawsGeometry() const override { return false; }
    void beginFrame(int, int) override { stats_ = {}; }
    void drawCamera(const CameraView&, const std::vector<DrawItem>&, const std::vector<DrawItem>&) override {}
};

}  // namespace aero
