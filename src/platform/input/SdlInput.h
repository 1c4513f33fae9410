#pragma once
// Device input from SDL in a window run: the phone is emulated by the keyboard, the mouse and a
// gamepad, and a real touch screen works as itself.
//
//   tilt      the device's accelerometer through SDL's sensors when it has one (a phone; the
//             reading turned with the screen's orientation, SensorTilt.h); otherwise arrow keys / WASD / the first gamepad's left stick (and, when the settings ask, the
//             mouse pointer's offset from the window's centre) tilt the device smoothly away from its
//             resting tilt, and it returns to rest on release; Shift with up/down trims. The rule is
//             KeyTilt's (KeyTilt.h); the settings are Input::tiltSettings
//   touches   the left mouse button is a finger; SDL touch-screen fingers are fingers
//   back      Escape and the Android back key
//   pages     the left and right arrows and Page Up / Page Down turn menu pages (the arrows tilt too)
//   submit    Enter (either key) presses the open screen's default button
//   commands  keyboard shortcuts, sent through onCommand; the game hands over its key table
//
// The window loop hands every SDL event to handleEvent(); the engine calls poll() once per frame.
// Only this file's .cpp sees SDL.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/KeyTilt.h"
#include "platform/input/KeyShortcut.h"
#include "platform/input/SensorTilt.h"

union SDL_Event;

namespace aero {

class SdlInput final : public InputSource {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The keys that send commands from now on; a key that cannot carry one is left out with a
    // warning (see shortcutKeyProblem). Shortcut keys still held are let go first.
    void setShortcuts(const KeyShortcuts& shortcuts);

    // Every event of the window loop.
    void handleEvent(const SDL_Event& e);
    // Writes this frame's tilt, touches and back key into Input.
    void poll() override;
    // Lets go of everything held: keys (their commands are sent up), the stick, and touches, which
    // are reported as Canceled on the next poll. For the window loop, e.g. when it loses focus.
    void releaseAll();

    // A shortcut key went down (true) or up (false).
    std::function<void(bool down, const std::string& id)> onCommand;

    const glm::vec3& tilt() const { return tilt_.reading; }
    // What the keys, the stick and the pointer hold now.
    TiltControls controls() const;
    glm::vec3 tiltTarget() const;
    bool hasGamepad() const { return padId_ >= 0; }
    // An accelerometer has reported: from then on it alone tilts the device.
    bool hasAccelerometer() const { return sensorRead_; }

private:
    struct Shortcut {
        int scancode;  // SDL_Scancode
        std::string command;
    };
    struct Contact {
        int fingerId = 0;
        bool mouse = false;
        std::int64_t touchId = 0, sdlFinger = 0;  // SDL's ids of a touch-screen finger
        glm::vec2 position{0.0f};                 // latest
        glm::vec2 reported{0.0f};                 // at the last poll (the down position until Began is out)
        bool began = false;                       // Began has been reported
        bool released = false;                    // lifted; Ended is reported next
        bool canceled = false;
    };
    Contact* findMouse();
    Contact* findFinger(std::int64_t touchId, std::int64_t finger);
    void beginContact(Contact c);
    int freeFingerId() const;
    void key(int scancode, bool down, bool repeat);
    const Shortcut* shortcutOf(int scancode) const;
    void releaseCommands();
    void openFirstPad();
    // Puts the pointer (and the tilt it gives) at the middle of the window.
    void centrePointer();
    void closePad();
    void openAccelerometer();
    void closeAccelerometer();

    KeyTiltState tilt_;
    bool left_[2] = {false, false}, right_[2] = {false, false}, up_[2] = {false, false}, down_[2] = {false, false};
    bool shift_[2] = {false, false};
    // The pointer over the window as the tilt reads it (pixels, origin bottom-left; negative before
    // it has been over the window); it stands still while the mouse button is down, so that a click
    // or a drag on the HUD does not steer.
    glm::vec2 steeringPointer_{-1.0f};
    bool pointerSteered_ = false;  // the pointer tilted the device at the last poll
    float stickX_ = 0.0f, stickY_ = 0.0f;
    bool backPending_ = false;
    int pagePending_ = 0;
    bool submitPending_ = false;
    std::vector<Shortcut> shortcuts_;
    std::vector<int> heldCommands_;  // scancodes of shortcut keys that are down
    std::vector<Contact> contacts_;
    void* pad_ = nullptr;  // SDL_GameController
    std::int32_t padId_ = -1;
    void* sensor_ = nullptr;  // SDL_Sensor, the accelerometer
    std::int32_t sensorId_ = -1;
    bool sensorRead_ = false;
    glm::vec3 sensorReading_{0.0f};  // m/s², the sensor's own frame
    ScreenOrientation orientation_ = ScreenOrientation::Unknown;
};

}  // namespace aero
