#pragma once
// The sky controller on the object that carries the scene's directional light. This holds the time
// of day, its speed and the sun and moon discs that a flight shows; the day-night cycle, the
// palettes and the sky dome come with the sky work.

#include "platform/engine/GameObject.h"

namespace aero {

class SunHandler : public Component {
    AERO_COMPONENT(SunHandler)
public:
    float timeOfTheDay = 0.0f;  // 0..1; 0 and 1 are the same moment
    float timeStep = 0.0f;      // day fractions per second; 0 stops the clock
    Ref<Transform> sun, moon, flare;

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
