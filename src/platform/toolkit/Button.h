#pragma once
// A button: press-down, release and click from touches that hit it through
// the camera that shows its layer (see UiControl for which control a touch
// reaches). Down comes when a finger lands on it; up when that finger lifts
// (wherever it is) or the touch is taken away; click right after up when the
// finger lifted over the button. A finger dragged off and lifted elsewhere
// therefore reports down and up but no click. The touch area is a BoxCollider
// on the object, else its Sprite, else its TextMesh, grown about its middle to at
// least kLeastTouch interface units each way (see touchArea): a fingertip's width
// on a phone, however small the picture.
//
// Who hears it: ButtonListener components listed in `listeners` (references,
// so they follow instantiate), listeners added at run time, the onDown/onUp/
// onClick callbacks, and, on click, the named `operation` on the components of
// `target` (this object when unset; see UiOperations).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/UiControl.h"

namespace aero {

class Button;

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void onButtonDown(Button&) {}
    virtual void onButtonUp(Button&) {}
    virtual void onButtonClick(Button&) {}
};

// Operations a button can call by name on the components of an object. A
// class registers its operations once, in its .cpp:
//   AERO_UI_OPERATION(HangarScreen, purchaseNormal)
class UiOperations {
public:
    using Fn = std::function<void(Component&)>;
    static bool add(std::string typeName, std::string operation, Fn fn);
    template <class T>
    static bool add(std::string operation, void (T::*method)()) {
        return add(T::kTypeName, std::move(operation),
                   [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    // Calls the operation on every component of `obj` that has it; false when none has.
    static bool call(GameObject& obj, std::string_view operation);
    static bool has(std::string_view typeName, std::string_view operation);
};

#define AERO_UI_OPERATION(Type, method)                                                                 \
    namespace {                                                                                         \
    const bool uiOperation_##Type##_##method = ::aero::UiOperations::add<Type>(#method, &Type::method); \
    }

// The touch area of a button whose picture covers lo..hi in its own space, at a world scale of
// `scale`: grown about its middle, each way, to at least `least` world units. A 1280 x 720
// interface on a 2400 x 1080 phone draws 1.5 pixels a unit, so 96 units are 144 pixels, 9.1 mm at
// 400 dots an inch.
//   touchArea({-30, -20}, {30, 20}, {1, 1}, 96)   -> {-48, -48} .. {48, 48}
//   touchArea({0, 0}, {200, 84}, {1, 1}, 96)      -> {0, -6} .. {200, 90}
//   touchArea({-30, -30}, {30, 30}, {2, 0.5}, 96) -> {-30, -96} .. {30, 96} (120 and 96 units)
void touchArea(Vec2& lo, Vec2& hi, const Vec2& scale, float least);

class Button : public UiControl {
    AERO_COMPONENT(Button)
public:
    static constexpr float kLeastTouch = 96.0f;  // interface units, each way

    std::vector<Ref<Component>> listeners;  // those that are ButtonListeners hear every event
    Ref<GameObject> target;                 // where `operation` is called; this object when unset
    std::string operation;                  // called on click; empty: none
    // While pressed: another picture on the object's Sprite (-1: none) and a scale factor.
    int downSpriteId = -1;
    float downScale = 1.0f;

    // Callbacks, like listeners added at run time, stay with the button they were set on.
    Fresh<std::function<void(Button&)>> onDown, onUp, onClick;

    // A component listener is held by reference (it may be destroyed first);
    // any other listener must be removed before it goes away.
    void addListener(ButtonListener& l);
    void removeListener(ButtonListener& l);

    // A finger is on the button (down and not yet up).
    bool isPressed() const { return pressed_; }
    // ... and is over it now.
    bool isHeld() const { return pressed_ && live_.over; }
    int clickCount() const { return live_.clicks; }

    // The events as a touch would send them, for keyboard shortcuts and scripts.
    void sendDown();
    void sendUp(bool click);

    void fields(FieldVisitor& v) override;
    void onDisable() override;
    // The picture's rectangle grown to the least touch size (see touchArea).
    bool localRect(Vec2& lo, Vec2& hi) const override;

protected:
    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t, bool canceled) override;

private:
    enum class Event { Down, Up, Click };
    void emit(Event e);
    void showPressed(bool on);

    bool pressed_ = false;
    struct Live {
        std::vector<Ref<Component>> added;  // listeners added at run time
        std::vector<ButtonListener*> extra;
        bool over = false;
        int clicks = 0;
        int restSpriteId = -1;
        Vec3 restScale{1.0f};
        bool shownPressed = false;
    };
    Fresh<Live> live_;
};

}  // namespace aero
