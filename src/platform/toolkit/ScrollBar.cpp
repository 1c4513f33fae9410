/*
 * Converts between a value, a place on the track and a touch, and keeps the handle in step.
 * Touches go through valueAt to setValue, the one path that tells listeners; start and update only
 * clamp the value and move the handle. live_.shown remembers the value last placed, which is how
 * update notices a direct write to `value`.
 */
#include "platform/toolkit/ScrollBar.h"

#include <algorithm>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(ScrollBar)

namespace {
// Both casts give null for a null object, so an empty reference is not accepted.
bool acceptsListener(const Object* o) {
    return dynamic_cast<const Component*>(o) && dynamic_cast<const ScrollBarListener*>(o);
}
}  // namespace

void ScrollBar::fields(FieldVisitor& v) {
    v.field("vertical", vertical);
    v.field("trackLength", trackLength);
    v.field("thickness", thickness);
    v.field("handle", handle);
    v.field("value", value);
    std::size_t n = listeners.size();
    v.refList(
        "listeners", n, [&](std::size_t i) -> RefBase& { return listeners[i]; },
        [&](std::size_t s) { listeners.resize(s); }, &acceptsListener);
}

bool ScrollBar::localRect(Vec2& lo, Vec2& hi) const {
    // Half the thickness past each end, so a handle sitting at an end can be grabbed whole.
    const float along = trackLength + thickness;
    const Vec2 half = vertical ? Vec2(thickness, along) * 0.5f : Vec2(along, thickness) * 0.5f;
    lo = -half;
    hi = half;
    return trackLength > 0.0f;
}

Vec3 ScrollBar::pointAt(float v) const {
    // The track is centred on the object: with trackLength 200, value 0.25 lies at -50.
    const float along = (std::clamp(v, 0.0f, 1.0f) - 0.5f) * trackLength;
    return transform().TransformPoint(vertical ? Vec3(0.0f, along, 0.0f) : Vec3(along, 0.0f, 0.0f));
}

std::optional<float> ScrollBar::valueAt(const Vec2& screen) const {
    if (!(trackLength > 0.0f)) return std::nullopt;
    const auto p = screenToLocal(screen);
    if (!p) return std::nullopt;
    const float along = vertical ? p->y : p->x;
    return std::clamp(along / trackLength + 0.5f, 0.0f, 1.0f);
}

void ScrollBar::placeHandle() {
    // Recorded even without a handle, or update would call this again each time.
    live_.shown = value;
    Transform* h = handle.get();
    if (!h) return;
    // Along the track only: the handle keeps its offset across it.
    Vec3 local = transform().InverseTransformPoint(h->position());
    const float along = (value - 0.5f) * trackLength;
    (vertical ? local.y : local.x) = along;
    h->setPosition(transform().TransformPoint(local));
}

void ScrollBar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const bool changed = v != value;
    value = v;
    if (live_.shown != value) placeHandle();
    if (!changed) return;
    // A listener may destroy this bar or change its lists. The Ref shows whether the bar still
    // exists before each call, and the loop and the callback run on copies.
    Ref<ScrollBar> self(this);
    std::vector<Ref<Component>> comps = listeners;
    for (auto& r : comps) {
        if (!self) return;
        if (auto* l = dynamic_cast<ScrollBarListener*>(r.get())) l->onScrollValueChanged(*this);
    }
    if (self && onValueChanged) {
        std::function<void(ScrollBar&)> fn = onValueChanged;
        fn(*this);
    }
}

void ScrollBar::start() {
    value = std::clamp(value, 0.0f, 1.0f);
    placeHandle();
}

void ScrollBar::update() {
    UiControl::update();
    // A value written directly is shown too (without telling anyone).
    if (value != live_.shown) {
        // Clamped before placing, since placeHandle itself would put a value of 1.5 beyond the
        // track's end.
        value = std::clamp(value, 0.0f, 1.0f);
        placeHandle();
    }
}

void ScrollBar::touchBegan(const Touch& t) {
    if (auto v = valueAt(t.position)) setValue(*v);
}

void ScrollBar::touchMoved(const Touch& t) {
    // In any other phase the value is left as it is.
    if (t.phase != TouchPhase::Moved) return;
    if (auto v = valueAt(t.position)) setValue(*v);
}

AERO_CHECK_FIELDS(ScrollBar, [](const ScrollBar& s, const FieldCheck& k) {
    k.positive("trackLength", s.trackLength, 1e5f);
    k.positive("thickness", s.thickness, 1e5f);
    k.range("value", s.value, 0.0f, 1.0f);
})

}  // namespace aero
