#include "flight/LockObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/LandingArea.h"
#include "flight/MarkerLabels.h"
#include "flight/ObjectiveCue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "platform/toolkit/UiControl.h"

namespace aero {

AERO_REGISTER_COMPONENT(LockObject)
AERO_REGISTER_COMPONENT(MarkerKeepOut)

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
    v.field("heightText", heightText);
    v.field("panel", panel);
    v.field("arrow", arrow);
    v.field("runwayLine", runwayLine);
    v.field("edgeMargin", edgeMargin);
    v.field("onScreen", onScreen, Use::State);
    v.field("arrowAngle", arrowAngle, Use::State);
    v.field("heightDifference", heightDifference, Use::State);
}

namespace {

// Falls back to the main camera when there is no game camera or it carries no Camera.
Camera* worldCamera() {
    GameCamera* cam = shared::gameCamera();
    Camera* c = cam ? cam->GetComponent<Camera>() : nullptr;
    return c ? c : Camera::main();
}

// The world camera as the objective cue reads it, on the screen it draws into; the margin is
// given in the HUD's units.
CueView cueView(const Camera& world, const Camera& hud, float margin) {
    CueView v;
    v.position = world.transform().position();
    v.rotation = world.transform().rotation();
    v.fieldOfView = world.fieldOfView;
    const Vec4 r = world.pixelRect();
    v.screenSize = Vec2(r.z, r.w);
    const float unitsPerPixel = glm::length(hud.screenToWorldPoint(Vec3(1.0f, 0.0f, 0.0f)) -
                                            hud.screenToWorldPoint(Vec3(0.0f, 0.0f, 0.0f)));
    v.margin = unitsPerPixel > 0.0f ? margin / unitsPerPixel : margin;
    return v;
}

// The world's screen point at the HUD's plane.
Vec3 onHud(const Camera& world, const Camera& hud, const Vec2& pixel) {
    const Vec4 r = world.pixelRect();
    return hud.screenToWorldPoint(Vec3(pixel + Vec2(r.x, r.y), 0.0f));
}

// The landing area a marker points into: the one its target (a spawn point) stands on.
const LandingArea* landingAreaOf(const Transform& t) {
    if (const auto* a = t.gameObject().GetComponent<LandingArea>()) return a;
    const Transform* p = t.parent();
    return p ? p->gameObject().GetComponent<LandingArea>() : nullptr;
}

}  // namespace

// Exactly 500 is still close, while exactly 2000 is already very far.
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
    const Vec3 at = target->position();
    const float distance = glm::length(a->transform().position() - at);
    Camera* world = worldCamera();
    Camera* hud = cameraForLayer(gameObject().layer);
    auto hide = [&] {
        if (display) display->SetActive(false);
    };
    if (distance > displayDistance || !world || !hud || distance <= kReachedDistance) return hide();
    transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 drawn = bendObject ? CurvedWorld::bentPosition(at) : at;
    const ObjectiveCue cue = objectiveCue(cueView(*world, *hud, edgeMargin), at, a->transform().position(), drawn);
    onScreen = cue.onScreen;
    arrowAngle = cue.arrowAngle;
    heightDifference = cue.heightDifference;
    if (display) display->SetActive(true);
    const Vec3 q = onHud(*world, *hud, cue.place);
    const Vec3 bend = CurvedWorld::currentBend();
    transform().setPosition(Vec3(q.x + bend.x, q.y + bend.y, 0.0f));
    pointArrow(!cue.onScreen, cue.arrowAngle);
    drawRunway(*world, *hud, !a->onGround);
    if (locked) return;
    showDistance(distance);
    showHeight(cue.heightDifference);
}

std::string LockObject::heightLabel(float difference) {
    if (!(std::abs(difference) >= kLevelBand)) return {};
    return fmt::format("{} {}", difference > 0.0f ? "\u2191" : "\u2193", std::lround(std::abs(difference)));
}

void LockObject::showHeight(float difference) {
    if (!heightText) return;
    std::string t = heightLabel(difference);
    if (t == heightText->text) return;
    heightText->setText(std::move(t));
    fitPanel();
}

// The distance and the height side by side, centred on the plate, which fits round them.
void LockObject::fitPanel() {
    if (!Distance) return;
    constexpr float kSpace = 8.0f, kPadding = 22.0f, kLeast = 64.0f;
    const float d = Distance->bounds().x;
    const float h = heightText ? heightText->bounds().x : 0.0f;
    const float total = d + (h > 0.0f ? kSpace + h : 0.0f);
    Distance->transform().localPosition.x = -total * 0.5f + d * 0.5f;
    if (heightText) heightText->transform().localPosition.x = total * 0.5f - h * 0.5f;
    if (panel) panel->dimensions.x = std::max(kLeast, total + kPadding);
}

void LockObject::pointArrow(bool shown, float angle) {
    if (!arrow) return;
    constexpr float kReach = 36.0f;  // from the icon's middle
    arrow->gameObject().SetActive(shown);
    if (!shown) return;
    const float r = angle * math::kDeg2Rad;
    arrow->transform().localPosition = Vec3(std::cos(r) * kReach, std::sin(r) * kReach, 0.0f);
    arrow->transform().localRotation = math::euler(0.0f, 0.0f, angle);
}

void LockObject::drawRunway(const Camera& world, const Camera& hud, bool shown) {
    if (!runwayLine) return;
    const LandingArea* area = target ? landingAreaOf(*target) : nullptr;
    const Transform* runway = area ? &area->transform() : nullptr;
    ScreenSegment seg;
    if (shown && runway) {
        // Half the runway's length: its collider's, or else from its middle out past the spawn point.
        float half = glm::length(target->position() - runway->position()) + 40.0f;
        if (const auto* box = area->gameObject().GetComponent<BoxCollider>())
            half = box->size.z * runway->lossyScale().z * 0.5f;
        Vec3 along = runway->forward();
        along.y = 0.0f;
        if (glm::length(along) > 1e-4f) {
            along = glm::normalize(along) * (half + kApproachLength);
            Vec3 from = runway->position() - along, to = runway->position() + along;
            if (bendObject) {
                from = CurvedWorld::bentPosition(from);
                to = CurvedWorld::bentPosition(to);
            }
            seg = screenSegment(cueView(world, hud, 0.0f), from, to);
        }
    }
    runwayLine->gameObject().SetActive(seg.visible);
    if (!seg.visible) return;
    const Vec3 a = onHud(world, hud, seg.from), b = onHud(world, hud, seg.to);
    const Vec2 d(b - a);
    const float length = glm::length(d);
    const Vec2 picture = runwayLine->size() / glm::max(glm::abs(runwayLine->scale), Vec2(1e-6f));
    runwayLine->transform().setPosition(Vec3((Vec2(a) + Vec2(b)) * 0.5f, 0.0f));
    runwayLine->transform().setRotation(math::euler(0.0f, 0.0f, std::atan2(d.y, d.x) * math::kRad2Deg));
    runwayLine->scale.x = picture.x > 0.0f ? length / picture.x : 0.0f;
}

void LockObject::showDistance(float distance) {
    const long shown = static_cast<long>(distance);
    if (Distance && shown != shownDistance_) {
        shownDistance_ = shown;
        Distance->setText(fmt::format("{}", shown));
        fitPanel();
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
    // The icon with its arrow, as drawn now.
    auto iconRect = [](const LockObject& m) {
        markerLabels::Rect r, arrowRect;
        const bool icon = m.Icon && m.Icon->gameObject().activeInHierarchy() && drawnRect(m.Icon->gameObject(), r);
        if (m.arrow && m.arrow->gameObject().activeInHierarchy() && drawnRect(m.arrow->gameObject(), arrowRect))
            r = icon ? markerLabels::Rect{glm::min(r.lo, arrowRect.lo), glm::max(r.hi, arrowRect.hi)} : arrowRect;
        return r;
    };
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
        l.icon = iconRect(*m);
        shown.push_back(m);
        labels.push_back(l);
    }
    if (shown.empty()) return;
    // The HUD's controls are looked at only when a marker must keep clear of them.
    std::vector<markerLabels::Rect> controls;
    auto keepOut = [&](const Component& c) {
        markerLabels::Rect r;
        if (c.gameObject().activeInHierarchy() && c.transform().IsChildOf(&hud) && drawnRect(c.gameObject(), r))
            controls.push_back(r);
    };
    for (const UiControl* c : UiControl::all()) keepOut(*c);
    for (const MarkerKeepOut* k : hud.gameObject().GetComponentsInChildren<MarkerKeepOut>()) keepOut(*k);
    Camera* cam = cameraForLayer(shown[0]->gameObject().layer);
    markerLabels::Rect screen{Vec2(-1e9f), Vec2(1e9f)};
    if (cam) {
        const Vec3 lo = cam->screenToWorldPoint(Vec3(0.0f, 0.0f, 0.0f));
        const Vec3 hi = cam->screenToWorldPoint(Vec3(Input::screenSize, 0.0f));
        screen = {glm::min(Vec2(lo), Vec2(hi)), glm::max(Vec2(lo), Vec2(hi))};
    }
    // A marker on a control moves just clear of it, with room for the arrow it then shows.
    constexpr float kArrowRoom = 28.0f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        LockObject& m = *shown[i];
        markerLabels::Rect room = labels[i].icon;
        if (m.onScreen) room = {room.lo - Vec2(kArrowRoom), room.hi + Vec2(kArrowRoom)};
        const Vec2 off = markerLabels::clearOf(room, controls, screen, kLabelGap);
        if (off == Vec2(0.0f)) continue;
        m.transform().setPosition(m.transform().position() + Vec3(off, 0.0f));
        if (m.onScreen) {
            m.arrowAngle = std::atan2(-off.y, -off.x) * math::kRad2Deg;
            m.pointArrow(true, m.arrowAngle);
        }
        labels[i].box = labels[i].box.moved(off);
        labels[i].icon = iconRect(m);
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
    if (heightText) heightText->setText("");
    fitPanel();
    shownDistance_ = -1;
    locked = true;
}

void LockObject::setLockDeactivate() {
    if (!locked) return;
    // stateFor() never returns init, so the next showDistance() sees a change and replaces the
    // lock icon.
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
