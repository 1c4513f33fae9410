#pragma once
// Drives a wing-tip or smoke trail from the aircraft's speed: no trail below minLimit of the top
// air speed, full strength at topAirSpeed x boostPower above that; the strength changes by at
// most 1 per second.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;
class TrailRenderer;

class TrailHandler : public Component {
    AERO_COMPONENT(TrailHandler)
public:
    static constexpr float kTimeAtFull = 0.2f;   // trail length in seconds at full strength
    static constexpr float kWidthAtFull = 0.3f;  // end width at full strength

    Ref<Aircraft> aircraft;
    float minLimit = 0.6f;  // part of topAirSpeed below which the trail fades away
    Ref<TrailRenderer> trail;
    float minLimitValue = 0.0f;  // topAirSpeed x minLimit
    float maxLimitValue = 0.0f;  // topAirSpeed x boostPower
    float value = 0.0f;          // current strength, 0 to 1

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
};

}  // namespace aero
