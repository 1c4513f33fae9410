#pragma once
// A weapon carried at an aircraft's fire mount. This holds the shared base that the aircraft
// mounts, fires and stops; the machine gun, the distance weapon and the lock-on scan come with
// the weapons work.

#include "platform/engine/GameObject.h"

namespace aero {

class Weapon : public Component {
    AERO_COMPONENT(Weapon)
public:
    bool onlyTriggerByAction = false;  // fired through the context action button only
    bool raycast = false;              // aims at the ground point straight ahead
    Ref<GameObject> owner;             // the carrier
    Ref<GameObject> indicator;         // the HUD ammunition ring
    int bombLayerMask = 0;             // the "Landing" layer and the default layer

    void fields(FieldVisitor& v) override;

    virtual void init();
    virtual void fire() {}
    virtual void stopFire() {}
};

}  // namespace aero
