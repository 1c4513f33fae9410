#include "ui/ButtonSignal.h"

#include "platform/engine/Serialize.h"
#include "shell/Main.h"

namespace aero {

AERO_REGISTER_COMPONENT(ButtonSignal)

void ButtonSignal::fields(FieldVisitor& v) {
    v.field("ID", ID);
    v.field("but", but);
}

void ButtonSignal::Init() {
    but = GetComponent<Button>();
    if (but) but->addListener(*this);  // a second call adds nothing
}

void ButtonSignal::onButtonDown(Button&) {
    if (Main* m = Main::instance.get()) m->onButtonDown(ID);
}

void ButtonSignal::onButtonUp(Button&) {
    if (Main* m = Main::instance.get()) m->onButtonUp(ID);
}

void ButtonSignal::onButtonClick(Button&) {
    if (Main* m = Main::instance.get()) m->onButtonPress(ID);
}

}  // namespace aero
