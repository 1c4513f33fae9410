// The keyboard pilot: see KeyboardPilot.h. Like a person, it flies by rules of thumb learnt from
// the game: a held arrow key tilts the device further the longer it is held, and letting go brings
// it back; the nose follows the up/down tilt (and comes back to level with it), the heading turns
// while left/right is held and stops when it is let go. So it works out a heading and a climb from
// the HUD and turns them into key presses: the turn key held until the marker comes round (let go
// a little early, by how fast it is coming), the pitch key held until the device is tilted as far
// as the climb wanted asks, and let go when it is tilted too far.

#include "KeyboardPilot.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "RacePilot.h"
#include "Script.h"
#include "core/ScriptTargets.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/ObjectiveCue.h"
#include "flight/SpeedControl.h"
#include "missions/FormationFlyingMission.h"
#include "missions/GuideHandler.h"
#include "missions/LandingMission.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/GameHandler.h"

namespace aero::app {

namespace {

constexpr const char* kGearButton = "toggleLandingGear";
// The rules of thumb.
constexpr float kNeutral = -KeyTilt::kRest.y;  // the start from the briefing with the device at rest
constexpr float kPitchReach = 30.0f;           // degrees of pitch the full tilt asks for, about
constexpr float kLowReach = 12.0f;             // the same close to the ground, where the nose is gentler
constexpr float kLow = 50.0f;                  // "close to the ground", by the altimeter
constexpr float kSafe = 120.0f;                // climb away when lower than this
constexpr float kRotateSpeed = 27.0f;          // pull on the runway from this speed on
constexpr float kGlide = 0.08f;                // the approach's descent per unit flown
constexpr float kFinalFix = 1500.0f;           // the final approach begins this far before touchdown
constexpr float kSlowDown = 600.0f;            // the power comes off there
constexpr float kNear = 2000.0f;               // rolling this close to the destination's marker: stop
constexpr float kTiltStep = 0.012f;            // the tilt it does not bother to correct
constexpr float kFlare = 30.0f;                // the altimeter's reading where the touchdown begins
constexpr float kFar = 2500.0f;                // farther than this before the approach: fly at the marker
constexpr float kMissed = 500.0f;              // a marker lost from view this close: missed
constexpr float kTouchdown = 150.0f;           // landing along the marker, touch down this far past it
constexpr float kReverseTouchdown = 800.0f;    // landing toward the marker, touch down this far before it
constexpr float kTurnHold = 60.0f;             // degrees off: the turn key held down
constexpr float kTurnLead = 30.0f;             // a held turn lets go this much early: the view swings on
constexpr float kTapRate = 50.0f;              // degrees a tap turns for each second it lasts, about
constexpr float kTurnAim = 2.5f;               // degrees off that it lets be
constexpr float kTapGap = 0.6f;                // seconds between taps, to see what the last one did
constexpr float kSlotDepth = 4.0f;             // a formation's slot: how far short of its middle it closes to
constexpr float kSlotClosing = 20.0f;          // the fastest it closes on a slot
constexpr float kSlotClose = 80.0f;            // this close to a slot it turns and climbs gently
constexpr float kSlotTurn = 8.0f;              // the most it turns at a close slot, degrees

float deg(float rad) { return rad * math::kRad2Deg; }

float angleOf(float rise, float run) { return deg(std::atan2(rise, std::max(run, 1.0f))); }

// The marker's target and the runway it belongs to, as the mission shows it.
struct Marked {
    Vec3 point{0.0f};
    bool runway = false;
    Vec3 dir{0.0f, 0.0f, 1.0f};
    int id = 0;
    bool slot = false;  // a formation's slot: flown into and held
};

bool markedArea(const LandingArea* area, Marked& m) {
    if (!area) return false;
    const Transform& t = area->spawnPoint ? *area->spawnPoint : area->transform();
    m.point = t.position();
    m.runway = true;
    m.dir = t.forward();
    return true;
}

Marked marked() {
    MissionObject* mission = shared::runningMission();
    if (!mission) throw ScriptError("\"keyboardPilot\": there is no running mission to fly");
    Marked m;
    if (auto* landing = dynamic_cast<LandingMission*>(mission)) {
        m.id = landing->checkpointCount;
        if (landing->checkpointCount < static_cast<int>(landing->checkpoints.size()) && landing->currentCheckpoint)
            m.point = landing->currentCheckpoint->transform().position();
        else if (!markedArea(landing->target.get(), m) && landing->currentCheckpoint)
            m.point = landing->currentCheckpoint->transform().position();
        return m;
    }
    if (auto* tour = dynamic_cast<LandingMultipleMission*>(mission)) {
        m.id = tour->landingQueue;
        markedArea(tour->current.get(), m);
        return m;
    }
    if (auto* formation = dynamic_cast<FormationFlyingMission*>(mission)) {
        m.id = formation->currentFormationQueue;
        m.slot = true;
        if (formation->playerSlot) m.point = formation->playerSlot->position();
        return m;
    }
    if (raceObjective(*mission, m.point, m.id)) return m;
    throw ScriptError(fmt::format("\"keyboardPilot\": the keyboard pilot cannot fly mission {} (\"{}\", a {}): it "
                                  "flies LandingMission, LandingMultipleMission, RaceMission and "
                                  "FormationFlyingMission",
                                  mission->missionID, mission->missionName, mission->typeName()));
}

// Low over the ground it climbs away, the more the lower.
float lowClimb(float climb, int alt, float most) {
    if (static_cast<float>(alt) >= kSafe) return climb;
    return std::max(climb, most * math::clamp01((kSafe - static_cast<float>(alt)) / (0.5f * kSafe)));
}

float headingOf(const Vec3& v) { return deg(std::atan2(v.x, v.z)); }

}  // namespace

// What the HUD's objective marker shows.
HudCue hudCue(const Camera& camera, const glm::vec2& screen, const Vec3& aircraft, float heading, const Vec3& target,
              const Vec3* runwayDir) {
    // The lock marker's own rule, over the whole screen: where the marker stands, or the edge
    // arrow; the distance and the height beside it.
    CueView view;
    view.position = camera.transform().position();
    view.rotation = camera.transform().rotation();
    view.fieldOfView = camera.fieldOfView;
    view.screenSize = screen;
    const ObjectiveCue shown = objectiveCue(view, target, aircraft);
    HudCue c;
    c.screen = shown.place;
    c.onScreen = shown.onScreen;
    c.distance = shown.distance;
    c.above = shown.heightDifference;
    if (runwayDir) {
        c.runway = true;
        c.runwayTurn = math::wrap180(headingOf(*runwayDir) - heading);
    }
    return c;
}

KeyboardPilot::KeyboardPilot(ScriptedInput& input, ScriptTargets& targets) : input_(input), targets_(targets) {
    felt_.reading = Input::acceleration;
}

KeyboardPilot::~KeyboardPilot() {
    // Hands off the keys when the step ends.
    for (TiltKey k : {TiltKey::Left, TiltKey::Right, TiltKey::Up, TiltKey::Down}) hold(k, false);
}

KeyboardPilot::Sight KeyboardPilot::look() const {
    const Aircraft* a = Aircraft::activeAircraft.get();
    const Marked m = marked();
    Sight s;
    s.time = Time::unscaledTime;
    s.target = m.id;
    s.slot = m.slot;
    const GameCamera* gc = shared::gameCamera();
    const Camera* cam = gc ? gc->GetComponent<Camera>() : nullptr;
    if (!cam) cam = Camera::main();
    if (!cam) throw ScriptError("\"keyboardPilot\": there is no camera to see the HUD's marker through");
    const Vec3 pos = a->transform().position();
    s.cue = hudCue(*cam, Input::screenSize, pos, a->rotationEuler.y, m.point, m.runway ? &m.dir : nullptr);
    s.speed = a->rBody ? glm::length(a->rBody->velocity()) : a->speed;
    const GameControl* hud = shared::hud();
    const SpeedControl* gauge = hud ? hud->speedControl.get() : nullptr;
    s.alt = gauge && !gauge->altimeter.empty() ? std::atoi(gauge->altimeter.c_str()) : static_cast<int>(a->groundHeight);
    s.gearDown = !hud || hud->landingButtonPicture == GameControl::kGearDownPicture;
    s.engineOut = hud && hud->radioObject && hud->radioObject->activeInHierarchy() && hud->radioText &&
                  hud->radioText->text.find("ENGINE") != std::string::npos;
    return s;
}

KeyboardPilot::Outcome KeyboardPilot::fly() {
    const GameHandler* flight = shared::flight();
    if (!flight || !flight->gameStarted)
        throw ScriptError("\"keyboardPilot\": no mission has started (the pilot takes over a running flight)");
    if (GameHandler::gameFinished) return Outcome::Completed;
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a || !a->gameObject().activeInHierarchy()) return Outcome::Failed;
    if (shared::flightPaused()) return Outcome::Flying;

    Sight s = look();
    if (!seen_.empty() && seen_.back().engineOut) s.engineOut = true;  // it remembers the mayday
    seen_.push_back(s);
    // The newest sight at least the reaction time old, and one half a second before it.
    const double now = Time::unscaledTime;
    while (seen_.size() > 2 && seen_[1].time <= now - kReaction - 0.6) seen_.pop_front();
    const Sight* acted = nullptr;
    const Sight* before = nullptr;
    for (const Sight& x : seen_) {
        if (x.time > now - kReaction + 1e-6) break;
        acted = &x;
    }
    if (!acted) return Outcome::Flying;  // nothing seen long enough ago yet
    for (const Sight& x : seen_) {
        if (x.time > acted->time - 0.5 + 1e-6) break;
        before = &x;
    }
    if (!before) before = &seen_.front();
    steer(plan(*acted, *before), *acted, *before);

    // Its own hand: the tilt it has given the device, stepped as the device steps it.
    felt_ = keyTilt(felt_, keys_, Time::unscaledDeltaTime, Input::tiltSettings);
    return Outcome::Flying;
}

float KeyboardPilot::climbRateOf(const Sight& s, const Sight& before) {
    if (s.target != before.target || !(s.time > before.time)) return 0.0f;
    return static_cast<float>((before.cue.above - s.cue.above) / (s.time - before.time));
}

KeyboardPilot::Plan KeyboardPilot::plan(const Sight& s, const Sight& before) {
    Plan p;
    const HudCue& c = s.cue;
    const glm::vec2 centre = Input::screenSize * 0.5f;
    // The marker's bearing: its place across the screen, through the view's width; an edge arrow
    // only says which way.
    const float halfFov = 30.0f * math::kDeg2Rad;
    float bearing = deg(std::atan((c.screen.x - centre.x) / std::max(centre.y, 1.0f) * std::tan(halfFov)));
    // Missed close by, the marker off the screen: on straight ahead first, to come back round to it
    // from far enough to line up.
    if (!c.onScreen && !c.runway && c.distance < kMissed) extending_ = true;
    if (extending_ && (c.onScreen || c.distance > 2.0f * kMissed)) extending_ = false;
    if (extending_) {
        bearing = 0.0f;
        turnBack_ = 0.0f;
    } else if (!c.onScreen) {
        // Off the screen it turns the way the arrow first pointed, and keeps to that turn until
        // the marker is back in view (behind, the arrow flips from side to side).
        if (turnBack_ == 0.0f) turnBack_ = c.screen.x < centre.x - 1.0f ? -1.0f : 1.0f;
        bearing = 120.0f * turnBack_;
    } else {
        turnBack_ = 0.0f;
    }
    const float flat = std::sqrt(std::max(c.distance * c.distance - c.above * c.above, 0.0f));
    const float climbRate = climbRateOf(s, before);
    p.ground = s.alt <= 0 && std::fabs(climbRate) < 1.0f;

    if (p.ground) {
        p.stop = c.runway && flat < kNear;
        climbOut_ = !p.stop;
        p.throttle = p.stop ? 0.0f : 1.0f;
        p.rotate = !p.stop && s.speed >= kRotateSpeed;
        return p;
    }

    if (s.alt >= kSafe) climbOut_ = false;
    p.bearing = bearing;
    // Off the runway it climbs out straight ahead to a safe height before it turns.
    if (climbOut_) {
        p.climb = 8.0f;
        p.bearing = 0.0f;
        return p;
    }
    // The ground coming up under the nose shows as the altimeter falling faster than the height cue.
    const float altRate = s.time > before.time ? static_cast<float>((s.alt - before.alt) / (s.time - before.time)) : 0.0f;
    const float groundRising = climbRate - altRate;
    // Clear of the ground whatever the route asks: low, it climbs away; over rising ground, harder.
    auto clear = [&](Plan q) {
        if (s.engineOut) return q;
        q.climb = lowClimb(q.climb, s.alt, 8.0f);
        if (s.alt < 3 * kSafe && groundRising > 2.0f) q.climb = std::max(q.climb, 12.0f);
        return q;
    };
    if (s.slot) {
        // A formation's slot: at it and along with it. The power from how fast the distance falls
        // against how fast it may fall this far out (no faster than the aircraft can slow again);
        // close by, only small turns and gentle climbs; lost from view close by, it is behind:
        // power off and straight on until it comes past.
        const Aircraft* a = Aircraft::activeAircraft.get();
        const float least = a ? a->minAirSpeed : 0.0f, top = a ? a->topAirSpeed : 1.0f;
        const float slowing = a ? 0.5f * a->airDeceleration : 1.0f;
        const float closing = s.target == before.target && s.time > before.time
                                  ? static_cast<float>((before.cue.distance - c.distance) / (s.time - before.time))
                                  : 0.0f;
        const float near = std::max(c.distance - kSlotDepth, 0.0f);
        const float wanted = std::min(std::sqrt(2.0f * slowing * near), kSlotClosing);
        const bool behind = !c.onScreen && c.distance < kMissed;
        p.bearing = behind ? 0.0f : (c.distance < kSlotClose ? math::clamp(bearing, -kSlotTurn, kSlotTurn) : bearing);
        p.climb = math::clamp(angleOf(c.above, std::max(flat, kSlotClose)), -6.0f, 6.0f);
        p.throttle = behind ? 0.0f : math::clamp01((s.speed + wanted - closing - least) / std::max(top - least, 1.0f));
        extending_ = false;
        return clear(p);
    }
    if (!c.runway) {
        p.climb = math::clamp(angleOf(c.above, flat), -8.0f, 12.0f);
        return clear(p);
    }
    // A runway far off: toward its marker, coming down to the approach's height on the way.
    if (flat > kFinalFix + kFar) {
        onFinal_ = false;
        p.climb = math::clamp(angleOf(c.above + kFinalFix * kGlide + 60.0f, flat - kFinalFix), -5.0f, 10.0f);
        if (s.engineOut) p.climb = 0.0f;
        return clear(p);
    }

    // The runway: where the touchdown point lies, and where its centre line runs, seen from here
    // with the nose along +z.
    if (planned_ != s.target) {
        planned_ = s.target;
        onFinal_ = false;
        landReversed_ = -1;
    }
    const float b = bearing * math::kDeg2Rad, r = c.runwayTurn * math::kDeg2Rad;
    glm::vec2 mark = glm::vec2(std::sin(b), std::cos(b)) * flat;
    glm::vec2 along(std::sin(r), std::cos(r));
    // Coming from beyond the marker (the runway lies between), it lands the other way, touching down
    // a good way before the marker: the runway starts at the marker and runs along its direction.
    if (planned_ == s.target && landReversed_ < 0 && c.onScreen) landReversed_ = glm::dot(-mark, along) > 300.0f ? 1 : 0;
    if (landReversed_ == 1) {
        mark += along * kReverseTouchdown;
        along = -along;
    } else {
        mark += along * kTouchdown;
    }
    const glm::vec2 side(along.y, -along.x);
    const float before_ = glm::dot(mark, along);  // how far before the touchdown point
    const float off = std::fabs(glm::dot(-mark, side));
    // Low on the final the marker slips under the nose and out of view: on straight ahead and down
    // onto the runway.
    // Without an engine there is no going round: on straight ahead over the marker and down.
    if (s.engineOut && !c.onScreen && flat < kFinalFix) {
        p.bearing = 0.0f;
        p.climb = 0.0f;
        return p;
    }
    if (onFinal_ && !c.onScreen && s.alt < kFlare) {
        p.bearing = 0.0f;
        p.climb = -2.5f;
        p.throttle = 0.0f;
        return p;
    }
    if (!c.onScreen) onFinal_ = false;
    // Lost from view near the runway (a missed approach): out along the runway the other way, far
    // enough to come round onto the approach again.
    if (!c.onScreen && !onFinal_ && flat < kFinalFix + 1500.0f && !s.engineOut) outbound_ = true;
    if (outbound_ && (flat > kFinalFix + 1000.0f || (c.onScreen && before_ > kFinalFix))) outbound_ = false;
    if (outbound_) {
        p.bearing = deg(std::atan2(-along.x, -along.y));
        p.climb = math::clamp(angleOf(c.above + 150.0f, 800.0f), -4.0f, 8.0f);
        return clear(p);
    }
    const float alignment = std::fabs(deg(std::atan2(along.x, along.y)));  // the landing direction off the nose
    if (!onFinal_ && c.onScreen && before_ > 250.0f && off < 0.5f * before_ + 100.0f && alignment < 75.0f)
        onFinal_ = true;
    if (onFinal_ && (before_ < -1500.0f || off > 0.8f * std::max(before_, 0.0f) + 300.0f)) onFinal_ = false;
    auto bearingTo = [](const glm::vec2& q) { return deg(std::atan2(q.x, q.y)); };
    if (!onFinal_) {
        const glm::vec2 entry = mark - along * kFinalFix;
        p.bearing = c.onScreen ? bearingTo(entry) : bearing;
        p.climb = math::clamp(angleOf(c.above + kFinalFix * kGlide + 30.0f, glm::length(entry)), -6.0f, 10.0f);
    } else {
        const float look = math::clamp(0.4f * before_, 150.0f, 600.0f);
        const float ahead = before_ - look;
        p.bearing = bearingTo(mark - along * ahead);
        p.climb = angleOf(c.above + std::max(ahead, 0.0f) * kGlide, look);
        if (before_ < 0.0f) p.climb = angleOf(-2.0f + c.above, 60.0f);
        p.climb = math::clamp(p.climb, -7.0f, 6.0f);
        // Close above the runway the sink is gentled, as the wheels are about to touch.
        if (s.alt < 12 && before_ < 300.0f) p.climb = std::max(p.climb, -2.5f);
        p.throttle = before_ > kSlowDown ? 1.0f : (before_ > 0.0f ? 0.35f : 0.0f);
    }
    if (s.engineOut) {
        // No power to climb with: the nose stays level and the glide goes where it goes.
        p.climb = 0.0f;
        p.throttle = 1.0f;
    }
    return onFinal_ ? p : clear(p);
}

void KeyboardPilot::steer(const Plan& p, const Sight& s, const Sight& before) {
    setThrottle(p.throttle);
    if (!s.gearDown && s.alt > 0 && s.speed > 5.0f) tapGear();

    if (p.ground) {
        hold(TiltKey::Left, false);
        hold(TiltKey::Right, false);
        hold(TiltKey::Up, false);
        hold(TiltKey::Down, p.rotate);
        return;
    }

    // The turn: a large error has the key held until the marker has come most of the way round;
    // a small one gets taps, each as long as the error asks, with a look between them.
    const double now = Time::unscaledTime;
    const float err = p.bearing;
    const bool turning = keys_.left || keys_.right;
    bool right = keys_.right, left = keys_.left;
    const bool holdingOn = turning && tapUntil_ == 0.0;  // a held turn, not a tap
    if (std::fabs(err) > (holdingOn ? kTurnHold - kTurnLead : kTurnHold) && (!turning || holdingOn)) {
        right = err > 0.0f;
        left = !right;
        tapUntil_ = 0.0;
    } else if (tapUntil_ > 0.0 && now < tapUntil_) {
        // the tap runs on
    } else if (turning) {
        right = left = false;
        lastRelease_ = now;
        tapUntil_ = 0.0;
    } else if (std::fabs(err) > kTurnAim && now - lastRelease_ >= kTapGap) {
        right = err > 0.0f;
        left = !right;
        tapUntil_ = now + math::clamp(std::fabs(err) / kTapRate, 0.05f, 0.3f);
    }
    if ((keys_.left || keys_.right) && !left && !right) lastRelease_ = now;
    hold(TiltKey::Right, right);
    hold(TiltKey::Left, left);

    // The pitch: the tilt the climb asks for, kept by holding and letting go.
    const float climbRate = climbRateOf(s, before);
    const float path = angleOf(climbRate, std::max(std::sqrt(std::max(s.speed * s.speed - climbRate * climbRate, 0.0f)), 1.0f));
    const float reach = s.alt < kLow ? kLowReach : kPitchReach;
    const float noseDown = -p.climb - 0.25f * (p.climb - path);
    const float range = 1.0f - kNeutral;
    const float wanted = math::clamp(noseDown / reach, -1.0f, 1.0f) * range;
    const float tilted = felt_.reading.y + kNeutral;  // + when pushed
    bool up = keys_.up, down = keys_.down;
    if (tilted < wanted - kTiltStep) {
        // Toward a push: letting go does it while pulled and a pull is still wanted.
        up = !(tilted < 0.0f && wanted <= 0.0f);
        down = false;
    } else if (tilted > wanted + kTiltStep) {
        down = !(tilted > 0.0f && wanted >= 0.0f);
        up = false;
    } else if (std::fabs(wanted) < kTiltStep) {
        up = down = false;
    }
    hold(TiltKey::Up, up);
    hold(TiltKey::Down, down);
}

void KeyboardPilot::hold(TiltKey key, bool down) {
    bool& held = key == TiltKey::Left ? keys_.left : key == TiltKey::Right ? keys_.right : key == TiltKey::Up ? keys_.up : keys_.down;
    if (held == down) return;
    held = down;
    input_.holdKey(key, down);
}

void KeyboardPilot::setThrottle(float v) {
    if (std::fabs(v - throttle_) < 0.02f) return;
    const std::string err = targets_.throttle(v);
    if (!err.empty()) throw ScriptError(fmt::format("\"keyboardPilot\": {}", err));
    throttle_ = v;
}

void KeyboardPilot::tapGear() {
    if (Time::unscaledTime < gearWait_) return;
    const std::string err = targets_.button(ButtonAction::Tap, kGearButton);
    if (!err.empty()) throw ScriptError(fmt::format("\"keyboardPilot\": {}", err));
    gearWait_ = Time::unscaledTime + 1.0;
}

}  // namespace aero::app
