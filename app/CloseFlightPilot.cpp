// The test pilot beside other aircraft: see CloseFlightPilot.h.

#include "CloseFlightPilot.h"

#include <algorithm>
#include <cmath>

#include "combat/PathData.h"
#include "flight/Aircraft.h"
#include "missions/FormationData.h"
#include "missions/FormationFlyingMission.h"
#include "missions/RefillMission.h"
#include "platform/math/Math.h"

namespace aero::app {

namespace {

constexpr float kLead = 140.0f;        // the chased point lies this far ahead of the goal
constexpr float kMostClosing = 25.0f;  // the fastest the aircraft closes on a goal
constexpr float kPassing = 3.0f;       // a fighter is passed this much faster than it flies

float headingTo(const Vec3& from, const Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * math::kRad2Deg;
}

float climbTo(const Vec3& from, const Vec3& to) {
    const float run = std::max(std::hypot(to.x - from.x, to.z - from.z), 1.0f);
    return std::atan2(to.y - from.y, run) * math::kRad2Deg;
}

Vec3 flatUnit(Vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace

float CloseFlightPilot::throttleFor(float speed, float minSpeed, float topSpeed) {
    return math::clamp01((speed - minSpeed) / std::max(topSpeed - minSpeed, 1e-3f));
}

float CloseFlightPilot::closingSpeed(float goalSpeed, float ahead, float deceleration, float most) {
    const float closing = std::min(std::sqrt(2.0f * std::max(deceleration, 0.1f) * std::fabs(ahead)), most);
    return goalSpeed + std::copysign(closing, ahead);
}

std::optional<CloseFlightCommand> CloseFlightPilot::fly(const Aircraft& a, const MissionObject& m) {
    if (const auto* f = dynamic_cast<const FormationFlyingMission*>(&m)) return formation(a, *f);
    if (const auto* r = dynamic_cast<const RefillMission*>(&m)) return refill(a, *r);
    return std::nullopt;
}

CloseFlightCommand CloseFlightPilot::formation(const Aircraft& a, const FormationFlyingMission& m) const {
    const Vec3 pos = a.transform().position();
    CloseFlightCommand c;
    const Transform* slot = m.playerSlot.get();
    const FormationData* figure = m.activeFormation.get();
    if (!slot || !figure) {
        c.heading = a.rotationEuler.y;
        return c;
    }
    // The way the group goes: toward its route point (the figure turns toward it by degrees).
    Vec3 way = figure->transform().forward();
    if (const PathData* next = m.currentPath.get())
        if (glm::length(next->transform().position() - figure->transform().position()) > 1.0f)
            way = glm::normalize(next->transform().position() - figure->transform().position());
    const Vec3 goal = slot->position();
    const float ahead = glm::dot(goal - pos, flatUnit(way));
    const Vec3 chased = goal + flatUnit(way) * kLead;
    c.heading = headingTo(pos, chased);
    c.climb = climbTo(pos, Vec3(chased.x, goal.y, chased.z));
    const float wanted = closingSpeed(m.speed, ahead, a.airDeceleration * 0.5f, kMostClosing);
    c.throttle = throttleFor(wanted, a.minAirSpeed, a.topAirSpeed);
    return c;
}

CloseFlightCommand CloseFlightPilot::refill(const Aircraft& a, const RefillMission& m) {
    const Vec3 pos = a.transform().position();
    CloseFlightCommand c;
    c.heading = a.rotationEuler.y;
    const Transform* fighter = m.refuelAircraft.get();
    const Transform* end = m.refuelTarget.get();
    if (!fighter || !end) return c;
    const Vec3 probe = fighter->position() + fighter->forward() * RefillMission::kProbeAhead;
    const float gap = glm::length(end->position() - probe);
    if (gap < RefillMission::kNear) {
        // The fighter comes to the hose: straight, level and steady.
        if (!heldThrottle_) heldThrottle_ = math::clamp01(a.throttle);
        if (!heldHeading_) heldHeading_ = a.rotationEuler.y;
        c.heading = *heldHeading_;
        c.climb = 0.0f;
        c.throttle = *heldThrottle_;
        return c;
    }
    heldThrottle_.reset();
    heldHeading_.reset();
    // Where the aircraft is when its hose's end lies on the probe, and a point ahead of it on the
    // fighter's way.
    const Vec3 way = flatUnit(fighter->forward());
    const Vec3 goal = probe + (pos - end->position());
    const Vec3 chased = goal + way * kLead;
    c.heading = headingTo(pos, chased);
    c.climb = climbTo(pos, Vec3(chased.x, goal.y, chased.z));
    const float fighterSpeed = a.minAirSpeed * 0.95f;
    const float ahead = glm::dot(goal - pos, way);
    const float wanted = closingSpeed(fighterSpeed, ahead, a.airDeceleration * 0.5f, 40.0f) + kPassing;
    c.throttle = throttleFor(wanted, a.minAirSpeed, a.topAirSpeed);
    return c;
}

}  // namespace aero::app
