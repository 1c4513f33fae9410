#pragma once
// What scripts reach in the running game: the throttle the flight model reads. The other steps
// keep the messages of ScriptTargets until the HUD buttons and the main controller's commands
// exist.

#include "ScriptTargets.h"

namespace aero::app {

class GameTargets : public ScriptTargets {
public:
    // Sets the HUD throttle (SpeedControl.value); without a flight, says there is no throttle.
    std::string throttle(float value) override;
};

}  // namespace aero::app
