// Air refuelling: see RefillMission.h.

#include "missions/RefillMission.h"

#include <cmath>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"
#include "platform/toolkit/TextMesh.h"
#include "ui/ButtonSignal.h"

namespace aero {

AERO_REGISTER_COMPONENT(RefillMission)

void RefillMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("refillTube", refillTube);
    v.field("fuelProbe", fuelProbe);
    v.field("refuelAircraft", refuelAircraft);
    v.field("refuelTarget", refuelTarget);
    v.field("hoseLine", hoseLine);
    v.field("fuelTimerMax", fuelTimerMax);
    v.field("targetProbePos", targetProbePos, Use::State);
    v.field("fuelTimer", fuelTimer, Use::State);
    v.field("started", started, Use::State);
}

Vec3 RefillMission::fighterMove(const Vec3& gap, const Vec3& forward, float height, float playerSpeed,
                                float playerMinSpeed, float dt) {
    const float c = glm::length(gap);
    if (c < kNear) return c > 1e-5f ? gap / c * (playerSpeed * dt * 1.05f) : Vec3(0.0f);
    Vec3 move = forward * (playerMinSpeed * dt * 0.95f);
    if (height <= kClimbCeiling) move.y += kClimbRate * dt;
    return move;
}

Vec3 RefillMission::probePosition(float extension) {
    return Vec3(0.0f, 0.0f, kHoseLength * (1.0f - math::clamp01(extension)));
}

void RefillMission::radio(const char* text, float seconds) const {
    if (GameControl* hud = shared::hud()) hud->updateRadioText(text, seconds);
}

void RefillMission::init() {
    if (GameControl* hud = shared::hud()) {
        if (hud->actionButton) hud->actionButton->ID = "lookBack";
        if (hud->actionButtonText) hud->actionButtonText->setText("Look\nBack");
        if (Transform* fighter = refuelAircraft.get()) {
            if (RadarObject* blip = hud->addRadarObject(fighter, RadarObject::EnemyAircraft)) blip->important = true;
            hud->addLockObject(fighter, "Refuel");
        }
    }
    Aircraft* a = Aircraft::activeAircraft.get();
    if (GameObject* tube = refillTube.get(); tube && a && a->backAnchor) {
        tube->transform().SetParent(a->backAnchor.get(), false);
        tube->transform().localPosition = Vec3(0.0f);
    }
    if (fuelProbe) fuelProbe->localPosition = probePosition(0.0f);
    if (refuelAircraft) refuelAircraft->gameObject().SetActive(false);
    MissionObject::init();
}

void RefillMission::MissionStarted() {
    started = true;
    if (GameControl* hud = shared::hud())
        if (hud->actionButton) hud->actionButton->gameObject().SetActive(true);
    if (refuelAircraft) refuelAircraft->gameObject().SetActive(true);
    MissionObject::MissionStarted();
    radio("Locate the fighter", 10.0f);
}

void RefillMission::update() {
    if (!started || shared::flightPaused()) return;
    const Aircraft* a = Aircraft::activeAircraft.get();
    Transform* fighter = refuelAircraft.get();
    if (!a || !fighter || !refuelTarget) return;
    const float dt = Time::deltaTime;
    const Vec3 P = fighter->position();
    const Vec3 gap = refuelTarget->position() - (P + fighter->forward() * kProbeAhead);
    const float c = glm::length(gap);
    const Vec3 move = fighterMove(gap, fighter->forward(), P.y, a->speed, a->minAirSpeed, dt);
    if (c < kNear) {
        targetProbePos = math::moveToward(targetProbePos, 1.0f, dt);
        radio("Use rear view", 0.2f);
    } else {
        if (c < kCoach) radio("Fly in front of fighter", 0.2f);
        targetProbePos = math::moveToward(targetProbePos, 0.0f, dt);
    }
    if (fuelProbe) fuelProbe->localPosition = probePosition(targetProbePos);
    if (targetProbePos >= kHoseOut) {
        if (c <= kContact) {
            const Vec3 flat(move.x, 0.0f, move.z);
            if (glm::length(flat) > 0.0f)
                fighter->setRotation(math::rotateToward(fighter->rotation(), math::lookRotation(flat), kTurnRate * dt));
            radio("Hold steady", 0.2f);
            if (fuelTimer >= fuelTimerMax) {
                gameCompleted();
                started = false;
            } else {
                fuelTimer += dt;
            }
        } else {
            radio("Adjust speed", 0.2f);
        }
    }
    fighter->setPosition(P + move);
    if (LineRenderer* line = hoseLine.get(); line && fuelProbe && line->positionCount() >= 2) {
        const Transform& self = line->transform();
        line->setPosition(line->positionCount() - 1, self.InverseTransformPoint(fuelProbe->position()));
    }
}

}  // namespace aero
