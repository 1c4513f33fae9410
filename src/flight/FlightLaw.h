#pragma once
// The flight law: how an aircraft flies, as two pure functions over plain values. `frame` turns a
// frame's pilot input into pitch, turn rate, bank, heading and the drawn attitude; `step` turns one
// physics step's throttle into the speed and the velocity the body is to take. Neither touches a
// scene: the Aircraft component fills the inputs from the tilt, the throttle and its transforms,
// calls them, and applies what they return to its rigid body, its transforms, the HUD and the
// camera. They are two because the engine runs them at two rhythms: physics steps of a fixed
// length, as many as a frame holds (none in a short frame), and then the frame.
//
// Units: degrees, world units per second, seconds. verticalAngle is positive nose down,
// horizontalSpeed and rollAngle positive to the right. The amounts "per frame" of the rules are per
// target frame (1/120 s of game time): over a frame of dt they are applied dt x 120 times.

#include <optional>

#include "platform/engine/Fields.h"

namespace aero {

// Authored with each aircraft; the law only reads them.
struct FlightTuning {
    float turnSpeedAirAngleMax = 7.0f;            // full-tilt turn rate in the air, degrees a target frame
    float horizontalAngleAirPerSecond = 3.0f;     // how fast that turn rate may change, a second
    float turnSpeedGroundAngleMax = 1.0f;         // full-tilt turn rate on the ground
    float horizontalAngleGroundPerSecond = 1.0f;  // its change a second, scaled by speed / topGroundSpeed
    float turnRollAngleAirMax = 50.0f;            // bank at the full turn rate in the air
    float turnRollAngleGroundMax = 20.0f;         // bank at the full turn rate on the ground
    float verticalSpeed = 180.0f;                 // pitch rate, degrees a second
    float upAngleMax = 45.0f;                     // largest nose-up pitch
    float downAngleMax = 45.0f;                   // largest nose-down pitch; also where a stall points it
    float airAcceleration = 2.0f;
    float airDeceleration = 2.0f;
    float boostPower = 2.0f;          // velocity factor while boosting
    float minAirSpeed = 2.0f;         // air speed at zero throttle
    float topAirSpeed = 15.0f;        // air speed at full throttle
    float groundAccelTakeOff = 3.0f;  // seconds rolled at kTakeOffSpeed or faster before lift-off
    float groundAcceleration = 1.0f;
    float groundDeceleration = 1.0f;
    float minGroundSpeed = 0.7f;
    float topGroundSpeed = 2.0f;
    bool landingHelper = true;     // below 50 units the pitch moves less and more slowly
    float barrelRollValue = 0.0f;  // extra bank drawn on the bank transform
    float backFlipValue = 0.0f;    // extra pitch drawn on the pitch transform
};

// What the law carries from one call to the next. The component writes some of it too: contacts
// set onGround, recoverTime and groundTimer, the ground ray groundHeight, boosts boosterOn.
struct FlightState {
    float speed = 0.0f;              // along the nose
    float speedMultiplier = 1.0f;    // scales the throttle's share of the air speed
    float verticalAngle = 0.0f;      // drawn pitch, positive nose down
    float horizontalSpeed = 0.0f;    // turn rate, degrees of heading a target frame, positive right
    float rollAngle = 0.0f;          // bank, positive right wing down
    float groundHeight = 0.0f;       // wheels above whatever the ground ray hit last
    float recoverTime = 0.0f;        // while positive, speed control and levelling are suspended
    float stallTimer = 0.0f;         // while positive the aircraft stalls; runs on below 0
    float groundTakeOff = 0.0f;      // seconds rolled continuously at kTakeOffSpeed or faster
    float groundTimer = 0.0f;        // grace time before a wheel-borne aircraft counts as airborne
    float controlAlter = 0.0f;       // 0 to 1 ramp fading the pilot input in
    float inputY = 0.0f;             // smoothed pitch input
    float boosterBoostTimer = 0.0f;  // seconds of boost left
    bool onGround = false;
    bool boosterOn = false;
    bool almostOutBound = false;             // within 500 units of an edge of the flying area
    Vec3 rotationEuler{0.0f};                // the body's rotation as Euler degrees; y is the heading
    Quat groundRot{1.0f, 0.0f, 0.0f, 0.0f};  // the bank transform's rest attitude on the ground
};

// The ceiling (world y) and the flying area on the ground plane.
struct FlightArea {
    float maxHeight = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

struct CameraShake {
    float magnitude = 0.0f, duration = 0.0f;
};

struct FlightFrameInput {
    float pitchTarget = 0.0f;    // P in [-1, 1], positive nose down
    float turnTilt = 0.0f;       // T, positive turns right
    bool pilotInControl = true;  // false: the input is ignored (and the fade-in holds)
    Vec3 position{0.0f};         // the aircraft's world position
    FlightArea area;
    Quat modelRotation{1.0f, 0.0f, 0.0f, 0.0f};     // the pitch transform's local rotation now
    Quat subModelRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the bank transform's local rotation now
};

struct FlightFrameEvents {
    Quat modelRotation{1.0f, 0.0f, 0.0f, 0.0f};     // the pitch transform's new local rotation
    Quat subModelRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the bank transform's new local rotation
    std::optional<CameraShake> shake;               // near the ceiling
    bool outOfArea = false;                         // on or past an edge: the aircraft is destroyed
};

struct FlightStepInput {
    float throttle = 0.0f;        // 0 to 1
    Vec3 nose{0.0f, 0.0f, 1.0f};  // world forward of the pitch transform
    Vec3 bodyVelocity{0.0f};
    Vec3 bodyAngularVelocity{0.0f};
    bool engineFailed = false;
};

// What one physics step asks of the body and of the game. A value left empty is left alone.
struct FlightStepEvents {
    bool liftOff = false;  // switch gravity off: the wheels have left the ground
    std::optional<Vec3> velocity;
    std::optional<Vec3> angularVelocity;
    std::optional<Vec3> force;
    std::optional<bool> stallWarning;  // the HUD's stall warning, shown or hidden
    std::optional<CameraShake> shake;  // while stalling
    bool battle = false;               // the failed engine keeps the battle music on
    bool boosted = false;              // this step was boosted
};

struct FlightLaw {
    static constexpr float kDeadZone = 0.025f;           // of the turn tilt and the smoothed pitch input
    static constexpr float kStallDuration = 6.2831855f;  // seconds of a ceiling stall (2 pi)
    static constexpr float kTakeOffSpeed = 25.0f;        // rolling speed that counts toward lift-off
    static constexpr float kLandingHelperHeight = 50.0f;
    static constexpr float kWarningDistance = 500.0f;  // from an edge of the flying area

    // One frame of dt game seconds, in this order:
    //  - the pitch input is smoothed toward P, then faded in by controlAlter, which climbs to 1
    //    in a second; without the pilot in control the input is 0;
    //  - a turn input against the running turn cuts it to a tenth each target frame, and one within
    //    kDeadZone (inclusive) counts as none: at a turn rate of 1, T = -0.5 over a frame of 1/50
    //    leaves 0.1^2.4 before the rate moves toward -0.5 x turnSpeedAirAngleMax;
    //  - boost: boosterOn is true exactly while boosterBoostTimer, counting down, is above 0;
    //  - pitch: an input above kDeadZone pushes verticalAngle toward input x downAngleMax at
    //    verticalSpeed, below -kDeadZone pulls it toward input x upAngleMax (not while stalling);
    //    below 50 units with the landing helper 0.4 of the angle at 0.3 of the rate (input 0.5,
    //    downAngleMax 35, verticalSpeed 60, 1/50 s: 1.2 degrees, 0.36 near the ground). On the
    //    ground a push levels the nose and clears the input, and a pull holds it level until the
    //    take-off roll is done; after it, the nose rises at 10 a second;
    //  - turn rate toward T x the full rate, in the air at horizontalAngleAirPerSecond, on the
    //    ground only from half of topGroundSpeed on, at speed x horizontalAngleGroundPerSecond /
    //    topGroundSpeed;
    //  - a stall points the nose down at 90 a second and spins the aircraft; reaching the ceiling
    //    starts one of kStallDuration, and 50 below it the camera shakes (0.3 for 0.1 s);
    //  - unless recovering, the body's pitch and roll level by a tenth each target frame;
    //  - the heading turns by the turn rate each target frame, times |verticalAngle - 90| / 90 kept
    //    in [0.01, 1]: a 45-degree dive turns at half the rate, a vertical one at 1 %, a climb at
    //    the full rate;
    //  - the bank follows the turn rate (in the air by 3 dt of the gap; on the ground the turn
    //    rate's share of turnRollAngleGroundMax once at topGroundSpeed, fading by 0.9 a target
    //    frame below it, and level with the nose down);
    //  - the drawn pitch blends toward verticalAngle + backFlipValue by 10 dt, the drawn bank toward
    //    barrelRollValue - rollAngle by dt (on the ground toward groundRot by 3 dt);
    //  - on or past an edge of the area the aircraft is out; within kWarningDistance of one,
    //    almostOutBound.
    static FlightFrameEvents frame(FlightState& s, const FlightFrameInput& in, const FlightTuning& t,
                                   float dt);

    // One physics step of h game seconds, in this order:
    //  - lift-off, once the ground grace time has run out after a complete take-off roll;
    //  - unless recovering from a contact: the target speed S and an extra velocity E, the speed
    //    moved toward S, and the velocity V = E + nose x speed.
    //    On the ground S is 0 up to a throttle of 0.3, topGroundSpeed from 0.8 on, and
    //    minGroundSpeed + v (topGroundSpeed - minGroundSpeed) between (2 to 30: 0.5 gives 16); a
    //    raised nose after the take-off roll adds E = (0, 1, 0); above topGroundSpeed the roll bleeds
    //    off by 1 % of the gap a step (40 with the throttle closed: 39.6).
    //    In the air S = minAirSpeed + (topAirSpeed - minAirSpeed) v speedMultiplier, times
    //    k = 1 + verticalAngle / 200, twice in a dive, which also adds E = (0, -verticalAngle / 90, 0):
    //    12 to 60 at full throttle gives 60 x 1.225^2 and E.y = -0.5 at 45 nose down, 60 x 0.775
    //    at 45 nose up;
    //  - in the air a failed engine sinks at 20 or faster (and keeps the battle music on); a stall
    //    shakes the camera (1 for 0.1 s), takes a tenth of the speed each step and sinks by 10;
    //  - a boost multiplies V by boostPower and pulls the speed toward topAirSpeed by 6 h of the gap;
    //  - the angular velocity decays by 5 h. Below a speed (plus |E|) of 1 the velocity is not
    //    written: on the ground the body keeps only its vertical velocity and stops turning, in the
    //    air E is a force.
    static FlightStepEvents step(FlightState& s, const FlightStepInput& in, const FlightTuning& t, float h);
};

}  // namespace aero
