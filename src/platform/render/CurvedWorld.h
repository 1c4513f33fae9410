#pragma once
// The curved-world controller. While one is enabled, perspective cameras draw
// the world bent like the surface of a small planet: each vertex, taken
// relative to the camera in the camera's own axes (x right, y up, z forward),
// is drawn lower along the camera's y by
//     (bendSize.x * x² + bendSize.z * z²) * kBendUnit,
// so with negative bend sizes the ground falls away toward the horizon, ahead
// along z and to the sides along x. (A bend size of -0.06 drops a point 10 km
// ahead by 600.) The y size is kept for whoever reads it; nothing bends by it.
// The same formula runs on the CPU in bentPosition(), so the HUD can put a
// marker exactly where a thing is drawn. The controller's fog (linear, by
// distance from the camera) replaces RenderSettings' fog for world cameras
// while it is enabled.

#include "platform/engine/Component.h"

namespace aero {

class Camera;

class CurvedWorld : public Component {
    AERO_COMPONENT(CurvedWorld)
public:
    CurvedWorld() = default;
    CurvedWorld(const CurvedWorld& o)
        : Component(o),
          bendSize(o.bendSize),
          disable(o.disable),
          fogStart(o.fogStart),
          fogEnd(o.fogEnd),
          fogColor(o.fogColor) {}
    ~CurvedWorld() override;

    static constexpr float kBendUnit = 1e-4f;  // the drop per squared unit of a bend size of 1

    Vec3 bendSize{0.0f};   // the bend along the camera's x and z (see above)
    bool disable = false;  // draw the world straight (fog stays)
    float fogStart = 0.0f;
    float fogEnd = 0.0f;  // no fog while fogEnd <= fogStart
    Color fogColor{0.7f, 0.8f, 0.9f, 1.0f};

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The enabled controller (the last one enabled); null when there is none.
    static CurvedWorld* active();
    // The bend in effect: zero when there is no controller or it is disabled.
    static Vec3 currentBend();

    // Where a world point is drawn by `camera` (default: the main camera).
    // Identity for orthographic cameras, without a camera, and without bend.
    static Vec3 bentPosition(const Vec3& worldPoint);
    static Vec3 bentPosition(const Vec3& worldPoint, const Camera& camera);
    // The formula itself.
    static Vec3 bend(const Vec3& worldPoint, const Vec3& cameraPosition, const Quat& cameraRotation,
                     const Vec3& bendSize);

private:
    void unregister();
    bool registered_ = false;
};

}  // namespace aero
