#pragma once
// The test pilot of the script step {"pilot": s}: a program that flies the running mission through
// the player's own inputs only (the accelerometer reading, the HUD throttle slider and the HUD
// buttons). Each frame it reads the mission's current objective (the current checkpoint, the next
// stop, the landing area with its runway direction, the race's next ring; the nearest target a
// combat mission still counts, the leader to catch, the countdown to survive) and the aircraft's
// instruments, and sets
// the inputs for that frame: the take-off run, the climb over the terrain ahead, the approach lined
// up with the runway, the descent, the gear, the touchdown, the throttle off and the stop; the turn
// onto a target, the fire button held while the weapon locks it (or its ground marker covers it,
// or the drop button shows), the weave while only staying alive is asked. It never moves the
// aircraft or calls the mission. It is a test tool, not part of the game.

#include <string>
#include <vector>

#include "CloseFlightPilot.h"
#include "missions/CubePickUp.h"
#include "platform/engine/Fields.h"

namespace aero {
class Aircraft;
class CubePickUp;
class FireTarget;
class LandingArea;
class MissionObject;
class ScriptedInput;
class ScriptTargets;
class Weapon;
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
    // Where to go now: a point to pass through, or a landing area to stop on; in a fight, the
    // target to bring down, or no place at all while only staying alive counts.
    struct Objective {
        const LandingArea* area = nullptr;   // land here
        Vec3 point{0.0f};                    // else fly through here
        const FireTarget* target = nullptr;  // the target at `point`, to fire at
        bool weave = false;                  // no place to go: keep flying, turning
    };
    // The attitude and power wanted this frame.
    struct Command {
        float heading = 0.0f;   // degrees, the aircraft's rotation about y
        float climb = 0.0f;     // flight path angle, degrees, positive up
        float throttle = 1.0f;  // 0..1
        bool onGround = false;  // steer along the ground: no pitch input
        bool fine = false;      // aiming: a heading error inside the turn's dead zone still turns
    };
    // A runway as the pilot sees it: the aim point of the touchdown, the landing direction.
    struct Approach {
        Vec3 aim{0.0f};
        Vec3 dir{0.0f, 0.0f, 1.0f};
        float length = 0.0f;
    };

    Objective objective();
    // The objective of a destroy, survive or follow mission; false for other missions. The target
    // chosen stays the one flown at until it is down.
    bool fightObjective(const MissionObject& m, const Vec3& from, Objective& o);
    // The objective of a free flight (FreeFlightPilot.cpp): a blimp on the way, an airport that
    // offers work, the wait for the job panel and the tap on an offer; then the job itself. In
    // any other free mode (the stunt mode), keep flying. False for other missions.
    bool freeObjective(MissionObject& m, Objective& o);
    // A free flight's job has been flown and paid: the free flight runs again.
    bool freeJobPaid() const;
    // A bombing run at a ground target: out to the run's start, back toward the target at the
    // dive's height, the dive with the nose (and the ground marker) on it, the pull-out.
    Command bombRun(const Aircraft& a, const Vec3& target);
    // The dive itself: the nose on the target, then the ground marker steered onto it.
    Command dive(const Aircraft& a, const Vec3& target) const;
    // Where a bomb is aimed at a target: the middle of its shape.
    static Vec3 aimPoint(const FireTarget& t);
    // Whether the weapon's ground marker lies on the target, so that a bomb thrown now hits it.
    static bool markerOn(const Weapon& w, const FireTarget& t);
    // A gun run at a target on the ground: toward it, and when it is passed out far enough to
    // turn back onto it with room to aim.
    Command gunRun(const Aircraft& a, const Vec3& target);
    Command weave(const Aircraft& a) const;
    // Holds the fire button down while the weapon has the target (or any fighter, when none is
    // counted) in its sights, and lets it go otherwise.
    void useWeapon(const Aircraft& a, const Objective& o);
    void press(bool down);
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
    bool onFinal_ = false;                // lined up on the approach
    float gearWait_ = 0.0f;               // seconds before the gear button is tried again
    bool firing_ = false;                 // the fire button is held down
    const FireTarget* chosen_ = nullptr;  // the target flown at (compared only, never read)
    bool diving_ = false;                 // in the dive of a bombing run
    bool runOut_ = false;                 // flying out to the start of a bombing run
    CloseFlightPilot close_;              // formation flying and refuelling

    // The free flight (FreeFlightPilot.cpp).
    struct FreeFlight {
        Ref<CubePickUp> blimp;                      // the blimp on the way
        bool blimpChosen = false;
        float blimpTime = 0.0f;                      // seconds spent going for it
        const LandingArea* airport = nullptr;        // the airport flown to for a job
        std::vector<const LandingArea*> refused;     // airports whose offers did not fit
        float tapWait = 0.0f;                        // seconds before the next tap
        bool jobStarted = false;
        bool jobPaid = false;
    } free_;
};

}  // namespace aero::app
