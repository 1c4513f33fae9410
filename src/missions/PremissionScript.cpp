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
}

GameObject* PremissionScript::startButton() const {
    return buttonSprite ? &buttonSprite->gameObject() : nullptr;
}

void PremissionScript::init() {
    gameObject().SetActive(true);
    shared::playMusic(shared::Music::Day);
    const MissionObject* mission = shared::runningMission();
    if (missionText && mission)
        missionText->setText(mission->missionDesc.empty() ? mission->missionName : mission->missionDesc);
    shared::showTopBar(false);
    const bool stunt = mission && mission->gameMode == MissionObject::MissionType::StuntMode;
    if (connectScreen) connectScreen->SetActive(stunt);
    if (GameObject* start = startButton()) start->SetActive(!stunt);
    update();
}

bool PremissionScript::calibrate() {
    const float y = Input::acceleration.y;
    return y >= kTiltMin && y <= kTiltMax;
}

void PremissionScript::startCalibrate() {
    if (connectScreen) connectScreen->SetActive(false);
    if (GameObject* start = startButton()) start->SetActive(true);
}

void PremissionScript::update() {
    const bool usable = calibrate();
    if (buttonSprite) buttonSprite->setSprite(usable ? calibratedSprite : needCalibrateSprite);
    const GameObject* start = startButton();
    if (calibrateHint) calibrateHint->SetActive(!usable && (!start || start->activeSelf()));
}

}  // namespace aero
