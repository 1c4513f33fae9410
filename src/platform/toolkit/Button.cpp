#include "platform/toolkit/Button.h"
#include "platform/engine/ContentReader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(Button)

namespace {
std::map<std::pair<std::string, std::string>, UiOperations::Fn, std::less<>>& operations() {
    // Created on first use, so registrations that run during static initialisation in other source
    // files find a ready table whatever their order.
    static std::map<std::pair<std::string, std::string>, UiOperations::Fn, std::less<>> ops;
    return ops;
}
}  // namespace

bool UiOperations::add(std::string typeName, std::string operation, Fn fn) {
    // Registering the same type and operation again replaces the earlier function.
    operations()[{std::move(typeName), std::move(operation)}] = std::move(fn);
    return true;
}

bool UiOperations::has(std::string_view typeName, std::string_view operation) {
    return operations().count({std::string(typeName), std::string(operation)}) != 0;
}

bool UiOperations::call(GameObject& obj, std::string_view operation) {
    // Gather first: an operation may add or remove components.
    std::vector<std::pair<Ref<Component>, Fn>> calls;
    for (auto& c : obj.components()) {
        if (c->isDestroyed()) continue;
        auto it = operations().find({std::string(c->typeName()), std::string(operation)});
        if (it != operations().end()) calls.emplace_back(Ref<Component>(c.get()), it->second);
    }
    for (auto& [c, fn] : calls)
        if (c) fn(*c);
    // Tells whether the operation was found, not whether it ran: a component destroyed by an
    // earlier call is skipped but still counts.
    return !calls.empty();
}

namespace {
// A listener reference names an object; it takes the object's ButtonListener component.
bool acceptsListener(const Object* o) {
    return dynamic_cast<const Component*>(o) && dynamic_cast<const ButtonListener*>(o);
}
}  // namespace

void touchArea(Vec2& lo, Vec2& hi, const Vec2& scale, float least) {
    for (int i = 0; i < 2; ++i) {
        const float k = std::abs(scale[i]);
        if (k <= 0.0f) continue;  // a flattened button has no size to grow
        const float size = (hi[i] - lo[i]) * k;
        if (size >= least) continue;
        const float grow = (least - size) / k * 0.5f;
        lo[i] -= grow;
        hi[i] += grow;
    }
}

bool Button::localRect(Vec2& lo, Vec2& hi) const {
    if (!UiControl::localRect(lo, hi)) return false;
    touchArea(lo, hi, Vec2(transform().lossyScale()), kLeastTouch);
    return true;
}

void Button::fields(FieldVisitor& v) {
    std::size_t n = listeners.size();
    v.refList(
        "listeners", n, [&](std::size_t i) -> RefBase& { return listeners[i]; },
        [&](std::size_t s) { listeners.resize(s); }, &acceptsListener);
    v.field("target", target);
    v.field("operation", operation);
    v.field("downSpriteId", downSpriteId);
    v.field("downScale", downScale);
    v.field("pressed", pressed_, Use::State);
}

void Button::addListener(ButtonListener& l) {
    if (auto* c = dynamic_cast<Component*>(&l)) {
        if (std::none_of(live_.added.begin(), live_.added.end(),
                         [&](const Ref<Component>& r) { return r.get() == c; }))
            live_.added.emplace_back(c);
    } else if (std::find(live_.extra.begin(), live_.extra.end(), &l) == live_.extra.end()) {
        // A plain pointer, with no way to notice that the listener is gone. The search above keeps
        // a listener added twice from hearing an event twice.
        live_.extra.push_back(&l);
    }
}

void Button::removeListener(ButtonListener& l) {
    if (auto* c = dynamic_cast<Component*>(&l))
        std::erase_if(live_.added, [&](const Ref<Component>& r) { return r.get() == c; });
    std::erase(live_.extra, &l);
}

// The order is fixed: listed components, components added at run time, other listeners, the
// callback, and on a click the named operation. A component that is both listed and added hears
// the event twice.
void Button::emit(Event e) {
    // Collect first: a listener may change the lists (or deactivate this button).
    std::vector<Ref<Component>> comps;
    for (auto& r : listeners)
        if (r) comps.push_back(r);
    for (auto& r : live_.added)
        if (r) comps.push_back(r);
    const std::vector<ButtonListener*> others = live_.extra;
    Ref<Button> self(this);
    auto tell = [&](ButtonListener& l) {
        switch (e) {
            case Event::Down:
                l.onButtonDown(*this);
                break;
            case Event::Up:
                l.onButtonUp(*this);
                break;
            case Event::Click:
                l.onButtonClick(*this);
                break;
        }
    };
    for (auto& r : comps) {
        if (!self) return;
        if (Component* c = r.get())
            if (auto* l = dynamic_cast<ButtonListener*>(c)) tell(*l);
    }
    for (ButtonListener* l : others) {
        if (!self) return;
        // The pointer is looked up in the current list before use, since an earlier listener may
        // have removed this one and deleted it.
        if (std::find(live_.extra.begin(), live_.extra.end(), l) != live_.extra.end()) tell(*l);
    }
    if (!self) return;
    const auto& fn = e == Event::Down ? onDown : e == Event::Up ? onUp : onClick;
    if (fn) {
        std::function<void(Button&)> copy = fn;  // the callback may replace itself
        copy(*this);
    }
    if (e == Event::Click && self && !operation.empty()) {
        GameObject& obj = target ? *target.get() : gameObject();
        if (!UiOperations::call(obj, operation))
            log::error("button {}: nothing on {} has the operation {}", gameObject().path(), obj.path(),
                       quote(operation));
    }
}

void Button::showPressed(bool on) {
    // Repeated calls must stop here: a second press would store the already scaled size as the
    // rest size. With scale 2 and downScale 0.9, the button shows 1.8 and returns to 2.
    if (on == live_.shownPressed) return;
    live_.shownPressed = on;
    Sprite* s = gameObject().GetComponent<Sprite>();
    if (on) {
        live_.restScale = transform().localScale;
        if (downScale != 1.0f) transform().localScale = live_.restScale * downScale;
        if (s && downSpriteId >= 0) {
            live_.restSpriteId = s->spriteId;
            s->spriteId = downSpriteId;
        }
    } else {
        if (downScale != 1.0f) transform().localScale = live_.restScale;
        // The old picture comes back only if the sprite still shows the pressed one, so a picture
        // set by other code during the press is kept.
        if (s && downSpriteId >= 0 && live_.restSpriteId >= 0 && s->spriteId == downSpriteId)
            s->spriteId = live_.restSpriteId;
        live_.restSpriteId = -1;
    }
}

void Button::sendDown() {
    if (pressed_) return;
    pressed_ = live_.over = true;
    showPressed(true);
    emit(Event::Down);
}

void Button::sendUp(bool click) {
    if (!pressed_) return;
    // Cleared before the events, so a listener that disables the button on up does not cause a
    // second up through onDisable.
    pressed_ = live_.over = false;
    showPressed(false);
    Ref<Button> self(this);
    emit(Event::Up);
    if (click && self) {
        // Counted before the click is sent, so listeners reading clickCount() see this click
        // included.
        ++live_.clicks;
        emit(Event::Click);
    }
}

void Button::touchBegan(const Touch&) {
    // A second finger on a button already down changes nothing.
    sendDown();
}

void Button::touchMoved(const Touch& t) {
    if (!pressed_) return;
    live_.over = hitTest(t.position);
    // Only the look follows the finger. pressed_ stays set, so sliding back onto the button shows
    // it pressed again without another down event.
    showPressed(live_.over);
}

void Button::touchEnded(const Touch& t, bool canceled) {
    if (isTouched()) return;  // another finger still holds it
    const bool over = !canceled && isActiveAndEnabled() && hitTest(t.position);
    sendUp(over);
}

void Button::onDisable() {
    UiControl::onDisable();
    // Disabling a held button ends the press with an up and no click.
    if (pressed_) sendUp(false);
    showPressed(false);
}

// A pressed button shrinks or grows, never turns inside out.
AERO_CHECK_FIELDS(Button, [](const Button& b, const FieldCheck& k) {
    k.range("downSpriteId", b.downSpriteId, -1, 1000000);
    k.positive("downScale", b.downScale, 100.0f);
})

}  // namespace aero
