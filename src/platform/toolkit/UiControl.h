#pragma once
// Base of the interface parts that take touches (buttons, scroll bars). Once a
// frame, in the first update of any control, every touch of Input::touches is
// routed: a touch that begins goes to the topmost control under it (seen
// through the camera that shows the control's layer; inactive and disabled
// controls take none), which then owns that finger until it lifts. Topmost is
// what draws last: higher sortingOrder, then nearer the camera, then the one
// enabled later.

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/Input.h"
#include "platform/math/Bounds.h"

namespace aero {

class Camera;

class UiControl : public Component {
public:
    ~UiControl() override;

    void onEnable() override;
    void onDisable() override;
    // Routes the frame's touches (once per frame, whichever control comes first).
    void update() override;

    // The touch area in the object's local space (x, y; z is ignored).
    // Buttons use a BoxCollider on the object, else its Sprite, else its TextMesh.
    virtual bool localRect(Vec2& lo, Vec2& hi) const;
    // Whether a screen point (pixels, origin bottom-left) falls on the touch
    // area, and how far along the view ray it is.
    bool hitTest(const Vec2& screen, float* distance = nullptr) const;
    // Where a screen point lands in the object's local plane (z = 0); none
    // when no camera shows the layer or the plane is edge-on.
    std::optional<Vec2> screenToLocal(const Vec2& screen) const;
    // The camera that shows this control.
    Camera* viewCamera() const;
    // A finger is on this control.
    bool isTouched() const { return live_.fingers > 0; }

    // Every enabled control.
    static const std::vector<UiControl*>& all();
    // Routes Input::touches now; run once per frame by the controls themselves.
    static void routeTouches();
    // The control a new touch at this screen point would reach; null for none.
    static UiControl* topmostAt(const Vec2& screen);

protected:
    friend struct UiTouchRouter;
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    // `canceled`: the touch was taken away (the control went inactive, or the
    // device canceled it) rather than lifted.
    virtual void touchEnded(const Touch&, bool canceled) { (void)canceled; }
    // The draw order of the control's own renderer, for picking the topmost.
    int sortingOrderForHits() const;

private:
    struct Live {
        std::uint64_t enableOrder = 0;
        int fingers = 0;
    };
    Fresh<Live> live_;
};

}  // namespace aero
