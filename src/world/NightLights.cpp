// Lamps lit at night: see NightLights.h.

#include "world/NightLights.h"

#include "core/Shared.h"
#include "platform/engine/Serialize.h"
#include "platform/render/Renderer.h"
#include "world/SunHandler.h"

namespace aero {

AERO_REGISTER_COMPONENT(NightLights)

void NightLights::fields(FieldVisitor& v) {
    v.field("lamps", lamps);
    v.field("lightOn", lightOn, Use::State);
}

void NightLights::start() {
    show(lightOn);
}

void NightLights::update() {
    const SunHandler* sky = shared::sky();
    const bool night = sky && sky->isNight();
    if (night != lightOn) show(night);
}

void NightLights::show(bool on) {
    lightOn = on;
    if (Renderer* r = lamps.get()) r->setEnabled(on);
}

}  // namespace aero
