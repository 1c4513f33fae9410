#include "ui/ButtonSignal.h"

#include "core/Shared.h"
#include "platform/engine/Serialize.h"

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
    shared::buttonDown(ID);
}

void ButtonSignal::onButtonUp(Button&) {
    shared::buttonUp(ID);
}

void ButtonSignal::onButtonClick(Button&) {
    shared::buttonPress(ID);
}

}  // namespace aero
