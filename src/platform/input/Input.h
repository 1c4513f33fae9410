#pragma once
// Device input as the game reads it: the accelerometer, touches, the back key, and on the
// desktop the page keys.
// A source (the SDL window, or a script) fills it at the start of every frame.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/input/KeyTilt.h"

namespace aero {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Writes this frame's readings into Input.
    virtual void poll() = 0;
};

struct Input {
    // The device at rest on a table, screen up, reads (0, 0, -1); the game
    // is usually held tilted toward the player.
    static constexpr glm::vec3 kRestingTilt = KeyTilt::kRest;

    static inline glm::vec3 acceleration = kRestingTilt;  // in g
    static inline std::vector<Touch> touches;
    static inline bool backPressed = false;    // the back key went down this frame
    static inline bool submitPressed = false;  // the Enter key went down this frame
    // A desktop page key went down this frame: -1 for the previous page (left arrow, Page Up),
    // +1 for the next (right arrow, Page Down), 0 for none.
    static inline int pageTurn = 0;
    static inline glm::vec2 screenSize{1280.0f, 720.0f};
    // How the desktop's controls tilt the device (the player's settings; the game sets them).
    static inline TiltSettings tiltSettings;
    // Whether the pointer may tilt the device (with mouse flying on): the game sets it while the
    // player flies, so that the pointer over the menus, the briefing and the pause panel steers
    // nothing and the briefing's tilt test reads the hand's tilt alone.
    static inline bool pointerSteers = false;

    static int touchCount() { return static_cast<int>(touches.size()); }
    static const Touch& getTouch(int i) { return touches.at(static_cast<std::size_t>(i)); }

    static void setSource(std::shared_ptr<InputSource> s) { source() = std::move(s); }
    static InputSource* currentSource() { return source().get(); }
    // Called by the engine at the start of each frame.
    static void poll() {
        if (source()) source()->poll();
    }
    static void reset() {
        acceleration = kRestingTilt;
        touches.clear();
        backPressed = false;
        pageTurn = 0;
        submitPressed = false;
        screenSize = {1280.0f, 720.0f};
        tiltSettings = {};
        pointerSteers = false;
        source().reset();
    }

private:
    static std::shared_ptr<InputSource>& source() {
        static std::shared_ptr<InputSource> s;
        return s;
    }
};

// Readings set by a script: the tilt holds until changed; a tap is one frame of
// Began followed by one of Ended; the back key and a page key are pressed for one frame.
// The tilt is either set outright (setTilt) or made by held keys (holdKey), through the same rule
// as in a window run (KeyTilt.h), stepped by the unscaled frame time from the reading it finds;
// a set tilt takes over from the keys again.
class ScriptedInput final : public InputSource {
public:
    void setTilt(const glm::vec3& a) {
        keyTilt_.reading = a;
        keysSteer_ = false;
    }
    void holdKey(TiltKey key, bool down) {
        holdTiltKey(keys_, key, down);
        keysSteer_ = true;
    }
    const TiltControls& heldKeys() const { return keys_; }
    void pressBack() { back_ = true; }
    void turnPage(int direction) { page_ = direction; }
    void pressSubmit() { submit_ = true; }
    void tap(const glm::vec2& screenPos, int fingerId = 0);
    void press(const glm::vec2& screenPos, int fingerId = 0);
    void drag(const glm::vec2& screenPos, int fingerId = 0);
    void release(int fingerId = 0);
    void poll() override;
    const glm::vec3& tilt() const { return keyTilt_.reading; }

private:
    struct Pending {
        Touch touch;
        bool endNext;  // a tap: ended on the following frame
    };
    KeyTiltState keyTilt_;
    TiltControls keys_;
    bool keysSteer_ = false;
    bool back_ = false;
    int page_ = 0;
    bool submit_ = false;
    std::vector<Touch> active_;
    std::vector<Pending> queued_;
};

}  // namespace aero
