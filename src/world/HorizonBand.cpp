#include "world/HorizonBand.h"

#include <algorithm>

#include "platform/engine/Serialize.h"
#include "platform/render/Camera.h"

namespace aero {

AERO_REGISTER_COMPONENT(HorizonBand)

void HorizonBand::fields(FieldVisitor& v) {
    v.field("farClipShare", farClipShare);
    v.field("minHeight", minHeight);
    v.field("radius", radius);
    v.field("height", height);
}

float HorizonBand::heightFor(float cameraHeight) const {
    // A line from the camera over the band's top reaches the sea at the far clip distance when
    // the top stands (1 - share) of the camera's height above the sea; half as much again keeps
    // the cut edge well below the top.
    return std::max(minHeight, std::max(cameraHeight, 0.0f) * (1.0f - farClipShare) * 1.5f);
}

void HorizonBand::lateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    radius = farClipShare * cam->farClipPlane;
    height = heightFor(cam->transform().position().y - transform().position().y);
    transform().localScale = Vec3(radius, height, radius);
}

}  // namespace aero
