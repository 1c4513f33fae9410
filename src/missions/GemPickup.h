#pragma once
// The mission's gem, the third star. Placed by its mission at init, it shows on the radar (kept on
// the rim, so the player can always find it) and turns slowly about its own up axis. The first
// trigger contact collects it: the running mission notes the gem, the pickup chime plays and the
// gem goes. Its collider sits on the pickup layer, which only the player's aircraft and sky-diver
// reach, so any contact is the player's.

#include "platform/engine/GameObject.h"

namespace aero {

class Collider;

class GemPickup : public Component {
    AERO_COMPONENT(GemPickup)
public:
    static constexpr float kSpinDegreesPerSecond = 30.0f;

    bool valid = true;  // not yet collected

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace aero
