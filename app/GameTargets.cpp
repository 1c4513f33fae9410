/*
 * Hands a script's throttle value to the HUD's speed control, or to the ScriptTargets version
 * while there is none.
 */
#include "GameTargets.h"

#include "flight/GameControl.h"
#include "flight/SpeedControl.h"
#include "shell/Main.h"

namespace aero::app {

std::string GameTargets::throttle(float value) {
    Main* main = Main::instance.get();
    if (!main || !main->controls || !main->controls->speedControl) return ScriptTargets::throttle(value);
    main->controls->speedControl->setValue(value);
    return {};
}

}  // namespace aero::app
