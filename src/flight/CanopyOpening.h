#pragma once
// The parachute canopy unfolding: each time its object is shown, it grows from a narrow bundle to
// its full size over `openTime` seconds, wide last.

#include "platform/engine/GameObject.h"

namespace aero {

class CanopyOpening : public Component {
    AERO_COMPONENT(CanopyOpening)
public:
    static constexpr float kBundleWidth = 0.1f;   // of the full width, when it starts to open
    static constexpr float kBundleHeight = 0.5f;  // of the full height

    float openTime = 0.8f;  // seconds from the bundle to the open canopy
    float opened = 0.0f;    // 0 the bundle, 1 open

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void update() override;

    // The canopy's local scale at an opening fraction.
    static Vec3 scaleAt(float opened);
};

}  // namespace aero
