#pragma once
// The test pilot of the script step {"pilot": s}: a program that flies the running mission through
// the player's own inputs only (the accelerometer reading, the HUD throttle slider and the HUD
// buttons). Each frame it reads the mission's current objective (the current checkpoint, the next
// stop, the landing area with its runway direction) and the aircraft's instruments, and sets the
// inputs for that frame: the take-off run, the climb over the terrain ahead, the approach lined up
// with the runway, the descent, the gear, the touchdown, the throttle off and the stop. It never
// moves the aircraft or calls the mission. It is a test tool, not part of the game.

#include <string>

#include "platform/engine/Fields.h"

namespace aero {
class Aircraft;
class LandingArea;
class ScriptedInput;
class ScriptTargets;
}  // namespace aero

namespace aero::app {

class TestPilot {
public:
    enum class Outcome { Flying, Completed, Failed };

    TestPilot(ScriptedInput& input, ScriptTargets& targets);

    // Sets this frame's inputs. Returns Completed or Failed once the mission has ended. Throws
    // ScriptError (without the step prefix) when the running mission is one it cannot fly.
    Outcome fly();

private:
    // Where to go now: a point to pass through, or a landing area to stop on.
    struct Objective {
        const LandingArea* area = nullptr;  // land here
        Vec3 point{0.0f};                   // else fly through here
    };
    // The attitude and power wanted this frame.
    struct Command {
        float heading = 0.0f;   // degrees, the aircraft's rotation about y
        float climb = 0.0f;     // flight path angle, degrees, positive up
        float throttle = 1.0f;  // 0..1
        bool onGround = false;  // steer along the ground: no pitch input
    };
    // A runway as the pilot sees it: the aim point of the touchdown, the landing direction.
    struct Approach {
        Vec3 aim{0.0f};
        Vec3 dir{0.0f, 0.0f, 1.0f};
        float length = 0.0f;
    };

    Objective objective() const;
    Command toPoint(const Aircraft& a, const Vec3& p) const;
    Command toRunway(const Aircraft& a, const LandingArea& area);
    // On the ground: the take-off run, or with `stop` the throttle off until the aircraft stands.
    Command onRunway(const Aircraft& a, bool stop) const;
    // With a failed engine: `wanted` if the glide reaches it, otherwise the nearest landing area.
    const LandingArea* engineOutArea(const Aircraft& a, const LandingArea* wanted) const;
    // The landing direction of `area` with the terrain clear under its glide path, the one best
    // placed for the aircraft at `from` among such.
    Approach chooseApproach(const LandingArea& area, const Vec3& from) const;
    // The lowest safe height along the ground from `from` toward `to` for `distance` units.
    float safeHeight(const Vec3& from, const Vec3& to, float distance) const;
    float groundAt(float x, float z) const;
    void apply(const Aircraft& a, const Command& c);
    void setThrottle(float v);
    void lowerGear(const Aircraft& a);

    ScriptedInput& input_;
    ScriptTargets& targets_;
    float throttle_ = -1.0f;                // the last value put on the slider
    const LandingArea* planned_ = nullptr;  // the area `approach_` belongs to
    Approach approach_;
    bool onFinal_ = false;   // lined up on the approach
    float gearWait_ = 0.0f;  // seconds before the gear button is tried again
};

}  // namespace aero::app
