// The mission's gem: see GemPickup.h.

#include "missions/GemPickup.h"

#include "core/Shared.h"
#include "flight/RadarObject.h"
#include "missions/MissionObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"

namespace aero {

AERO_REGISTER_COMPONENT(GemPickup)

void GemPickup::fields(FieldVisitor& v) {
    v.field("valid", valid, Use::State);
}

void GemPickup::start() {
    shared::addRadarBlip(&transform(), RadarObject::Gem, true);
}

void GemPickup::update() {
    transform().Rotate(Vec3(0.0f, 1.0f, 0.0f), kSpinDegreesPerSecond * Time::deltaTime);
}

void GemPickup::onTriggerEnter(Collider&) {
    if (!valid) return;
    if (MissionObject* mission = shared::runningMission()) mission->collectGem = true;
    shared::playPickupSound();
    destroy(&gameObject());
    valid = false;
}

}  // namespace aero
