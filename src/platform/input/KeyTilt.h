#pragma once
// How the desktop's controls tilt the emulated phone: the held arrow keys, the gamepad stick and
// (when asked) the mouse pointer become the accelerometer reading that a phone held the same way
// would give. One rule for the window and for scripts: SdlInput and ScriptedInput both step it.
//
// The rule, one step of dt seconds:
//   target    each axis asks for a deflection a in [-1, 1]: the keys give full deflection (left -1,
//             right +1; up +1 tilts the top edge away, a push; down -1, a pull), the stick and the
//             pointer add theirs proportionally, the sum is limited to [-1, 1]. The target reading
//             is x = kSide * s * a_x, y = rest y + trim + kPitch * s * a_y, with s the sensitivity;
//             z keeps the reading's length (the device is turned, gravity does not change); |y|
//             stops at kUpright, and where x and y together would pass gravity's length x gives way.
//   easing    x and y each move toward their target by at most a rate * dt: away from level at
//             kSideRate / kPitchRate, back toward level at kSideReturn / kPitchReturn. A phone is
//             tilted, not switched. The pitch comes back slowly enough that the nose follows it
//             down to level (the flight holds the pitch it was last asked for).
//   steadying when the turn keys let go of a turn (and neither the stick nor the pointer turns),
//             the x reading swings past level to kSwing on the other side and stays kSwingTime
//             seconds there, then comes back to level: the small counter-tilt with which a hand
//             stops a turn. Without it the turn would run on after the keys are released.
//   trim      while the trim key is held, up and down move the trim (the reading at rest) by
//             kTrimRate g a second instead of tilting the device, within +-kTrimMax. A trim that
//             asks for a little pitch holds that pitch hands-off; the briefing's start captures
//             the neutral wherever the trim stands.
//
// Worked example (sensitivity 1, no trim, dt 0.1): holding Up from rest moves y from -0.55 to
// -0.45 (kPitchRate 1 g/s); releasing brings it back by 0.04 a step (kPitchReturn 0.4 g/s).
// Holding Right for a while gives x = 0.5; on release x returns at 5 g/s to -0.05, stays there for
// 0.06 s, then returns to 0.

#include <glm/glm.hpp>
#include <string_view>

namespace aero {

// What the controls hold this step.
struct TiltControls {
    bool left = false, right = false, up = false, down = false;
    bool trim = false;           // the trim key: up and down trim instead of tilting
    glm::vec2 stick{0.0f};       // -1..1 each, x to the right, y up (pushed away)
    glm::vec2 pointer{0.0f};     // the pointer's offset from the screen centre, -1..1 each, y up
};

// The keys that tilt, by the names scripts use: "Left", "Right", "Up", "Down" and "Shift" (the trim).
enum class TiltKey { Left, Right, Up, Down, Trim };
// False for a name that is none of them.
bool tiltKeyNamed(std::string_view name, TiltKey& key);
// Holds or lets go one key.
void holdTiltKey(TiltControls& c, TiltKey key, bool down);

// The player's settings of the emulation (saved with the progress; the game hands them over).
struct TiltSettings {
    static constexpr float kLeast = 0.5f, kMost = 1.5f;
    float sensitivity = 1.0f;  // scales how far the controls tilt the device, kLeast..kMost
    bool mouseFlies = false;   // the pointer's offset tilts the device
};

struct KeyTilt {
    // The phone at rest, held tilted toward the player (flat on a table, screen up, it reads (0, 0, -1)).
    static constexpr glm::vec3 kRest{0.0f, -0.55f, -0.83f};
    static constexpr float kSide = 0.5f;         // full left/right tilts x to -/+0.5
    static constexpr float kPitch = 0.3f;        // full up/down tilts y by +/-0.3 around rest
    static constexpr float kSideRate = 2.5f;     // g a second, away from level
    static constexpr float kSideReturn = 5.0f;   // g a second, back toward level
    static constexpr float kPitchRate = 1.0f;
    static constexpr float kPitchReturn = 0.4f;
    static constexpr float kSwing = 0.05f;       // the counter-tilt that stops a turn
    static constexpr float kSwingTime = 0.06f;
    static constexpr float kTrimRate = 0.02f;    // g a second
    static constexpr float kTrimMax = 0.1f;
    static constexpr float kUpright = 0.95f;     // the largest |y|: the device held all but upright
    static constexpr float kPointerDeadZone = 0.05f;  // of the half screen, around the centre
    static constexpr float kStickDeadZone = 0.15f;
};

// The emulated device between steps.
struct KeyTiltState {
    glm::vec3 reading = KeyTilt::kRest;
    float trim = 0.0f;       // g added to the resting y
    float swing = 0.0f;      // -1 / +1 while steadying toward that side, 0 otherwise
    float swingLeft = 0.0f;  // seconds to stay at the swing once there
    float keySide = 0.0f;    // the turn keys' deflection at the last step
};

// One step of the rule above.
KeyTiltState keyTilt(const KeyTiltState& s, const TiltControls& c, float dt, const TiltSettings& settings);
// The reading the controls ask for, before easing (no swing).
glm::vec3 tiltTarget(const KeyTiltState& s, const TiltControls& c, const TiltSettings& settings);
// A raw stick axis (-32768..32767) as -1..1, with the dead zone taken out.
float stickAxis(int raw);
// The pointer at `pixel` (origin bottom-left) on a screen of `size`, as an offset from its centre,
// -1..1 each, with the dead zone around the centre taken out.
glm::vec2 pointerOffset(const glm::vec2& pixel, const glm::vec2& size);

}  // namespace aero
