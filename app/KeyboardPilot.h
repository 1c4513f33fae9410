#pragma once
// The keyboard pilot of the script step {"keyboardPilot": s}: a second test tool beside the test
// pilot, flying the running mission the way a person at a desktop keyboard does. It presses and
// releases the arrow keys only (through the scripted input's key path, the same tilt rule as the
// window's), drags the HUD throttle slider, taps the gear button; nothing else. It reacts 0.25 s
// late: every decision is taken on what it saw a quarter of a second before. And it sees only what
// the HUD shows: the objective marker's place on the screen (or the edge arrow), the distance and
// the height cue beside it, the runway direction on the approach, the speedometer, the altimeter,
// the gear button's picture and the radio message. Its own keys it knows, as a hand does: it keeps
// a copy of the tilt rule fed with its own presses to know how far it has tilted the device.
// It flies landing missions (the checkpoints, the landing, the tours), races (the rings, seen ahead)
// and formation flying (into the slot's box and held there, the power set by how fast the marker's
// distance falls), and stops with a message on any other kind. It is a test tool, not part of the game.

#include <deque>
#include <string>

#include "TestPilot.h"
#include "platform/engine/Fields.h"
#include "platform/input/KeyTilt.h"

namespace aero {
class Camera;
class ScriptedInput;
class ScriptTargets;
}  // namespace aero

namespace aero::app {

// What the HUD's objective marker shows.
struct HudCue {
    glm::vec2 screen{0.0f};   // the marker's place, pixels from the bottom left, held inside the edge
    bool onScreen = false;    // in front of the camera and inside the screen; else an edge arrow
    float distance = 0.0f;    // to the target
    float above = 0.0f;       // the target's height minus the aircraft's
    bool runway = false;      // the target is a runway's touchdown point
    float runwayTurn = 0.0f;  // the landing direction relative to the aircraft's heading, degrees, + right
};

// What the HUD's objective marker shows for `target` (the lock marker's own objectiveCue), seen
// through `camera` on a screen of `screen` pixels from an aircraft at `aircraft` heading `heading`
// degrees. A point behind the camera or off the screen is shown at the screen's edge, on its side.
// With `runwayDir` the target is a touchdown point and the cue gives the landing direction relative
// to the heading.
HudCue hudCue(const Camera& camera, const glm::vec2& screen, const Vec3& aircraft, float heading, const Vec3& target,
              const Vec3* runwayDir);

class KeyboardPilot {
public:
    using Outcome = TestPilot::Outcome;
    static constexpr float kReaction = 0.25f;  // seconds between seeing and acting

    KeyboardPilot(ScriptedInput& input, ScriptTargets& targets);
    ~KeyboardPilot();
    KeyboardPilot(const KeyboardPilot&) = delete;
    KeyboardPilot& operator=(const KeyboardPilot&) = delete;

    // Looks at the HUD and works the keys for this frame. Returns Completed or Failed once the
    // mission has ended. Throws ScriptError (without the step prefix) on a mission it cannot fly.
    Outcome fly();

private:
    // One look at the HUD.
    struct Sight {
        double time = 0.0;  // real seconds
        HudCue cue;
        int target = 0;      // which objective the marker shows (changes when one is reached)
        float speed = 0.0f;  // the speedometer
        int alt = 0;         // the altimeter's reading
        bool gearDown = true;
        bool engineOut = false;  // the radio said so
        bool slot = false;       // the marker shows a formation's slot, to fly into and hold
    };
    // Where to fly, worked out from one sight: a relative bearing (degrees, + right) and the climb
    // wanted (degrees, + up), the power, and whether the wheels are rolling.
    struct Plan {
        float bearing = 0.0f;
        float climb = 0.0f;
        float throttle = 1.0f;
        bool ground = false;  // rolling: the take-off or the stop
        bool rotate = false;  // rolling fast enough: pull to lift off
        bool stop = false;    // rolling on the destination: power off, keys off
    };

    Sight look() const;
    // The aircraft's climb between two sights, units a second, read off the height cue (the
    // target's height above the aircraft shrinks while it climbs); 0 across a change of target.
    static float climbRateOf(const Sight& s, const Sight& before);
    Plan plan(const Sight& now, const Sight& before);
    void steer(const Plan& p, const Sight& now, const Sight& before);
    void hold(TiltKey key, bool down);
    void setThrottle(float v);
    void tapGear();

    ScriptedInput& input_;
    ScriptTargets& targets_;
    std::deque<Sight> seen_;
    TiltControls keys_;    // what it holds
    KeyTiltState felt_;    // how far it has tilted the device, as it feels it
    double lastStep_ = -1.0;
    float throttle_ = -1.0f;
    double gearWait_ = 0.0;
    bool onFinal_ = false;
    int planned_ = -1;  // the objective the approach belongs to
    double tapUntil_ = 0.0;      // a tap of the turn key lets go then
    double lastRelease_ = -1.0;  // when the turn key was last let go
    bool climbOut_ = false;      // just off the runway, not yet high enough to turn
    bool outbound_ = false;      // flying out along the runway to come round onto the approach again
    bool extending_ = false;     // flying on after a miss, before turning back
    float turnBack_ = 0.0f;      // the way it turns while the marker is off the screen
    int landReversed_ = -1;      // the approach lands toward the marker (1), along it (0), undecided (-1)
};

}  // namespace aero::app
