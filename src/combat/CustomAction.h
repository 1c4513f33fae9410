#pragma once
// Payload hooks that a weapon fires when it destroys a target. CustomAction does nothing;
// BombTriggerObject plays the bomb's falling whistle and, as it lands 1.65 s later, shakes the
// player's view.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class CustomAction : public Component {
    AERO_COMPONENT(CustomAction)
public:
    virtual void trigger() {}
    virtual void trigger(float /*arg*/) {}
    virtual void trigger(const std::string& /*arg*/) {}
};

class BombTriggerObject : public CustomAction {
    AERO_COMPONENT(BombTriggerObject)
public:
    static constexpr float kFallTime = 1.65f;

    using CustomAction::trigger;
    void trigger() override;

private:
    Routine landing();
};

}  // namespace aero
