#include "platform/input/SdlInput.h"
#include "platform/engine/ContentReader.h"

#include <SDL.h>
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace aero {

namespace {

// Mouse events count window points, which are not pixels on a high-density display: screen pixels
// per window point of the event's window (1 when there is no such window, as in the tests).
glm::vec2 pixelsPerPoint(Uint32 windowId) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return glm::vec2(1.0f);
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    // An unknown window leaves the size at 0, and the factor 1 avoids dividing by it. A window
    // 1280 points wide with a screenSize of 2560 gives 2.
    if (ww <= 0 || wh <= 0) return glm::vec2(1.0f);
    return Input::screenSize / glm::vec2(static_cast<float>(ww), static_cast<float>(wh));
}

// Keys the window run answers itself: they steer the device, press back, or work the window.
bool deviceKey(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
        case SDL_SCANCODE_F11:
        case SDL_SCANCODE_F12:
            return true;
        default:
            return false;
    }
}

ScreenOrientation orientationOf(int sdl) {
    switch (sdl) {
        case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::Landscape;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeFlipped;
        case SDL_ORIENTATION_PORTRAIT: return ScreenOrientation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitFlipped;
        default: return ScreenOrientation::Unknown;
    }
}

}  // namespace

std::string shortcutKeyProblem(const std::string& key) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(key.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return fmt::format("no key is named {}", quote(key));
    if (deviceKey(sc))
        return fmt::format("the key {} is taken by the window run (tilt, pages, back, F11, F12)", quote(key));
    return {};
}

SdlInput::SdlInput() {
    openFirstPad();
    openAccelerometer();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) orientation_ = orientationOf(SDL_GetDisplayOrientation(0));
}

void SdlInput::setShortcuts(const KeyShortcuts& shortcuts) {
    // Comes before the clear: releaseCommands() looks each held key up in the old table to send
    // its up command.
    releaseCommands();
    shortcuts_.clear();
    for (const KeyShortcut& k : shortcuts) {
        if (std::string problem = shortcutKeyProblem(k.key); !problem.empty()) {
            log::warning("keyboard shortcut for {} left out: {}", quote(k.command), problem);
            continue;
        }
        shortcuts_.push_back({SDL_GetScancodeFromName(k.key.c_str()), k.command});
    }
}

const SdlInput::Shortcut* SdlInput::shortcutOf(int scancode) const {
    for (const Shortcut& k : shortcuts_)
        if (k.scancode == scancode) return &k;
    return nullptr;
}

SdlInput::~SdlInput() {
    closePad();
    closeAccelerometer();
}

void SdlInput::centrePointer() {
    steeringPointer_ = Input::screenSize * 0.5f;
    if (!contacts_.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // never under a held button
    if (SDL_Window* w = SDL_GetMouseFocus()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_WarpMouseInWindow(w, ww / 2, wh / 2);
    }
}

TiltControls SdlInput::controls() const {
    TiltControls c;
    c.left = left_[0] || left_[1];
    c.right = right_[0] || right_[1];
    c.up = up_[0] || up_[1];
    c.down = down_[0] || down_[1];
    c.trim = shift_[0] || shift_[1];
    c.stick = {stickX_, stickY_};
    // A pointer that has not been over the window yet steers nowhere, nor one over the menus.
    if (Input::pointerSteers && steeringPointer_.x >= 0.0f) c.pointer = pointerOffset(steeringPointer_, Input::screenSize);
    return c;
}

glm::vec3 SdlInput::tiltTarget() const {
    return aero::tiltTarget(tilt_, controls(), Input::tiltSettings);
}

SdlInput::Contact* SdlInput::findMouse() {
    // Released and canceled contacts stay in contacts_ until poll() has reported them; skipping
    // them lets a new click in the same frame begin its own contact.
    for (auto& c : contacts_)
        if (c.mouse && !c.released && !c.canceled) return &c;
    return nullptr;
}

SdlInput::Contact* SdlInput::findFinger(std::int64_t touchId, std::int64_t finger) {
    for (auto& c : contacts_)
        if (!c.mouse && c.touchId == touchId && c.sdlFinger == finger && !c.released && !c.canceled) return &c;
    return nullptr;
}

int SdlInput::freeFingerId() const {
    // Takes the smallest id that no contact holds, counting finished ones not yet reported, so two
    // touches in one poll never share an id: with 0 and 2 in use it gives 1.
    for (int id = 0;; ++id)
        if (std::none_of(contacts_.begin(), contacts_.end(), [id](const Contact& c) { return c.fingerId == id; }))
            return id;
}

void SdlInput::beginContact(Contact c) {
    c.fingerId = freeFingerId();
    // poll() publishes Began at this position, so movement before the first poll is kept for the
    // next frame's delta.
    c.reported = c.position;
    contacts_.push_back(c);
}

void SdlInput::handleEvent(const SDL_Event& e) {
    const float w = Input::screenSize.x, h = Input::screenSize.y;
    // SDL counts window pixels from the top; touches count from the bottom.
    auto mousePos = [h](Uint32 window, int x, int y) {
        const glm::vec2 k = pixelsPerPoint(window);
        return glm::vec2(static_cast<float>(x) * k.x, h - static_cast<float>(y) * k.y);
    };
    auto fingerPos = [w, h](float x, float y) { return glm::vec2(x * w, (1.0f - y) * h); };

    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;

        // A touch screen also produces mouse events (and a mouse can produce touch events); each
        // finger is taken from one source only.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || findMouse()) break;
            {
                Contact c;
                c.mouse = true;
                c.position = mousePos(e.button.windowID, e.button.x, e.button.y);
                beginContact(c);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (Contact* c = findMouse()) c->position = mousePos(e.motion.windowID, e.motion.x, e.motion.y);
            else steeringPointer_ = mousePos(e.motion.windowID, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (Contact* c = findMouse()) {
                c->position = mousePos(e.button.windowID, e.button.x, e.button.y);
                c->released = true;
                steeringPointer_ = c->position;
            }
            break;

        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || findFinger(e.tfinger.touchId, e.tfinger.fingerId)) break;
            {
                Contact c;
                c.touchId = e.tfinger.touchId;
                c.sdlFinger = e.tfinger.fingerId;
                c.position = fingerPos(e.tfinger.x, e.tfinger.y);
                beginContact(c);
            }
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (Contact* c = findFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
                c->position = fingerPos(e.tfinger.x, e.tfinger.y);
                if (e.type == SDL_FINGERUP) c->released = true;
            }
            break;

        // The first gamepad steers; another one takes over when it is unplugged.
        case SDL_CONTROLLERDEVICEADDED:
            if (padId_ < 0 && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
                if (SDL_GameController* g = SDL_GameControllerOpen(e.cdevice.which)) {
                    pad_ = g;
                    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g));
                }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (e.cdevice.which == padId_) {
                closePad();
                openFirstPad();
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // A stick that moves while no pad is open becomes the pad (tests send such events).
            if (padId_ < 0) padId_ = e.caxis.which;
            if (e.caxis.which != padId_) break;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = stickAxis(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -stickAxis(e.caxis.value);  // SDL's y points down
            break;

        // The accelerometer; a reading while none is open makes its sensor the one (tests send
        // such events).
        case SDL_SENSORUPDATE:
            if (sensorId_ < 0 && !sensor_) sensorId_ = e.sensor.which;
            if (e.sensor.which != sensorId_) break;
            sensorReading_ = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
            sensorRead_ = true;
            break;
        case SDL_DISPLAYEVENT:
            if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) orientation_ = orientationOf(e.display.data1);
            break;
        default:
            break;
    }
}

void SdlInput::key(int scancode, bool down, bool repeat) {
    switch (scancode) {
        case SDL_SCANCODE_LEFT: left_[0] = down; break;
        case SDL_SCANCODE_A: left_[1] = down; break;
        case SDL_SCANCODE_RIGHT: right_[0] = down; break;
        case SDL_SCANCODE_D: right_[1] = down; break;
        case SDL_SCANCODE_UP: up_[0] = down; break;
        case SDL_SCANCODE_W: up_[1] = down; break;
        case SDL_SCANCODE_DOWN: down_[0] = down; break;
        case SDL_SCANCODE_S: down_[1] = down; break;
        case SDL_SCANCODE_LSHIFT: shift_[0] = down; break;
        case SDL_SCANCODE_RSHIFT: shift_[1] = down; break;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            if (down && !repeat) backPending_ = true;
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (down && !repeat) submitPending_ = true;
            break;
        default:
            break;
    }
    if (down && !repeat) {
        if (scancode == SDL_SCANCODE_LEFT || scancode == SDL_SCANCODE_PAGEUP) pagePending_ = -1;
        if (scancode == SDL_SCANCODE_RIGHT || scancode == SDL_SCANCODE_PAGEDOWN) pagePending_ = 1;
    }
    const Shortcut* k = shortcutOf(scancode);
    if (!k) return;
    auto held = std::find(heldCommands_.begin(), heldCommands_.end(), scancode);
    if (down && held == heldCommands_.end()) {
        heldCommands_.push_back(scancode);
        if (onCommand) onCommand(true, k->command);
    } else if (!down && held != heldCommands_.end()) {
        heldCommands_.erase(held);
        if (onCommand) onCommand(false, k->command);
    }
}

void SdlInput::poll() {
    // The pointer takes the controls at the middle of the window: the flight starts level wherever
    // the START button was clicked.
    const bool steers = Input::tiltSettings.mouseFlies && Input::pointerSteers;
    if (steers && !pointerSteered_) centrePointer();
    pointerSteered_ = steers;
    if (sensorRead_)
        tilt_.reading = sensorTilt(sensorReading_, orientation_);
    else
        tilt_ = keyTilt(tilt_, controls(), Time::unscaledDeltaTime, Input::tiltSettings);
    Input::acceleration = tilt_.reading;
    Input::backPressed = backPending_;
    backPending_ = false;
    Input::pageTurn = pagePending_;
    pagePending_ = 0;
    Input::submitPressed = submitPending_;
    submitPending_ = false;

    Input::touches.clear();
    std::erase_if(contacts_, [](Contact& c) {
        Touch t;
        t.fingerId = c.fingerId;
        bool done = false;
        if (!c.began) {
            // Reported where it went down; later movement shows on the next frame.
            c.began = true;
            t.phase = TouchPhase::Began;
            t.position = c.reported;
        } else {
            t.position = c.position;
            t.deltaPosition = c.position - c.reported;
            c.reported = c.position;
            done = c.canceled || c.released;
            if (c.canceled) t.phase = TouchPhase::Canceled;
            else if (c.released) t.phase = TouchPhase::Ended;
            else t.phase = t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        Input::touches.push_back(t);
        return done;
    });
}

void SdlInput::releaseCommands() {
    std::vector<int> held;
    // The list is emptied before the first callback, so a callback that releases again finds
    // nothing held and no up is sent twice.
    held.swap(heldCommands_);
    for (int sc : held)
        if (const Shortcut* k = shortcutOf(sc); k && onCommand) onCommand(false, k->command);
}

void SdlInput::releaseAll() {
    releaseCommands();
    for (bool* keys : {left_, right_, up_, down_, shift_}) keys[0] = keys[1] = false;
    stickX_ = stickY_ = 0.0f;
    steeringPointer_ = glm::vec2(-1.0f);
    std::erase_if(contacts_, [](const Contact& c) { return !c.began; });
    for (auto& c : contacts_) c.canceled = true;
}

void SdlInput::openFirstPad() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* g = SDL_GameControllerOpen(i)) {
            pad_ = g;
            padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g));
            return;
        }
    }
}

void SdlInput::openAccelerometer() {
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensor_ = s;
            sensorId_ = SDL_SensorGetInstanceID(s);
            return;
        }
    }
}

void SdlInput::closeAccelerometer() {
    if (sensor_ && SDL_WasInit(SDL_INIT_SENSOR) != 0) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    sensor_ = nullptr;
    sensorId_ = -1;
    sensorRead_ = false;
}

void SdlInput::closePad() {
    // After SDL_Quit the controller is already closed (and its pointer stale).
    if (pad_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    pad_ = nullptr;
    padId_ = -1;
    // Clears the last deflection: with the pad gone, no axis event would arrive to bring it back
    // to 0.
    stickX_ = stickY_ = 0.0f;
}

}  // namespace aero
