// The closing camera sequence: see FlyThrough.h.

#include "missions/FlyThrough.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(FlyThrough)

void FlyThrough::init() {
    gameObject().SetActive(true);
}

}  // namespace aero
