/*
 * Keeps an orthographic camera sized so that interface units follow the reference resolution
 * whatever the window's shape. unitsPerPixel() is the base of it: apply() turns it into the
 * camera's orthographic size, on awake, on enable and on every update. Enabled interface cameras
 * stand in a shared registry. The free functions find the camera that shows a layer and convert an
 * object's position to pixels through it.
 */
#include "platform/toolkit/UiCamera.h"

#include <algorithm>

#include "platform/engine/EnableOrder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiControl.h"

namespace aero {

AERO_REGISTER_COMPONENT(UiCamera)

namespace {
std::vector<UiCamera*>& registry() {
    static std::vector<UiCamera*> r;
    return r;
}
// The registry holds plain pointers, so a static reset empties it.
const bool resetRegistry = registerStaticReset([] { registry().clear(); });
}  // namespace

UiCamera::~UiCamera() {
    // Covers a camera destroyed while it is still listed, which would leave a dangling pointer
    // behind.
    unregister();
}

void UiCamera::fields(FieldVisitor& v) {
    v.field("referenceResolution", referenceResolution);
    v.field("scaleMode", scaleMode);
}

Camera* UiCamera::camera() const {
    return hasObject() ? gameObject().GetComponent<Camera>() : nullptr;
}

void UiCamera::awake() {
    Camera* c = camera();
    if (!c) c = gameObject().AddComponent<Camera>();
    c->orthographic = true;
    apply();
}

void UiCamera::onEnable() {
    joinInOrder(registry(), this, &UiCamera::slot_);
    apply();
}

void UiCamera::onDisable() {
    unregister();
}

void UiCamera::unregister() {
    leaveInOrder(registry(), this, &UiCamera::slot_);
}

void UiCamera::update() {
    apply();
}

float UiCamera::unitsPerPixel() const {
    const Camera* c = camera();
    const Vec4 px = c ? c->pixelRect() : Vec4(0, 0, Camera::screenSize());
    // A minimized window can measure 0 pixels; the floor of 1 keeps the divisions below finite.
    const float w = std::max(px.z, 1.0f), h = std::max(px.w, 1.0f);
    const Vec2 ref = glm::max(referenceResolution, Vec2(1.0f));
    switch (scaleMode) {
        case ScaleMode::MatchHeight:
            return ref.y / h;
        case ScaleMode::MatchWidth:
            return ref.x / w;
        case ScaleMode::FitInside:
            break;
    }
    // The larger ratio lets the tighter side decide. For 1280 x 720 in a 1000 x 720 window the
    // ratios are 1.28 and 1, so 1.28 is used and about 1280 x 922 units are visible.
    return std::max(ref.x / w, ref.y / h);
}

Vec2 UiCamera::visibleSize() const {
    const Camera* c = camera();
    const Vec4 px = c ? c->pixelRect() : Vec4(0, 0, Camera::screenSize());
    return Vec2(px.z, px.w) * unitsPerPixel();
}

void UiCamera::apply() const {
    Camera* c = camera();
    if (!c) return;
    c->orthographic = true;
    // The orthographic size is half the visible height: 1080 pixels at 2/3 unit each give 360.
    c->orthographicSize = std::max(c->pixelHeight(), 1.0f) * unitsPerPixel() * 0.5f;
}

const std::vector<UiCamera*>& UiCamera::all() {
    return registry();
}

GameObject* createUiCamera(std::string name, Transform* parent) {
    GameObject* o = Engine::get().createObject(std::move(name), parent);
    o->layer = UiCamera::kLayer;
    o->transform().localPosition = {0.0f, 0.0f, -100.0f};
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = true;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 1000.0f;
    cam->depth = UiCamera::kDepth;
    cam->clearFlags = CameraClearFlags::DepthOnly;
    cam->cullingMask = 1 << UiCamera::kLayer;
    o->AddComponent<UiCamera>();
    return o;
}

Camera* cameraForLayer(int layer) {
    Camera* best = nullptr;
    bool bestIsUi = false;
    for (Camera* c : Camera::allCameras()) {
        if (!c->seesLayer(layer)) continue;
        const bool ui = c->gameObject().GetComponent<UiCamera>() != nullptr;
        // An interface camera beats an ordinary one whatever their depths; depth decides only
        // between two of the same kind. At equal depth the one listed first stays.
        if (!best || (ui && !bestIsUi) || (ui == bestIsUi && c->depth > best->depth)) {
            best = c;
            bestIsUi = ui;
        }
    }
    // The window may have changed since the last update, so the size is set again before the
    // caller converts with this camera.
    if (best)
        if (auto* u = best->gameObject().GetComponent<UiCamera>()) u->apply();
    return best;
}

std::optional<Vec2> uiScreenPosition(const GameObject& obj) {
    Camera* cam = cameraForLayer(obj.layer);
    if (!cam) return std::nullopt;
    Vec2 lo(0.0f), hi(0.0f);
    bool found = false;
    // Touch area, sprite and text are tried in that order, each only if those before gave no
    // rectangle.
    if (auto* c = obj.GetComponent<UiControl>()) found = c->localRect(lo, hi);
    if (!found)
        if (auto* s = obj.GetComponent<Sprite>()) found = s->localRect(lo, hi);
    if (!found)
        if (auto* t = obj.GetComponent<TextMesh>()) found = t->localRect(lo, hi);
    const Vec2 mid = found ? (lo + hi) * 0.5f : Vec2(0.0f);
    const Vec3 world = obj.transform().TransformPoint(Vec3(mid, 0.0f));
    const Vec3 s = cam->worldToScreenPoint(world);
    return Vec2(s.x, s.y);
}

AERO_CHECK_FIELDS(UiCamera, [](const UiCamera& c, const FieldCheck& k) {
    k.positive("referenceResolution", c.referenceResolution, 1e5f);
    k.range("scaleMode", static_cast<int>(c.scaleMode), 0, 2);
})

}  // namespace aero
