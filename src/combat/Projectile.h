#pragma once
// A shot in flight. This holds what a struck aircraft reads of it so far (its damage); flight,
// homing and hits come with the projectile work.

#include "platform/engine/GameObject.h"

namespace aero {

class Projectile : public Component {
    AERO_COMPONENT(Projectile)
public:
    int damage = 15;  // armour taken from what it hits

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
