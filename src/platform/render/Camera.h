#pragma once
// A camera: perspective or orthographic, looking along its transform's forward
// (+z). Cameras draw in order of depth; each draws the layers of its culling
// mask into its viewport rect. Screen points are in pixels with the origin at
// the bottom left, and z is the distance in world units in front of the camera.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EnableOrder.h"
#include "platform/math/Bounds.h"
#include "platform/render/Frustum.h"

namespace aero {

// Skybox clears to the background colour too: the sky is that colour, and the
// fog fades the horizon into it.
enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
    AERO_COMPONENT(Camera)
public:
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float orthographicSize = 5.0f;  // half the view height in world units
    float depth = 0.0f;             // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // the sky
    int cullingMask = -1;                              // one bit per layer
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};                 // viewport: x, y, width, height in 0..1

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
    }

    // The screen the cameras draw into: Input::screenSize.
    static Vec2 screenSize();
    // Viewport in pixels: x, y, width, height.
    Vec4 pixelRect() const;
    float pixelWidth() const { return pixelRect().z; }
    float pixelHeight() const { return pixelRect().w; }
    float aspect() const;

    // World to camera space in the OpenGL convention (looking down -z).
    glm::mat4 worldToCameraMatrix() const;
    // World to camera space in the engine's convention (x right, y up, z forward).
    glm::mat4 worldToViewMatrix() const;
    // Camera space (OpenGL convention) to clip space, depth -1..1.
    glm::mat4 projectionMatrix() const;
    // Engine-convention view space to clip space: the z mirror and the projection.
    glm::mat4 viewToClipMatrix() const;
    glm::mat4 worldToClipMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::fromClipMatrix(worldToClipMatrix()); }

    Vec3 worldToViewportPoint(const Vec3& p) const;  // x, y in 0..1 across the viewport
    Vec3 worldToScreenPoint(const Vec3& p) const;    // pixels
    Vec3 viewportToWorldPoint(const Vec3& p) const;  // z = distance in front of the camera
    Vec3 screenToWorldPoint(const Vec3& p) const;
    Vec3 screenToViewportPoint(const Vec3& p) const;
    Vec3 viewportToScreenPoint(const Vec3& p) const;
    // From the near plane through the screen point.
    Ray screenPointToRay(const Vec3& p) const;
    Ray viewportPointToRay(const Vec3& p) const;

private:
    void unregister();
    Fresh<ListSlot> slot_;
};

}  // namespace aero
