#pragma once
// Lamps that are lit at night: the runway lights of the airports and the lit windows of the towns,
// drawn by one renderer that is shown exactly while the sky says it is night (SunHandler::isNight)
// and hidden, costing nothing, by day. Without a sky the lamps stay dark.

#include "platform/engine/GameObject.h"

namespace aero {

class Renderer;

class NightLights : public Component {
    AERO_COMPONENT(NightLights)
public:
    Ref<Renderer> lamps;
    bool lightOn = false;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    void show(bool on);
};

}  // namespace aero
