#pragma once
// The in-flight pause panel: resume, restart and quit, and in a free flight the hangar button that
// changes aircraft without ending the flight. The panel is opened and closed by the flight's pause.

#include "platform/engine/GameObject.h"

namespace aero {

class PauseMenuHandler : public Component {
    AERO_COMPONENT(PauseMenuHandler)
public:
    Ref<GameObject> hangarButton;  // shown in free flight only

    void fields(FieldVisitor& v) override;
    void onEnable() override;
};

}  // namespace aero
