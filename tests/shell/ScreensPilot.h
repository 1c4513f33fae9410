#pragma once
// A pilot for the development mission who flies only by the device's tilt and the HUD throttle.

#include <algorithm>
#include <cmath>

#include "flight/Aircraft.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "shell/GameTargets.h"

namespace aero::test {

// Flies the development mission by tilt and throttle alone: a take-off roll, a climb toward the
// checkpoint, a loop round to the west end of the cross strip, and a descent along it.
class Pilot {
public:
    Pilot(ScriptedInput& input, GameTargets& targets) : input_(input), targets_(targets) {}

    // One frame's inputs for the aircraft as it is now.
    void fly(const Aircraft& a, bool checkpointPassed) {
        const Vec3 p = a.transform().position();
        if (!checkpointPassed) {
            steer(a, {0.0f, 2600.0f}, 200.0f);
        } else if (phase_ == 0) {
            // Round to the west, then onto the strip's line heading east.
            steer(a, {-900.0f, 1300.0f}, 200.0f);
            if (p.x < -700.0f) phase_ = 1;
        } else if (phase_ == 1) {
            steer(a, {-600.0f, 600.0f}, 150.0f);
            if (std::abs(p.z - 600.0f) < 120.0f && p.x > -700.0f) phase_ = 2;
        } else {
            // The approach: a point ahead on the strip's line, down a gentle slope to its start.
            const float ahead = std::max(p.x + 250.0f, 1250.0f);
            const float slope = std::clamp((1200.0f - p.x) * 0.035f, 0.0f, 150.0f);
            steer(a, {ahead, 600.0f}, slope);
            if (a.onGround) {
                // Down: the engine off, the stick level, rolling out to a stop.
                throttle(0.0f);
                tilt(0.0f, 0.0f);
            } else if (p.x > 1250.0f) {
                // Over the strip: the engine off and the nose gently down until the wheels touch.
                throttle(0.0f);
                tilt(std::clamp(math::wrap180(90.0f - a.rotationEuler.y) * 0.02f, -0.3f, 0.3f), -0.3f);
            } else {
                throttle(p.x > 1000.0f ? 0.35f : 0.6f);
            }
        }
    }
    int phase() const { return phase_; }

    void throttle(float v) {
        if (v == throttle_) return;
        throttle_ = v;
        targets_.throttle(v);
    }
    void tilt(float x, float pull) { input_.setTilt(Input::kRestingTilt + Vec3(x, -pull, 0.0f)); }

private:
    void steer(const Aircraft& a, Vec2 to, float height) {
        const Vec3 p = a.transform().position();
        const float want = glm::degrees(std::atan2(to.x - p.x, to.y - p.z));
        const float error = math::wrap180(want - a.rotationEuler.y);
        const float climb = (height - p.y) * 0.01f - a.rBody->velocity().y * 0.03f;
        tilt(std::clamp(error * 0.02f, -0.5f, 0.5f), std::clamp(climb, -0.25f, 0.3f));
    }

    ScriptedInput& input_;
    GameTargets& targets_;
    int phase_ = 0;
    float throttle_ = -1.0f;
};

}  // namespace aero::test
