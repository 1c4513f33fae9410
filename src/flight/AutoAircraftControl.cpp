#include "flight/AutoAircraftControl.h"

#include "flight/Aircraft.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"

namespace aero {

AERO_REGISTER_COMPONENT(AutoAircraftControl)

void AutoAircraftControl::fields(FieldVisitor& v) {
    v.field("aircraft", aircraft);
    v.field("center", center);
    v.field("speed", speed);
    v.field("lookUp", lookUp);
    v.field("parked", parked);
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
