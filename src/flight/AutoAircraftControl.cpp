#include "flight/AutoAircraftControl.h"

#include "flight/Aircraft.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"

namespace aero {

AERO_REGISTER_COMPONENT(AutoAircraftControl)

void AutoAircraftControl::fields(FieldVisitor& v) {
    v.field("aircraft", aircraft);
    v.field("center", center, Use::State);
    v.field("speed", speed, Use::State);
    v.field("lookUp", lookUp, Use::State);
    v.field("parked", parked, Use::State);
}

void AutoAircraftControl::awake() {
    aircraft = GetComponent<Aircraft>();
    lookUp = math::lookRotation(Vec3(0.0f, 1.0f, 0.0f));
}

void AutoAircraftControl::init() {
    center = transform().position();
    if (aircraft) speed = aircraft->speed;
    setEnabled(true);
    parked = aircraft && aircraft->onGround;
}

}  // namespace aero
