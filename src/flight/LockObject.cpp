#include "flight/LockObject.h"

#include <fmt/format.h>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/MarkerLabels.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "platform/toolkit/UiControl.h"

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
    v.field("label", label);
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

namespace {

// The HUD-plane rectangle of what the renderers under `root` draw; false when they draw nothing.
bool drawnRect(const GameObject& root, markerLabels::Rect& out) {
    bool any = false;
    for (const Renderer* r : root.GetComponentsInChildren<Renderer>()) {
        Bounds b;
        if (!r->enabled() || !r->worldBounds(b)) continue;
        const Vec2 lo(b.min()), hi(b.max());
        out = any ? markerLabels::Rect{glm::min(out.lo, lo), glm::max(out.hi, hi)} : markerLabels::Rect{lo, hi};
        any = true;
    }
    return any;
}

constexpr float kLabelGap = 4.0f;

}  // namespace

void LockObject::arrangeLabels(const Transform& hud, const Transform& markers) {
    std::vector<LockObject*> shown;
    std::vector<markerLabels::Label> labels;
    const Aircraft* a = Aircraft::activeAircraft.get();
    for (std::size_t i = 0; i < markers.childCount(); ++i) {
        auto* m = markers.child(i)->gameObject().GetComponent<LockObject>();
        if (!m || !m->label || !m->target || !m->gameObject().activeInHierarchy() || !m->display ||
            !m->display->activeInHierarchy())
            continue;
        m->label->transform().localPosition = Vec3(0.0f);
        m->label->SetActive(true);
        markerLabels::Label l;
        if (!drawnRect(*m->label, l.box)) continue;
        l.distance = a ? glm::length(a->transform().position() - m->target->position()) : 0.0f;
        shown.push_back(m);
        labels.push_back(l);
    }
    if (shown.empty()) return;
    // The HUD's controls are looked at only when a label must keep clear of them.
    std::vector<markerLabels::Rect> controls;
    for (const UiControl* c : UiControl::all()) {
        markerLabels::Rect r;
        if (c->gameObject().activeInHierarchy() && c->transform().IsChildOf(&hud) && drawnRect(c->gameObject(), r))
            controls.push_back(r);
    }
    Camera* cam = cameraForLayer(shown[0]->gameObject().layer);
    markerLabels::Rect screen{Vec2(-1e9f), Vec2(1e9f)};
    if (cam) {
        const Vec3 lo = cam->screenToWorldPoint(Vec3(0.0f, 0.0f, 0.0f));
        const Vec3 hi = cam->screenToWorldPoint(Vec3(Input::screenSize, 0.0f));
        screen = {glm::min(Vec2(lo), Vec2(hi)), glm::max(Vec2(lo), Vec2(hi))};
    }
    const std::vector<markerLabels::Placement> at = markerLabels::place(labels, controls, screen, kLabelGap);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GameObject& l = *shown[i]->label;
        // The offset is in the HUD's plane; the label's parent may be scaled.
        const Transform* parent = l.transform().parent();
        const Vec3 world = l.transform().position() + Vec3(at[i].offset, 0.0f);
        l.transform().localPosition = parent ? parent->InverseTransformPoint(world) : world;
        l.SetActive(at[i].shown);
    }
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
