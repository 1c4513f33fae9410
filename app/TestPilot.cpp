// The test pilot: see TestPilot.h. The flight model it flies is an arcade one: the tilt sets a
// pitch angle and a turn rate, the throttle a speed, and the aircraft goes where its nose points.
// So the pilot works in those terms: a heading, a flight-path angle and a throttle each frame,
// turned into the accelerometer reading and the slider position that ask for them.

#include "TestPilot.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "RacePilot.h"
#include "Script.h"
#include "combat/DistanceBasedWeapon.h"
#include "combat/EnemyMover.h"
#include "combat/FireTarget.h"
#include "combat/Weapon.h"
#include "core/GameData.h"
#include "core/ScriptTargets.h"
#include "core/Shared.h"
#include "core/TargetFrameRate.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "missions/CombatMissions.h"
#include "missions/GuideHandler.h"
#include "missions/LandingMission.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "shell/GameHandler.h"
#include "ui/ButtonSignal.h"

namespace aero::app {

namespace {

// The weapon the aircraft carries, as the combat folder's kind of it; null for none.
const Weapon* carried(const Aircraft& a) {
    return a.haveWeapon ? dynamic_cast<const Weapon*>(a.weapon1.get()) : nullptr;
}

constexpr float kClearance = 150.0f;     // height kept above the terrain on the way
constexpr float kLookAhead = 3000.0f;    // how far ahead the terrain is read
constexpr float kSampleStep = 150.0f;    // spacing of the terrain readings
constexpr float kGlide = 0.1f;           // the approach's descent per unit flown (about 6 degrees)
constexpr float kFinalFix = 2500.0f;     // where the final approach begins, before the aim point
constexpr float kSlowDown = 1000.0f;     // where the power comes off on the final
constexpr float kMaxTurnRate = 35.0f;    // degrees a second
constexpr float kLowTurnRate = 6.0f;     // degrees a second close to the ground
constexpr float kLowHeight = 80.0f;      // "close to the ground"
constexpr float kEngineOutSink = 20.0f;  // the least sink rate with a failed engine
constexpr const char* kGearButton = "toggleLandingGear";
constexpr const char* kFireButton = "fire weapon 1";
constexpr float kWeaveTurn = 25.0f;       // degrees off the heading while only staying alive
constexpr float kBombReach = 1000.0f;     // how far a bomb is thrown at the ground marker
constexpr float kBombMiss = 12.0f;        // without a shape: the marker this close to a target covers it
constexpr float kBombSize = 2.0f;         // a bomb's reach about its line of flight
constexpr float kDiveStart = 1100.0f;     // the bombing dive begins this far from the target
constexpr float kDiveHeight = 450.0f;     // and this high above it
constexpr float kPullOut = 350.0f;        // the dive ends this far from the target
constexpr float kPullOutHeight = 150.0f;  // or this high above it
constexpr float kMarkerNear = 150.0f;     // the dive steers on the marker once it falls this near
constexpr float kFineHeading = 0.3f;      // degrees: a heading error the dive still corrects

float headingTo(const Vec3& from, const Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * math::kRad2Deg;
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

Vec3 flat(Vec3 v) {
    v.y = 0.0f;
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0.0f, 0.0f, 1.0f);
}

float angleDeg(float rise, float run) {
    return std::atan2(rise, std::max(run, 1.0f)) * math::kRad2Deg;
}

}  // namespace

TestPilot::TestPilot(ScriptedInput& input, ScriptTargets& targets) : input_(input), targets_(targets) {}

TestPilot::Outcome TestPilot::fly() {
    const GameHandler* flight = shared::flight();
    if (!flight || !flight->gameStarted)
        throw ScriptError("\"pilot\": no mission has started (the pilot takes over a running flight)");
    if (GameHandler::gameFinished || freeJobPaid()) return Outcome::Completed;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !a->gameObject().activeInHierarchy()) return Outcome::Failed;
    if (shared::flightPaused()) return Outcome::Flying;

    if (const MissionObject* m = shared::runningMission(); m && !a->onGround)
        if (const std::optional<CloseFlightCommand> close = close_.fly(*a, *m)) {
            Command c;
            c.heading = close->heading;
            c.climb = close->climb;
            c.throttle = close->throttle;
            apply(*a, c);
            return Outcome::Flying;
        }
    Objective o = objective();
    if (a->engineFail) o.area = engineOutArea(*a, o.area);
    Command c;
    if (a->onGround)
        // With a failed engine any full stop counts.
        c = onRunway(*a, a->engineFail || (o.area && a->currentLandArea.get() == o.area));
    else if (o.area)
        c = toRunway(*a, *o.area);
    else if (o.weave)
        c = weave(*a);
    else if (o.target && carried(*a) && carried(*a)->raycast)
        c = bombRun(*a, aimPoint(*o.target));
    else if (o.target && !o.target->GetComponent<EnemyMover>())
        c = gunRun(*a, o.point);
    else
        c = toPoint(*a, o.point);
    apply(*a, c);
    useWeapon(*a, o);
    return Outcome::Flying;
}

TestPilot::Objective TestPilot::objective() {
    MissionObject* m = shared::runningMission();
    if (!m) throw ScriptError("\"pilot\": there is no running mission to fly");
    Objective o;
    if (freeObjective(*m, o)) return o;
    if (auto* landing = dynamic_cast<LandingMission*>(m)) {
        const bool checkpointsLeft = landing->checkpointCount < static_cast<int>(landing->checkpoints.size());
        if (checkpointsLeft && landing->currentCheckpoint)
            o.point = landing->currentCheckpoint->transform().position();
        else
            o.area = landing->target.get();
        return o;
    }
    if (auto* tour = dynamic_cast<LandingMultipleMission*>(m)) {
        o.area = tour->current.get();
        return o;
    }
    int passed = 0;
    if (raceObjective(*m, o.point, passed)) return o;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (fightObjective(*m, a ? a->transform().position() : Vec3(0.0f), o)) return o;
    throw ScriptError(fmt::format(
        "\"pilot\": the test pilot cannot fly mission {} (\"{}\", a {}): it flies LandingMission, "
        "LandingMultipleMission, DestroyMission, SurviveMission, FollowMission, RaceMission and FreeMission",
        m->missionID, m->missionName, m->typeName()));
}

bool TestPilot::fightObjective(const MissionObject& m, const Vec3& from, Objective& o) {
    if (!dynamic_cast<const DestroyMission*>(&m) && !dynamic_cast<const SurviveMission*>(&m) &&
        !dynamic_cast<const FollowMission*>(&m))
        return false;
    const CombatObjective fight = combatObjective(&m);
    if (fight.checkpoint) {
        o.point = fight.checkpoint->position();
        return true;
    }
    if (fight.leader) {
        o.point = fight.leader->position();
        return true;
    }
    // A bomb or a drop reaches only what stands on the ground: an aircraft the tally counts is
    // left to the guns.
    const Aircraft* a = Aircraft::activeAircraft.get();
    const Weapon* w = a ? carried(*a) : nullptr;
    const bool groundOnly = w && (w->raycast || dynamic_cast<const DistanceBasedWeapon*>(w));
    float best = std::numeric_limits<float>::infinity();
    for (const FireTarget* t : fight.targets) {
        if (groundOnly && t->GetComponent<EnemyMover>()) continue;
        if (t == chosen_) {
            o.target = t;
            break;
        }
        if (const float d = glm::length(t->transform().position() - from); d < best) {
            best = d;
            o.target = t;
        }
    }
    chosen_ = o.target;
    if (o.target) o.point = o.target->transform().position();
    o.weave = !o.target;
    return true;
}

// --- Reading the terrain.

float TestPilot::groundAt(float x, float z) const {
    const Aircraft* a = Aircraft::activeAircraft.get();
    const int mask = a && a->groundHeightRaycast ? a->groundHeightRaycast : Physics::kDefaultRaycastLayers;
    const float top = Aircraft::maxHeight + 1000.0f;
    RaycastHit hit;
    if (Physics::raycast(Vec3(x, top, z), Vec3(0.0f, -1.0f, 0.0f), top + 1000.0f, mask, &hit, false,
                         a ? a->rBody.get() : nullptr))
        return hit.point.y;
    return 0.0f;
}

float TestPilot::safeHeight(const Vec3& from, const Vec3& to, float distance) const {
    const Vec3 dir = flat(to - from);
    float highest = -std::numeric_limits<float>::infinity();
    for (float s = 0.0f; s <= std::max(distance, 0.0f); s += kSampleStep)
        highest = std::max(highest, groundAt(from.x + dir.x * s, from.z + dir.z * s));
    return highest + kClearance;
}

// --- The legs of a flight.

TestPilot::Command TestPilot::toPoint(const Aircraft& a, const Vec3& p) const {
    const Vec3 pos = a.transform().position();
    const float d = flatDistance(pos, p);
    Command c;
    c.heading = headingTo(pos, p);
    // A point inside the turning circle is out of reach: fly on and come back to it.
    const float radius = std::max(a.speed, a.minAirSpeed) / (kMaxTurnRate * math::kDeg2Rad);
    if (d < 2.5f * radius && std::fabs(math::wrap180(c.heading - a.rotationEuler.y)) > 50.0f)
        c.heading = a.rotationEuler.y;
    // The terrain on the way to the point and under the nose, wherever the turn leads.
    const Vec3 nose = pos + a.transform().forward();
    const float need = std::max(safeHeight(pos, p, std::min(d - kSampleStep, kLookAhead)),
                                safeHeight(pos, nose, std::min(d, 1500.0f)));
    c.climb = std::max(angleDeg(p.y - pos.y, d), angleDeg(need - pos.y, 300.0f));
    c.throttle = 1.0f;
    return c;
}

TestPilot::Command TestPilot::weave(const Aircraft& a) const {
    const Vec3 pos = a.transform().position();
    const float h = (a.rotationEuler.y + kWeaveTurn) * math::kDeg2Rad;
    return toPoint(a, pos + Vec3(std::sin(h), 0.0f, std::cos(h)) * 1500.0f);
}

TestPilot::Command TestPilot::gunRun(const Aircraft& a, const Vec3& target) {
    const Vec3 pos = a.transform().position();
    const float d = flatDistance(pos, target);
    const float err = std::fabs(math::wrap180(headingTo(pos, target) - a.rotationEuler.y));
    if (!runOut_ && d < kDiveStart * 0.6f && err > 30.0f) runOut_ = true;
    if (runOut_ && d > kDiveStart + 200.0f) runOut_ = false;
    if (!runOut_) return toPoint(a, target);
    return toPoint(a, pos + flat(pos - target) * 1000.0f + Vec3(0.0f, target.y + kDiveHeight - pos.y, 0.0f));
}

TestPilot::Command TestPilot::bombRun(const Aircraft& a, const Vec3& target) {
    const Vec3 pos = a.transform().position();
    const float d = flatDistance(pos, target);
    const float h = pos.y - target.y;
    const float depression = angleDeg(h, d);
    const float err = std::fabs(math::wrap180(headingTo(pos, target) - a.rotationEuler.y));
    if (diving_ && (d < kPullOut || h < kPullOutHeight || err > 30.0f)) {
        diving_ = false;
        runOut_ = true;
    }
    if (!diving_ && !runOut_ && d < kDiveStart && err < 15.0f && depression > 8.0f &&
        depression < a.downAngleMax * 0.7f)
        diving_ = true;
    if (!diving_ && d < kDiveStart * 0.7f) runOut_ = true;
    if (runOut_ && d > kDiveStart + 400.0f) runOut_ = false;
    if (diving_) return dive(a, target);
    Vec3 p = target;
    p.y = target.y + kDiveHeight;
    if (runOut_) p = pos + flat(pos - target) * 1000.0f + Vec3(0.0f, target.y + kDiveHeight - pos.y, 0.0f);
    return toPoint(a, p);
}

TestPilot::Command TestPilot::dive(const Aircraft& a, const Vec3& target) const {
    const Vec3 pos = a.transform().position();
    Command c;
    c.heading = headingTo(pos, target);
    c.climb = -angleDeg(pos.y - target.y, flatDistance(pos, target));
    c.fine = true;
    // Steered on the ground marker itself once it lies by the target: the nose turns and pitches
    // by the angles between where the marker falls and where the target stands, seen from the
    // bomb bay, so that whatever the nose's offsets the marker closes on the target.
    const Weapon* w = dynamic_cast<const Weapon*>(a.weapon1.get());
    if (!w || !w->raycastGround || flatDistance(w->raycastPos, target) > kMarkerNear) return c;
    const Vec3 bay = w->transform().position();
    const Vec3 mark = w->raycastPos;
    c.heading = a.rotationEuler.y + math::wrap180(headingTo(bay, target) - headingTo(bay, mark));
    const float short_ = angleDeg(bay.y - mark.y, flatDistance(bay, mark)) -
                         angleDeg(bay.y - target.y, flatDistance(bay, target));
    c.climb = -(a.verticalAngle - short_);
    return c;
}

Vec3 TestPilot::aimPoint(const FireTarget& t) {
    const auto* shape = t.GetComponent<Collider>();
    return shape && shape->enabled() ? shape->bounds().center : t.transform().position();
}

bool TestPilot::markerOn(const Weapon& w, const FireTarget& t) {
    const auto* shape = t.GetComponent<Collider>();
    if (!shape || !shape->enabled()) return flatDistance(w.raycastPos, t.transform().position()) < kBombMiss;
    // The bomb flies from the bay straight to the marker: the marker is on the target when that
    // line meets the target's own shape before its end (or within the bomb's size beyond it).
    const Vec3 bay = w.transform().position();
    const Vec3 line = w.raycastPos - bay;
    const float length = glm::length(line);
    return length > 0.0f && shape->raycast(bay, line / length, length + kBombSize);
}

TestPilot::Approach TestPilot::chooseApproach(const LandingArea& area, const Vec3& from) const {
    const Transform& t = area.transform();
    const auto* box = area.GetComponent<BoxCollider>();
    const float length = box ? box->size.z : 600.0f;
    const Vec3 centre = t.position();
    const Vec3 along = flat(t.forward());
    Approach best;
    float bestBlock = std::numeric_limits<float>::infinity(), bestCost = bestBlock;
    for (const float sign : {1.0f, -1.0f}) {
        Approach ap;
        ap.dir = along * sign;
        ap.length = length;
        ap.aim = centre - ap.dir * (length * 0.5f) + ap.dir * std::min(150.0f, length * 0.15f);
        // How far the terrain reaches above the glide path (at most 40 below it counts as in it).
        float block = -std::numeric_limits<float>::infinity();
        for (float s = 300.0f; s <= kFinalFix + 1500.0f; s += 100.0f) {
            const Vec3 p = ap.aim - ap.dir * s;
            block = std::max(block, groundAt(p.x, p.z) + 40.0f - (centre.y + s * kGlide));
        }
        block = std::max(block, 0.0f);
        const float cost = flatDistance(from, ap.aim - ap.dir * kFinalFix);
        if (block < bestBlock || (block == bestBlock && cost < bestCost)) {
            best = ap;
            bestBlock = block;
            bestCost = cost;
        }
    }
    return best;
}

TestPilot::Command TestPilot::toRunway(const Aircraft& a, const LandingArea& area) {
    const Vec3 pos = a.transform().position();
    if (planned_ != &area) {
        approach_ = chooseApproach(area, pos);
        planned_ = &area;
        onFinal_ = false;
    }
    const Approach& ap = approach_;
    const Vec3 right(ap.dir.z, 0.0f, -ap.dir.x);
    const float s = glm::dot(ap.aim - pos, ap.dir);  // before the aim point when positive
    const float x = std::fabs(glm::dot(pos - ap.aim, right));
    const float alignment = std::fabs(math::wrap180(headingTo(Vec3(0.0f), ap.dir) - a.rotationEuler.y));
    const float fix = a.engineFail ? 400.0f : kFinalFix;
    if (!onFinal_ && s > 250.0f && x < 0.5f * s + 100.0f && alignment < 75.0f) onFinal_ = true;
    if (onFinal_ && (s < -ap.length || x > 0.8f * std::max(s, 0.0f) + 300.0f)) onFinal_ = false;
    if (!onFinal_) {
        Vec3 entry = ap.aim - ap.dir * fix;
        entry.y = ap.aim.y + fix * kGlide + 30.0f;
        Command c = toPoint(a, entry);
        if (a.engineFail) c.climb = 0.0f;
        return c;
    }
    // On the final: a point on the centre line ahead, and the glide path's height there.
    const float look = math::clamp(0.4f * s, 150.0f, 600.0f);
    const float ahead = s - look;
    const Vec3 carrot = ap.aim - ap.dir * ahead;
    const float h = ap.aim.y;
    Command c;
    c.heading = headingTo(pos, carrot);
    const float above = pos.y - h;
    if (a.engineFail) {
        // Sinking at least 20 a second, the touchdown point moves with the speed: the power
        // sets how far the glide reaches.
        const float wanted = kEngineOutSink * std::max(s + 0.3f * ap.length, 0.0f) / std::max(above, 1.0f);
        c.throttle = math::clamp01((wanted - a.minAirSpeed) / std::max(a.topAirSpeed - a.minAirSpeed, 1.0f));
        c.climb = 0.0f;
        return c;
    }
    c.climb = angleDeg(h + std::max(ahead, 0.0f) * kGlide - pos.y, look);
    if (s < 0.0f) c.climb = angleDeg(-2.0f - above, 60.0f);
    c.throttle = s > kSlowDown ? 1.0f : (s > 0.0f ? 0.15f : 0.0f);
    return c;
}

TestPilot::Command TestPilot::onRunway(const Aircraft& a, bool stop) const {
    Command c;
    c.onGround = true;
    c.heading = a.rotationEuler.y;
    // Along the runway it stands on, the direction it already rolls.
    if (const LandingArea* under = a.currentLandArea.get()) {
        const Vec3 along = flat(under->transform().forward());
        const float h = headingTo(Vec3(0.0f), along);
        c.heading = std::fabs(math::wrap180(h - a.rotationEuler.y)) < 90.0f ? h : h + 180.0f;
    }
    c.throttle = stop ? 0.0f : 1.0f;
    c.climb = stop ? 0.0f : 10.0f;
    return c;
}

const LandingArea* TestPilot::engineOutArea(const Aircraft& a, const LandingArea* wanted) const {
    const Vec3 pos = a.transform().position();
    // To the nearer end of the runway.
    auto distance = [&](const LandingArea& area) {
        const auto* box = area.GetComponent<BoxCollider>();
        const Vec3 half = flat(area.transform().forward()) * ((box ? box->size.z : 0.0f) * 0.5f);
        const Vec3 c = area.transform().position();
        return std::min(flatDistance(pos, c - half), flatDistance(pos, c + half));
    };
    auto reach = [&](const LandingArea& area) {
        const float above = pos.y - area.transform().position().y;
        return std::max(above, 0.0f) / kEngineOutSink * a.topAirSpeed * 0.8f;
    };
    if (wanted && distance(*wanted) <= reach(*wanted)) return wanted;
    const LandingArea* nearest = wanted;
    float best = std::numeric_limits<float>::infinity();
    if (const GameHandler* flight = shared::flight())
        for (const auto& ref : flight->landingAreas)
            if (const LandingArea* area = ref.get(); area && distance(*area) < best) {
                best = distance(*area);
                nearest = area;
            }
    return nearest;
}

// --- The inputs.

void TestPilot::apply(const Aircraft& a, const Command& c) {
    const bool low = a.onGround || a.groundHeight < kLowHeight;
    const float err = math::wrap180(c.heading - a.rotationEuler.y);
    const float maxRate = low ? kLowTurnRate : kMaxTurnRate;
    const float rate = math::clamp(1.5f * err, -maxRate, maxRate);
    const float perFrame = a.onGround ? a.turnSpeedGroundAngleMax : a.turnSpeedAirAngleMax;
    float turn = math::clamp(rate / (targetFrame::kRate * std::max(perFrame, 1e-3f)), -1.0f, 1.0f);
    // A fine heading: an error too small to tilt past the dead zone still gets the least turn.
    const float nudge = Aircraft::DeadZone * 1.3f;
    if (c.fine && std::fabs(turn) <= nudge && std::fabs(err) > kFineHeading) turn = std::copysign(nudge, err);

    // The pitch angle wanted (positive nose down) as a share of the stick's reach.
    const bool nearGround = a.groundHeight < 50.0f && a.landingHelper;
    const float lowest = nearGround ? -8.0f : -a.upAngleMax * 0.9f;
    const float highest = nearGround ? 8.0f : a.downAngleMax * 0.8f;
    const float angle = math::clamp(-c.climb, lowest, highest);
    const float reach = (angle > 0.0f ? a.downAngleMax : a.upAngleMax) * (nearGround ? 0.4f : 1.0f);
    float p = c.onGround && c.climb <= 0.0f ? 0.0f : math::clamp(angle / std::max(reach, 1e-3f), -1.0f, 1.0f);
    // Inside the dead zone the pitch holds where it is: a small nudge moves it.
    if (std::fabs(p) <= nudge && !c.onGround) {
        const float gap = angle - a.verticalAngle;
        p = gap > 0.5f ? nudge : (gap < -0.5f ? -nudge : 0.0f);
    }
    const float neutral = GameData::calibrateValue;
    const float range = 1.0f - std::fabs(neutral);
    const float y = p * range * Aircraft::invert - neutral;
    input_.setTilt({turn, y, Input::kRestingTilt.z});

    setThrottle(c.throttle);
    lowerGear(a);
}

void TestPilot::useWeapon(const Aircraft& a, const Objective& o) {
    const Weapon* w = carried(a);
    bool want = false;
    if (dynamic_cast<const DistanceBasedWeapon*>(w)) {
        // The drop button shows while a target is in reach.
        const GameControl* hud = shared::hud();
        want = hud && hud->actionButton && hud->actionButton->gameObject().activeInHierarchy();
    } else if (w && w->maxLock > 0) {
        // The target the pilot turned onto, or with none counted any fighter in the lock.
        for (const Ref<FireTarget>& t : w->locked()) want = want || (t && (!o.target || t.get() == o.target));
    } else if (w && w->raycast && o.target) {
        // The ground marker on the target, near enough for the bomb to get there.
        want = w->raycastGround && markerOn(*w, *o.target) &&
               glm::length(w->raycastPos - a.transform().position()) < kBombReach;
    }
    if (want != firing_) press(want);
}

void TestPilot::press(bool down) {
    const std::string err = targets_.button(down ? ButtonAction::Down : ButtonAction::Up, kFireButton);
    if (!err.empty()) throw ScriptError(fmt::format("\"pilot\": {}", err));
    firing_ = down;
}

void TestPilot::setThrottle(float v) {
    if (std::fabs(v - throttle_) < 0.02f) return;
    const std::string err = targets_.throttle(v);
    if (!err.empty()) throw ScriptError(fmt::format("\"pilot\": {}", err));
    throttle_ = v;
}

void TestPilot::lowerGear(const Aircraft& a) {
    gearWait_ -= Time::deltaTime;
    if (a.wheelIsDown || a.onGround || gearWait_ > 0.0f || a.speed < a.minAirSpeed) return;
    const std::string err = targets_.button(ButtonAction::Tap, kGearButton);
    if (!err.empty()) throw ScriptError(fmt::format("\"pilot\": {}", err));
    gearWait_ = 1.0f;
}

}  // namespace aero::app
