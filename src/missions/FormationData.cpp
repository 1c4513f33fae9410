// A formation figure: see FormationData.h.

#include "missions/FormationData.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(FormationData)

}  // namespace aero
