#include "flight/FlightLaw.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "core/TargetFrameRate.h"
#include "platform/math/Math.h"

namespace aero {

namespace {

const Vec3 kRight(1.0f, 0.0f, 0.0f);
const Vec3 kForward(0.0f, 0.0f, 1.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The pitch target A and its rate R (degrees a second) chosen by the smoothed input, if any. On
// the ground a push also levels the nose and clears the input.
struct PitchTarget {
    float angle = 0.0f, rate = 0.0f;
};

std::optional<PitchTarget> pitchTarget(FlightState& s, const FlightTuning& t) {
    const bool nearGround = s.groundHeight < FlightLaw::kLandingHelperHeight && t.landingHelper;
    const float share = nearGround ? 0.4f : 1.0f;
    const float rate = t.verticalSpeed * (nearGround ? 0.3f : 1.0f);
    if (s.inputY > FlightLaw::kDeadZone) {
        if (!s.onGround) return PitchTarget{s.inputY * t.downAngleMax * share, rate};
        s.inputY = 0.0f;
        s.verticalAngle = 0.0f;
        return std::nullopt;
    }
    if (s.inputY < -FlightLaw::kDeadZone && s.stallTimer <= 0.0f) {
        if (!s.onGround) return PitchTarget{s.inputY * t.upAngleMax * share, rate};
        if (s.groundTakeOff >= t.groundAccelTakeOff)
            return PitchTarget{s.inputY * t.upAngleMax * std::min(s.speed / t.topGroundSpeed, 1.0f), 10.0f};
        s.verticalAngle = 0.0f;
    }
    return std::nullopt;
}

// The target speed S and the extra velocity E of a physics step; on the ground it also counts the
// take-off roll.
struct Target {
    float speed = 0.0f;
    Vec3 extra{0.0f};
};

Target target(FlightState& s, float v, const FlightTuning& t, float h) {
    Target out;
    if (s.onGround) {
        if (v <= 0.3f)
            out.speed = 0.0f;
        else if (v >= 0.8f)
            out.speed = t.topGroundSpeed;
        else
            out.speed = t.minGroundSpeed + v * (t.topGroundSpeed - t.minGroundSpeed);
        s.groundTakeOff = s.speed >= FlightLaw::kTakeOffSpeed ? s.groundTakeOff + h : 0.0f;
        if (s.verticalAngle < 0.0f && s.groundTakeOff >= t.groundAccelTakeOff) out.extra = kUp;
        return out;
    }
    out.speed = t.minAirSpeed + (t.topAirSpeed - t.minAirSpeed) * v * s.speedMultiplier;
    const float k = 1.0f + s.verticalAngle / 200.0f;
    if (s.verticalAngle > 0.0f) {
        out.speed *= k;
        out.extra = -kUp * (s.verticalAngle / 90.0f);
    }
    out.speed *= k;
    return out;
}

void moveSpeed(FlightState& s, float target, const FlightTuning& t, float h) {
    if (!s.onGround) {
        s.speed =
            math::moveToward(s.speed, target, h * (target > s.speed ? t.airAcceleration : t.airDeceleration));
        return;
    }
    s.boosterOn = false;
    if (target > s.speed)
        s.speed = math::moveToward(s.speed, target, h * t.groundAcceleration);
    else if (s.speed >= t.topGroundSpeed)
        s.speed += (target - s.speed) * 0.01f;
    else
        s.speed = math::moveToward(s.speed, target, h * t.groundDeceleration);
}

}  // namespace

FlightFrameEvents FlightLaw::frame(FlightState& s, const FlightFrameInput& in, const FlightTuning& t,
                                   float dt) {
    FlightFrameEvents out;

    // Pilot input. Its smoothing share and the fade-in factor are taken per target frame.
    const float P = in.pitchTarget;
    s.inputY += (P - s.inputY) * targetFrame::share(math::clamp01(2.0f * std::fabs(P - s.inputY)), dt);
    float U = 0.0f;
    if (in.pilotInControl) {
        const float c = s.controlAlter;
        s.inputY *= targetFrame::factor(c, dt);
        U = in.turnTilt * c;
        s.controlAlter = math::moveToward(s.controlAlter, 1.0f, dt);
    } else {
        s.inputY = 0.0f;
    }

    // Turn dead zone; a reversal cuts the running turn to a tenth each target frame.
    if (U > kDeadZone && s.horizontalSpeed < 0.0f) s.horizontalSpeed *= targetFrame::factor(0.1f, dt);
    if (U < -kDeadZone && s.horizontalSpeed > 0.0f) s.horizontalSpeed *= targetFrame::factor(0.1f, dt);
    if (std::fabs(U) <= kDeadZone) U = 0.0f;

    // Boost.
    s.boosterBoostTimer = math::moveToward(s.boosterBoostTimer, 0.0f, dt);
    s.boosterOn = s.boosterBoostTimer > 0.0f;

    // Pitch.
    if (const auto a = pitchTarget(s, t))
        s.verticalAngle = math::moveToward(s.verticalAngle, a->angle, a->rate * dt);

    // Turn rate.
    if (s.onGround) {
        if (s.speed >= 0.5f * t.topGroundSpeed)
            s.horizontalSpeed =
                math::moveToward(s.horizontalSpeed, U * t.turnSpeedGroundAngleMax,
                                 s.speed * dt * t.horizontalAngleGroundPerSecond / t.topGroundSpeed);
    } else {
        s.horizontalSpeed = math::moveToward(s.horizontalSpeed, U * t.turnSpeedAirAngleMax,
                                             dt * t.horizontalAngleAirPerSecond);
    }

    // Stall: nose down and a spin.
    if (s.stallTimer > 0.0f) {
        s.verticalAngle = math::moveToward(s.verticalAngle, t.downAngleMax, 90.0f * dt);
        s.rollAngle = math::angleBlend(
            s.rollAngle, s.rollAngle + dt * std::fabs(s.verticalAngle * 360.0f / t.downAngleMax), 0.2f);
    }
    s.stallTimer -= dt;

    // Ceiling.
    if (in.position.y >= in.area.maxHeight - 50.0f) out.shake = CameraShake{0.3f, 0.1f};
    if (in.position.y >= in.area.maxHeight) s.stallTimer = kStallDuration;

    // Levelling, by a tenth each target frame.
    if (s.recoverTime <= 0.0f) {
        const float level = targetFrame::share(0.1f, dt);
        s.rotationEuler.x = math::angleBlend(s.rotationEuler.x, 0.0f, level);
        s.rotationEuler.z = math::angleBlend(s.rotationEuler.z, 0.0f, level);
    } else {
        s.recoverTime -= dt;
    }

    // Heading: the turn rate once each target frame; a steep dive turns more slowly.
    s.rotationEuler.y += s.horizontalSpeed *
                         math::clamp(std::fabs(s.verticalAngle - 90.0f) / 90.0f, 0.01f, 1.0f) *
                         targetFrame::count(dt);

    // Bank.
    if (s.onGround) {
        if (s.speed >= t.topGroundSpeed)
            s.rollAngle = s.horizontalSpeed * t.turnRollAngleGroundMax / t.turnSpeedGroundAngleMax;
        else
            s.rollAngle *= targetFrame::factor(0.9f, dt);
        if (s.verticalAngle >= 0.0f) {
            s.rollAngle = 0.0f;
            s.verticalAngle = 0.0f;
        }
    } else if (s.stallTimer <= 0.0f) {
        s.rollAngle += math::clamp01(3.0f * dt) *
                       (s.horizontalSpeed * t.turnRollAngleAirMax / t.turnSpeedAirAngleMax - s.rollAngle);
    }

    // The drawn pitch and bank.
    out.modelRotation = math::rotationBlend(
        in.modelRotation, math::angleAxis(s.verticalAngle + t.backFlipValue, kRight), 10.0f * dt);
    out.subModelRotation =
        s.onGround ? math::rotationBlend(in.subModelRotation, s.groundRot, 3.0f * dt)
                   : math::rotationBlend(in.subModelRotation,
                                         math::angleAxis(t.barrelRollValue - s.rollAngle, kForward), dt);

    // Flying-area bounds.
    const Vec3& p = in.position;
    const FlightArea& a = in.area;
    out.outOfArea = p.x <= a.minX || p.x >= a.maxX || p.z <= a.minZ || p.z >= a.maxZ;
    s.almostOutBound = p.x <= a.minX + kWarningDistance || p.x >= a.maxX - kWarningDistance ||
                       p.z <= a.minZ + kWarningDistance || p.z >= a.maxZ - kWarningDistance;
    return out;
}

FlightStepEvents FlightLaw::step(FlightState& s, const FlightStepInput& in, const FlightTuning& t, float h) {
    FlightStepEvents out;

    // Lift-off once the wheels have been clear of the ground for the grace time.
    if (s.groundTimer > 0.0f) {
        s.groundTimer -= h;
    } else if (s.onGround && s.groundTakeOff >= t.groundAccelTakeOff) {
        out.liftOff = true;
        s.onGround = false;
    }

    // After a contact the physics acts alone for a while.
    if (s.recoverTime > 0.0f) return out;

    const Target aim = target(s, in.throttle, t, h);
    moveSpeed(s, aim.speed, t, h);

    if (!(glm::length(aim.extra) + s.speed >= 1.0f)) {
        if (s.onGround) {
            out.velocity = Vec3(0.0f, in.bodyVelocity.y, 0.0f);
            out.angularVelocity = Vec3(0.0f);
        } else {
            out.force = aim.extra;
        }
        return out;
    }

    Vec3 V = aim.extra + in.nose * s.speed;
    if (s.onGround) {
        if (s.verticalAngle >= 0.0f) V.y = 0.0f;
    } else {
        if (in.engineFailed) {
            out.battle = true;
            V.y = std::min(V.y, -20.0f);
        }
        if (s.stallTimer > 0.0f) {
            out.shake = CameraShake{1.0f, 0.1f};
            s.speed *= 0.9f;
            V.y = std::min(V.y - 10.0f, 0.0f);
        }
    }
    out.stallWarning = s.stallTimer > 0.0f;
    if (s.boosterOn) {
        s.speed += math::clamp01(6.0f * h) * (t.topAirSpeed - s.speed);
        out.velocity = V * t.boostPower;
        out.boosted = true;
    } else {
        out.velocity = V;
    }
    out.angularVelocity = in.bodyAngularVelocity * (1.0f - math::clamp01(5.0f * h));
    return out;
}

}  // namespace aero
