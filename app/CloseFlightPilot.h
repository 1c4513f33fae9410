#pragma once
// The test pilot's flying beside other aircraft (see TestPilot.h): the formation missions and the
// refuelling missions. It reads the mission's goal and the aircraft's instruments and asks for a
// heading, a flight-path angle and a throttle each frame, which the test pilot turns into the
// player's inputs.
//
// Formation: it chases a point ahead of the slot along the group's way, so that the aircraft comes
// onto the slot's line, and sets the power from the slot's speed and how far ahead the slot is,
// closing no faster than it can slow down again, so that it settles in the slot and stays.
// Refuelling: it flies to where its hose's end lies on the fighter's probe, a little faster than
// the fighter; once the fighter homes on the hose it flies on straight and level at the power it
// has, until the contact is complete.

#include <optional>

#include "platform/engine/Fields.h"

namespace aero {
class Aircraft;
class FormationFlyingMission;
class MissionObject;
class RefillMission;
}  // namespace aero

namespace aero::app {

struct CloseFlightCommand {
    float heading = 0.0f;   // degrees, the aircraft's rotation about y
    float climb = 0.0f;     // flight path angle, degrees, positive up
    float throttle = 1.0f;  // 0..1
};

class CloseFlightPilot {
public:
    // This frame's command when the running mission is one it flies; nothing otherwise.
    std::optional<CloseFlightCommand> fly(const Aircraft& a, const MissionObject& m);

    // The power that holds `speed` in level flight: (speed - min) / (top - min), within 0..1.
    static float throttleFor(float speed, float minSpeed, float topSpeed);
    // The speed to close a gap of `ahead` (negative: the goal is behind) at, over a goal moving at
    // `goalSpeed`: no faster than a slowing at `deceleration` can take back, at most `most`.
    static float closingSpeed(float goalSpeed, float ahead, float deceleration, float most);

private:
    CloseFlightCommand formation(const Aircraft& a, const FormationFlyingMission& m) const;
    CloseFlightCommand refill(const Aircraft& a, const RefillMission& m);

    std::optional<float> heldThrottle_;  // refuelling: the power flown while the fighter closes
    std::optional<float> heldHeading_;
};

}  // namespace aero::app
