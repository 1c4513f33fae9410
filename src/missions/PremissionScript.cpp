// The briefing screen: see PremissionScript.h.

#include "missions/PremissionScript.h"

#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(PremissionScript)
AERO_UI_OPERATION(PremissionScript, startCalibrate)

void PremissionScript::fields(FieldVisitor& v) {
    v.field("connectScreen", connectScreen);
    v.field("missionText", missionText);
    v.field("buttonSprite", buttonSprite);
    v.field("calibrateHint", calibrateHint);
    v.field("calibrateHintText", calibrateHintText);
    v.field("hintTooFlat", hintTooFlat);
    v.field("hintTooUpright", hintTooUpright);
}

GameObject* PremissionScript::startButton() const {
    return buttonSprite ? &buttonSprite->gameObject() : nullptr;
}

void PremissionScript::init() {
    gameObject().SetActive(true);
    shared::playMusic(shared::Music::Day);
    const MissionObject* mission = shared::runningMission();
    // A mission without a description is briefed by its name. With no running mission the old text
    // stays and the start button is shown at once.
    if (missionText && mission)
        missionText->setText(mission->missionDesc.empty() ? mission->missionName : mission->missionDesc);
    shared::showTopBar(false);
    const bool stunt = mission && mission->gameMode == MissionObject::MissionType::StuntMode;
    if (connectScreen) connectScreen->SetActive(stunt);
    if (GameObject* start = startButton()) start->SetActive(!stunt);
    // Runs after the connect panel and start button are switched, because the hint depends on the
    // button being active. Without this call the picture could show an old tilt until the next
    // frame.
    update();
}

PremissionScript::Tilt PremissionScript::tiltOf(float y) {
    if (y > kTiltMax) return Tilt::TooFlat;
    if (y < kTiltMin) return Tilt::TooUpright;
    return Tilt::Usable;
}

bool PremissionScript::calibrate() {
    return tiltOf(Input::acceleration.y) == Tilt::Usable;
}

void PremissionScript::startCalibrate() {
    if (connectScreen) connectScreen->SetActive(false);
    if (GameObject* start = startButton()) start->SetActive(true);
}

void PremissionScript::update() {
    const Tilt tilt = tiltOf(Input::acceleration.y);
    const bool usable = tilt == Tilt::Usable;
    if (buttonSprite) buttonSprite->setSprite(usable ? calibratedSprite : needCalibrateSprite);
    const GameObject* start = startButton();
    if (calibrateHint) calibrateHint->SetActive(!usable && (!start || start->activeSelf()));
    if (!usable && calibrateHintText) {
        const std::string& line = tilt == Tilt::TooFlat ? hintTooFlat : hintTooUpright;
        if (!line.empty() && calibrateHintText->text != line) calibrateHintText->setText(line);
    }
}

}  // namespace aero
