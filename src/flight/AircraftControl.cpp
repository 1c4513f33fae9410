#include "flight/AircraftControl.h"

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AutoAircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/SpeedControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"

namespace aero {

AERO_REGISTER_COMPONENT(AircraftControl)
AERO_REGISTER_COMPONENT(AirplaneControl)

void AircraftControl::fields(FieldVisitor& v) {
    v.field("aircraft", aircraft);
}

void AircraftControl::init() {
    aircraft = GetComponent<Aircraft>();
    if (aircraft) aircraft->Init();
}

void AircraftControl::disabled() {
    aircraft = GetComponent<Aircraft>();
    if (aircraft) aircraft->setEnabled(false);
}

void AirplaneControl::fields(FieldVisitor& v) {
    AircraftControl::fields(v);
    v.field("shakeX", shakeX, Use::State);
    v.field("shakeY", shakeY, Use::State);
    v.field("shakeDuration", shakeDuration, Use::State);
    v.field("currentMagnitude", currentMagnitude, Use::State);
}

void AirplaneControl::init() {
    // The base call comes first because it fills aircraft, which the steps below use.
    AircraftControl::init();
    if (auto* autopilot = GetComponent<AutoAircraftControl>()) autopilot->setEnabled(false);
    if (aircraft) aircraft->setEnabled(true);
    setEnabled(true);
    GameControl* hud = shared::hud();
    if (hud && hud->speedControl && hud->speedControl->slider) hud->speedControl->slider->SetActive(true);
    GameCamera* gameCam = shared::gameCamera();
    if (gameCam && aircraft) {
        Transform& cam = gameCam->transform();
        cam.SetParent(&transform(), true);
        if (aircraft->camPosTarget) cam.setPosition(aircraft->camPosTarget->position());
        if (aircraft->camLookTarget) cam.LookAt(aircraft->camLookTarget->position());
    }
}

void AirplaneControl::disabled() {
    // The autopilot copies speed and onGround from the aircraft, so it starts before the base call
    // switches that component off.
    if (auto* autopilot = GetComponent<AutoAircraftControl>()) autopilot->init();
    setEnabled(false);
    AircraftControl::disabled();
}

void AirplaneControl::shakeCam(float magnitude, float duration) {
    // An equal magnitude is ignored too, so repeated calls don't prolong a shake.
    if (magnitude <= currentMagnitude) return;
    shakeX = (Random::value() - 0.5f) * magnitude;
    shakeY = (Random::value() - 0.5f) * magnitude;
    shakeDuration = duration;
    currentMagnitude = magnitude;
}

void AirplaneControl::suppressShake() {
    shakeDuration = 0.0f;
    shakeX = 0.0f;
    shakeY = 0.0f;
}

// Bypasses the magnitude check, so a hit replaces the offsets of even a stronger shake.
void AirplaneControl::hit(Projectile*) {
    shakeX = (Random::value() - 0.5f) * 8.0f;
    shakeY = (Random::value() - 0.5f) * 8.0f;
}

void AirplaneControl::fixedUpdate() {
    if (shakeDuration <= 0.0f) {
        currentMagnitude = 0.0f;
        // With no time left an offset of 4 goes to -3.6, then 3.24, fading while it still changes
        // side.
        shakeX *= -0.9f;
        shakeY *= -0.9f;
    } else {
        shakeX = -shakeX;
        shakeY = -shakeY;
    }
}

void AirplaneControl::lateUpdate() {
    if (shared::flightPaused()) return;
    shakeDuration -= Time::deltaTime;
    GameCamera* cam = shared::gameCamera();
    if (!cam || !aircraft) return;
    // Follow first: its LookAt sets the rotation anew, so the shake added below doesn't build up
    // from frame to frame.
    cam->updateFollowAndLook();
    // Shake, and a view that lags behind the turn.
    cam->transform().Rotate(Vec3(shakeY, shakeX - aircraft->horizontalSpeed, 0.0f));
}

}  // namespace aero
