#include "flight/GameCamera.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameCamera)

}  // namespace aero
