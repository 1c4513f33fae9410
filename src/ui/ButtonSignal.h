#pragma once
// Turns the toolkit button on the same object into command ids for the main controller: press-down,
// release and tap reach Main::onButtonDown, onButtonUp and onButtonPress. The command id is the
// game's, so it lives here and only here: content writes it as the ButtonSignal's "ID", one of the
// main controller's commands, and the toolkit button beside it knows no command.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/toolkit/Button.h"

namespace aero {

class ButtonSignal : public Component, public ButtonListener {
    AERO_COMPONENT(ButtonSignal)
public:
    std::string ID;   // the command id; others may change it while the game runs
    Ref<Button> but;  // the button on the same object

    void fields(FieldVisitor& v) override;
    void start() override { Init(); }
    // Subscribes to the button on the same object.
    void Init();

    void onButtonDown(Button&) override;
    void onButtonUp(Button&) override;
    void onButtonClick(Button&) override;
};

}  // namespace aero
