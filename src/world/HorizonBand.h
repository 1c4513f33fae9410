#pragma once
// The band of the horizon object: a ring of sea standing just inside the main camera's far clip
// plane, opaque up to its height and fading out above it. It hides where the drawn world ends:
// the sea and the land beyond it are cut by the far clip plane, and from the camera's height they
// would show above the band's top unless it stands high enough, so the band grows with that
// height. It sits below the horizon object, which the game camera keeps under itself; its mesh
// is a ring of radius 1 and height 1, scaled here.

#include "platform/engine/GameObject.h"

namespace aero {

class HorizonBand : public Component {
    AERO_COMPONENT(HorizonBand)
public:
    float farClipShare = 0.95f;  // radius of the band as a share of the far clip distance
    float minHeight = 20.0f;     // height of the band above the sea, at the least
    float radius = 0.0f;         // the radius in effect
    float height = 0.0f;         // the height in effect

    void fields(FieldVisitor& v) override;
    void lateUpdate() override;

    // The height that hides everything beyond the band up to the far clip plane, seen from
    // `cameraHeight` above the sea (the world's bend only hides more).
    float heightFor(float cameraHeight) const;
};

}  // namespace aero
