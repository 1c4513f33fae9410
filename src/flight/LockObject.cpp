#include "flight/LockObject.h"

#include <fmt/format.h>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"

namespace aero {

AERO_REGISTER_COMPONENT(LockObject)

void LockObject::fields(FieldVisitor& v) {
    v.field("state", state, Use::State);
    v.field("target", target, Use::State);
    v.field("displayDistance", displayDistance);
    v.field("display", display);
    v.field("Distance", Distance);
    v.field("Name", Name);
    v.field("Icon", Icon);
    v.field("bendObject", bendObject);
    v.field("locked", locked, Use::State);
}

namespace {

Camera* worldCamera() {
    GameCamera* cam = shared::gameCamera();
    Camera* c = cam ? cam->GetComponent<Camera>() : nullptr;
    return c ? c : Camera::main();
}

}  // namespace

LockObject::LockState LockObject::stateFor(float distance) {
    if (distance <= 500.0f) return close;
    if (distance < 2000.0f) return far;
    return veryFar;
}

void LockObject::start() {
    transform().localPosition = Vec3(0.0f, 0.0f, -11.0f);
    if (display) display->SetActive(false);
}

void LockObject::update() {
    if (!target) {
        destroy(&gameObject());
        return;
    }
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    const float distance = glm::length(a->transform().position() - target->position());
    auto hide = [&] {
        if (display) display->SetActive(false);
    };
    if (distance > displayDistance) return hide();
    transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 w = bendObject ? CurvedWorld::bentPosition(target->position()) : target->position();
    Camera* world = worldCamera();
    Camera* hud = cameraForLayer(gameObject().layer);
    if (!world || !hud) return hide();
    const Vec3 screen = world->worldToScreenPoint(w);
    if (screen.z < 0.0f) return hide();
    if (distance <= kReachedDistance) return hide();
    const Vec3 q = hud->screenToWorldPoint(screen);
    if (display) display->SetActive(true);
    const Vec3 bend = CurvedWorld::currentBend();
    transform().setPosition(Vec3(q.x + bend.x, q.y + bend.y, 0.0f));
    if (locked) return;
    showDistance(distance);
}

void LockObject::showDistance(float distance) {
    const long shown = static_cast<long>(distance);
    if (Distance && shown != shownDistance_) {
        shownDistance_ = shown;
        Distance->setText(fmt::format("{}", shown));
    }
    if (state == custom) return;
    const LockState now = stateFor(distance);
    if (now == state) return;
    state = now;
    if (!Icon) return;
    Icon->setSprite(now == close ? kIconClose : now == far ? kIconFar : kIconVeryFar);
}

void LockObject::setLockActive() {
    if (locked) return;
    if (Icon) Icon->setSprite(kIconLocked);
    if (Distance) Distance->setText("Locked");
    shownDistance_ = -1;
    locked = true;
}

void LockObject::setLockDeactivate() {
    if (!locked) return;
    state = init;
    locked = false;
}

void LockObject::setCustomIcon(int icon) {
    if (Icon) {
        Icon->setSprite(icon);
        Icon->setColor(Color(1.0f));
    }
    state = custom;
}

}  // namespace aero
