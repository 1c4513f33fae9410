// An AI aircraft's mover: see EnemyMover.h.

#include "combat/EnemyMover.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(EnemyMover)

void EnemyMover::fields(FieldVisitor& v) {
    v.field("intValue", intValue, Use::State);
}

}  // namespace aero
