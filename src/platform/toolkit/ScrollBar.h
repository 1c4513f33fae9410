#pragma once
// A scroll bar (slider): a value from 0 to 1 along a track centred on the
// object, horizontal along local x or vertical along local y. A finger that
// lands on the track (trackLength long plus half the thickness past each end,
// thickness wide) takes the value of the point under it and keeps setting it while it drags, clamped to the
// ends, until it lifts. The optional handle is moved along the track to show the value.

#include <functional>
#include <vector>

#include "platform/toolkit/UiControl.h"

namespace aero {

class ScrollBar;

class ScrollBarListener {
public:
    virtual ~ScrollBarListener() = default;
    virtual void onScrollValueChanged(ScrollBar&) {}
};

class ScrollBar : public UiControl {
    AERO_COMPONENT(ScrollBar)
public:
    bool vertical = false;
    float trackLength = 200.0f;  // local units, from value 0 to value 1
    float thickness = 48.0f;     // the touch area across the track
    Ref<Transform> handle;
    float value = 0.0f;
    std::vector<Ref<Component>> listeners;  // those that are ScrollBarListeners

    // Stays with the scroll bar it was set on.
    Fresh<std::function<void(ScrollBar&)>> onValueChanged;

    // Clamps to 0..1, moves the handle and, when the value changed, tells the listeners.
    void setValue(float v);
    bool isDragging() const { return isTouched(); }
    // The value the track has under a screen point (clamped); none when no camera shows it.
    std::optional<float> valueAt(const Vec2& screen) const;
    // The world position of a value on the track.
    Vec3 pointAt(float v) const;

    bool localRect(Vec2& lo, Vec2& hi) const override;
    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

protected:
    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;

private:
    void placeHandle();
    struct Live {
        float shown = -1.0f;  // the value the handle shows
    };
    Fresh<Live> live_;
};

}  // namespace aero
