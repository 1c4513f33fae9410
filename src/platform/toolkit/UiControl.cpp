/*
 * Turns the frame's list of touches into began, moved and ended calls on the control that owns
 * each finger. One static router, shared by all controls, holds the enabled controls and the
 * captured fingers. Enabling a control puts it in the router's list, and a new touch picks its
 * owner from that list by hit test. Later phases go to that owner by finger id without another hit
 * test, so a drag may leave the control's area and still be reported to it. Disabling a control
 * takes it out of the list and cancels its fingers.
 */
#include "platform/toolkit/UiControl.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"

namespace aero {

// The fingers held by controls, and the frame last routed.
struct UiTouchRouter {
    // One held finger and its owner. `last` is the newest touch seen, reported again as the final
    // one when the device stops listing the finger or the control is disabled.
    struct Capture {
        int finger;
        Ref<UiControl> control;
        Touch last;
    };
    std::vector<Capture> captures;
    long routedFrame = -1;
    std::vector<UiControl*> controls;
    // Grows with each enabling, so a larger enableOrder means enabled later.
    std::uint64_t enableCounter = 0;

    static UiTouchRouter& get() {
        static UiTouchRouter r;
        return r;
    }

    // Removes the capture and hands back a copy, before the caller reports the end. A touchEnded
    // handler that disables its own control therefore can't have the same finger ended twice, and
    // isTouched() no longer counts this finger while the handler runs.
    std::optional<Capture> take(int finger) {
        for (std::size_t i = 0; i < captures.size(); ++i)
            if (captures[i].finger == finger) {
                Capture c = captures[i];
                captures.erase(captures.begin() + static_cast<std::ptrdiff_t>(i));
                if (UiControl* u = c.control.get()) --u->live_.fingers;
                return c;
            }
        return std::nullopt;
    }
    Capture* find(int finger) {
        for (auto& c : captures)
            if (c.finger == finger) return &c;
        return nullptr;
    }
    static void end(const Capture& c, const Touch& t, bool canceled) {
        if (UiControl* u = c.control.get()) u->touchEnded(t, canceled);
    }

    void route() {
        // Fingers the device no longer reports were taken away.
        for (std::size_t i = 0; i < captures.size();) {
            const int f = captures[i].finger;
            const bool present = std::any_of(Input::touches.begin(), Input::touches.end(),
                                             [&](const Touch& t) { return t.fingerId == f; });
            if (present) {
                ++i;
                continue;
            }
            // take() erased entry i and the next capture moved into its place, so i is not
            // advanced here.
            if (auto c = take(f)) end(*c, c->last, true);
        }
        const std::vector<Touch> touches = Input::touches;  // handlers may change input
        for (const Touch& t : touches) {
            switch (t.phase) {
                case TouchPhase::Began: {
                    // A finger that begins while still captured never had its end seen. The old
                    // owner is canceled first, which keeps at most one capture per finger.
                    if (auto stale = take(t.fingerId)) end(*stale, stale->last, true);
                    if (UiControl* c = UiControl::topmostAt(t.position)) {
                        // Captured and counted before touchBegan, so a handler that disables the
                        // control finds this finger in the list and gets it canceled.
                        captures.push_back({t.fingerId, Ref<UiControl>(c), t});
                        ++c->live_.fingers;
                        c->touchBegan(t);
                    }
                    break;
                }
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    if (Capture* c = find(t.fingerId)) {
                        // Stored before the handler runs, since touchMoved may change the capture
                        // list and leave `c` dangling.
                        c->last = t;
                        if (UiControl* u = c->control.get()) u->touchMoved(t);
                    }
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    if (auto c = take(t.fingerId)) end(*c, t, t.phase == TouchPhase::Canceled);
                    break;
            }
        }
    }
};

namespace {
const bool resetRouter = registerStaticReset([] {
    UiTouchRouter& r = UiTouchRouter::get();
    r.captures.clear();
    r.controls.clear();
    r.routedFrame = -1;
    r.enableCounter = 0;
});
}  // namespace

// The derived part is already gone here, so touchEnded could only reach the base's empty version;
// the captures are dropped without calling it.
UiControl::~UiControl() {
    auto& r = UiTouchRouter::get();
    std::erase_if(r.captures, [&](const UiTouchRouter::Capture& c) { return c.control.get() == this; });
    std::erase(r.controls, this);
}

// A repeated call for a listed control changes nothing, so it keeps its place in the enabling
// order.
void UiControl::onEnable() {
    auto& r = UiTouchRouter::get();
    if (std::find(r.controls.begin(), r.controls.end(), this) == r.controls.end()) {
        r.controls.push_back(this);
        live_.enableOrder = ++r.enableCounter;
    }
}

void UiControl::onDisable() {
    auto& r = UiTouchRouter::get();
    std::erase(r.controls, this);
    // Fingers on a control that goes away are canceled: it reports them ended.
    for (;;) {
        // The search starts over after each cancel, because touchEnded may change the list and
        // invalidate the iterator.
        auto it = std::find_if(r.captures.begin(), r.captures.end(),
                               [&](const UiTouchRouter::Capture& c) { return c.control.get() == this; });
        if (it == r.captures.end()) break;
        auto c = r.take(it->finger);
        if (c) UiTouchRouter::end(*c, c->last, true);
    }
    live_.fingers = 0;
}

void UiControl::update() {
    routeTouches();
}

void UiControl::routeTouches() {
    auto& r = UiTouchRouter::get();
    if (r.routedFrame == Time::frameCount) return;
    // Marked before routing, so a handler that calls routeTouches() again returns at once instead
    // of routing the same touches twice.
    r.routedFrame = Time::frameCount;
    r.route();
}

const std::vector<UiControl*>& UiControl::all() {
    return UiTouchRouter::get().controls;
}

// The corners are the box centre minus and plus half its size: centre (1, 0) and size (4, 2) give
// lo (-1, -1) and hi (3, 1).
bool UiControl::localRect(Vec2& lo, Vec2& hi) const {
    if (auto* box = gameObject().GetComponent<BoxCollider>()) {
        lo = Vec2(box->center) - Vec2(box->size) * 0.5f;
        hi = Vec2(box->center) + Vec2(box->size) * 0.5f;
        return true;
    }
    if (auto* s = gameObject().GetComponent<Sprite>(); s && s->localRect(lo, hi)) return true;
    if (auto* t = gameObject().GetComponent<TextMesh>(); t && t->localRect(lo, hi)) return true;
    return false;
}

Camera* UiControl::viewCamera() const {
    return cameraForLayer(gameObject().layer);
}

// Takes the view ray into local space and solves for z = 0. With a local origin z of 10 and a
// direction z of -2, k is 5, and x and y are read five directions along. The direction's length
// doesn't matter, as k makes up for it.
std::optional<Vec2> UiControl::screenToLocal(const Vec2& screen) const {
    Camera* cam = viewCamera();
    if (!cam) return std::nullopt;
    const Ray ray = cam->screenPointToRay(Vec3(screen, 0.0f));
    const Transform& t = transform();
    const Vec3 o = t.InverseTransformPoint(ray.origin);
    const Vec3 ds = t.InverseTransformVector(ray.direction);
    if (std::abs(ds.z) < 1e-9f) return std::nullopt;
    const float k = -o.z / ds.z;
    return Vec2(o.x + ds.x * k, o.y + ds.y * k);
}

bool UiControl::hitTest(const Vec2& screen, float* distance) const {
    if (!hasObject()) return false;
    Camera* cam = viewCamera();
    if (!cam) return false;
    // x, y, width and height in pixels. A point outside the camera's own part of the screen is no
    // hit: a rectangle of (0, 0, 640, 720) rules out x = 700.
    const Vec4 px = cam->pixelRect();
    if (screen.x < px.x || screen.y < px.y || screen.x > px.x + px.z || screen.y > px.y + px.w) return false;
    Vec2 lo, hi;
    if (!localRect(lo, hi)) return false;
    const auto p = screenToLocal(screen);
    if (!p || p->x < lo.x || p->y < lo.y || p->x > hi.x || p->y > hi.y) return false;
    if (distance) {
        // Depth along the camera's forward axis, not length along the slanted ray, so controls on
        // one plane facing the camera compare as equally near wherever they are touched.
        const Vec3 world = transform().TransformPoint(Vec3(*p, 0.0f));
        *distance = glm::dot(world - cam->transform().position(), cam->transform().forward());
    }
    return true;
}

int UiControl::sortingOrderForHits() const {
    if (auto* r = gameObject().GetComponent<Renderer>()) return r->sortingOrder;
    return 0;
}

UiControl* UiControl::topmostAt(const Vec2& screen) {
    UiControl* best = nullptr;
    int bestOrder = 0;
    float bestDistance = 0.0f;
    for (UiControl* c : UiTouchRouter::get().controls) {
        if (!c->isActiveAndEnabled()) continue;
        float d = 0.0f;
        if (!c->hitTest(screen, &d)) continue;
        const int order = c->sortingOrderForHits();
        // Order 2 at distance 9 beats order 1 at distance 3. With equal orders, distances of 5 and
        // 5.00005 lie within the tolerance and count as a tie, which the later enabled control
        // wins.
        const bool better = !best || order > bestOrder ||
                            (order == bestOrder &&
                             (d < bestDistance - 1e-4f || (std::abs(d - bestDistance) <= 1e-4f &&
                                                           c->live_.enableOrder > best->live_.enableOrder)));
        if (better) {
            best = c;
            bestOrder = order;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace aero
