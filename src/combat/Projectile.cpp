#include "combat/Projectile.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(Projectile)

void Projectile::fields(FieldVisitor& v) {
    v.field("damage", damage);
}

}  // namespace aero
