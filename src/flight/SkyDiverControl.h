#pragma once
// The controller of the sky-diver, the person who jumps out of the airplane, falls, opens a
// parachute and lands. This holds its fields; it is handed to the player by the base init. The jump
// view, the dive, the canopy and the landing come with the autopilot and sky-diver work.

#include "flight/AircraftControl.h"
#include "platform/engine/GameObject.h"

namespace aero {

class SkyDiverControl : public AircraftControl {
    AERO_COMPONENT(SkyDiverControl)
public:
    float sway = 0.0f;                      // phase of the view's rocking
    float lookAtAircraftTimer = 0.0f;       // seconds the view keeps turning toward its first target
    float lookFront = 0.0f;                 // seconds left of the view's blend back to straight ahead
    bool isParachute = false;               // the parachute is open
    Ref<Transform> lookTarget;              // what the view looks at right after the jump
    Ref<Transform> parachuteLook;           // the point on the canopy the view looks up at
    Ref<GameObject> parachute;              // the canopy
    Quat initLook{1.0f, 0.0f, 0.0f, 0.0f};  // the look rotation the view blends from
    float boostUp = 0.0f;                   // vertical velocity imposed under the canopy

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
