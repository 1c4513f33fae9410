/*
 * Keeps the throttle value and drives the speedometer needle and altimeter from the active
 * aircraft. While a scroll bar exists it is the source of the value: update() copies it back every
 * frame, so a throttle change has to go through setValue(), which writes both. Without an active
 * aircraft the dials keep their last reading.
 */
#include "flight/SpeedControl.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "flight/Aircraft.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/toolkit/ScrollBar.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(SpeedControl)

void SpeedControl::fields(FieldVisitor& v) {
    v.field("scrollBar", scrollBar);
    v.field("slider", slider);
    v.field("speedFill", speedFill);
    v.field("speedArrow", speedArrow);
    v.field("altiText", altiText);
    v.field("value", value, Use::State);
    v.field("speedoTopSpeed", speedoTopSpeed, Use::State);
    v.field("arrowEuler", arrowEuler, Use::State);
    v.field("altimeter", altimeter, Use::State);
}

void SpeedControl::setValue(float num) {
    value = num;
    if (scrollBar) scrollBar->setValue(num);
    if (speedFill) speedFill->localScale = Vec3(num, 1.0f, 1.0f);
}

std::string SpeedControl::altimeterText(float height) {
    // Truncated toward zero; far outside any flying height the reading saturates.
    const double h = std::trunc(static_cast<double>(height));
    // Converting a double beyond the range of long long is undefined, so the limit is applied
    // before the cast. NaN fails the comparison and takes the positive limit.
    const long long whole = static_cast<long long>(std::fabs(h) < 9e17 ? h : (h < 0 ? -9e17 : 9e17));
    // Keeps the last five characters: 12.9 becomes "0000012" and shows as "00012", while 123456
    // shows as "23456".
    std::string s = "00000" + std::to_string(whole);
    return s.substr(s.size() - 5);
}

void SpeedControl::update() {
    if (scrollBar) value = scrollBar->value;
    if (speedFill) speedFill->localScale = Vec3(value, 1.0f, 1.0f);

    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    float speed = a->rBody ? glm::length(a->rBody->velocity()) : 0.0f;
    // Speeds above the dial's top hold the needle at its end, and a dial with no top speed yet
    // reads 0 instead of dividing by zero.
    float t = speedoTopSpeed > 0.0f ? math::clamp(speed / speedoTopSpeed, 0.0f, 1.0f) : 0.0f;
    arrowEuler.z = needleAngle(t, Random::value());
    if (a->engineFail) arrowEuler.z += static_cast<float>(Random::range(-2, 2));
    if (speedArrow) speedArrow->setRotation(math::euler(arrowEuler));
}

void SpeedControl::lateUpdate() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    altimeter = altimeterText(a->groundHeight);
    if (altiText) altiText->setText(altimeter);
}

}  // namespace aero
