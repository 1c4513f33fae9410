/*
 * Turns the aircraft's speed into a trail strength from 0 to 1 and scales the trail's time and end
 * width by it. start() derives both speed limits from the aircraft once, so a later change of
 * topAirSpeed or boostPower does not reach update(). Without an aircraft the strength runs down to
 * 0.
 */
#include "flight/TrailHandler.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "flight/Aircraft.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"

namespace aero {

AERO_REGISTER_COMPONENT(TrailHandler)

void TrailHandler::fields(FieldVisitor& v) {
    v.field("aircraft", aircraft);
    v.field("minLimit", minLimit);
    v.field("trail", trail);
    v.field("minLimitValue", minLimitValue, Use::State);
    v.field("maxLimitValue", maxLimitValue, Use::State);
    v.field("value", value, Use::State);
}

void TrailHandler::start() {
    trail = gameObject().GetComponent<TrailRenderer>();
    if (TrailRenderer* t = trail.get()) t->time = 0.0f;
    value = 0.0f;
    if (Aircraft* a = aircraft.get()) {
        minLimitValue = a->topAirSpeed * minLimit;
        maxLimitValue = a->topAirSpeed * a->boostPower;
    }
}

void TrailHandler::update() {
    Aircraft* a = aircraft.get();
    float v = 0.0f;
    if (a && a->rBody) v = glm::length(a->rBody->velocity());
    float target = 0.0f;
    // With limits of 60 and 200, a speed of 160 gives (160 - 60) / 200 = 0.5; full strength comes
    // at 260.
    if (v > minLimitValue && maxLimitValue > 0.0f) target = std::min((v - minLimitValue) / maxLimitValue, 1.0f);
    value = math::moveToward(value, target, Time::deltaTime);
    if (TrailRenderer* t = trail.get()) {
        t->time = value * kTimeAtFull;
        t->endWidth = value * kWidthAtFull;
    }
}

}  // namespace aero
