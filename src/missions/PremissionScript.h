#pragma once
// The briefing screen shown before a mission starts. This holds its opening; the mission text, the
// tilt check and the stunt-mode panel come with the briefing and result screens.

#include "platform/engine/GameObject.h"

namespace aero {

class PremissionScript : public Component {
    AERO_COMPONENT(PremissionScript)
public:
    // Shows the screen.
    void init();
};

}  // namespace aero
