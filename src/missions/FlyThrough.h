#pragma once
// A closing camera sequence that a mission may play after its completion. This holds its start;
// the camera path comes with the race mission.

#include "platform/engine/GameObject.h"

namespace aero {

class FlyThrough : public Component {
    AERO_COMPONENT(FlyThrough)
public:
    // Starts the sequence: so far it shows its object.
    virtual void init();
};

}  // namespace aero
