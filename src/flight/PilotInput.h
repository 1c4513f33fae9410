#pragma once
// The device's tilt read as the pilot's input: the turn tilt and the pitch target that the flight
// model consumes every frame.

namespace aero {

struct PilotInput {
    // The accelerometer's sideways reading as it comes (positive turns right).
    static float turnTilt();
    // Pitch target in [-1, 1], positive nose down, measured from the saved neutral tilt.
    static float pitchTarget();
    // With y the accelerometer's y reading, c the neutral tilt and the inversion sign: the posture
    // held at c gives 0 and tilting by 1 - |c| from it gives full deflection.
    static float pitchTarget(float y, float c, float invert);
};

}  // namespace aero
