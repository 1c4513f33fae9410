// The horizontal swipe of the touch-gesture layer, fed by the desktop input source from built SDL
// events: the mouse held down and touch-screen fingers both swipe, and only a clearly sideways
// travel counts, once per contact.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <string>
#include <vector>

#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/toolkit/SwipeRecognizer.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

// One step of a gesture: an input event in window pixels (y down, as SDL counts), or the end of a
// frame. Touch-screen positions are given in pixels too and turned into SDL's 0..1.
struct Step {
    enum Kind { MouseDown, MouseMove, MouseUp, FingerDown, FingerMove, FingerUp, Frame } kind;
    float x = 0, y = 0;
    int finger = 1;
};

constexpr glm::vec2 kScreen{1280.0f, 720.0f};

SDL_Event event(const Step& s) {
    SDL_Event e{};
    switch (s.kind) {
        case Step::MouseDown:
        case Step::MouseUp:
            e.type = s.kind == Step::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(s.x);
            e.button.y = static_cast<int>(s.y);
            break;
        case Step::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<int>(s.x);
            e.motion.y = static_cast<int>(s.y);
            break;
        default:
            e.type = s.kind == Step::FingerDown
                         ? SDL_FINGERDOWN
                         : (s.kind == Step::FingerUp ? SDL_FINGERUP : SDL_FINGERMOTION);
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = s.finger;
            e.tfinger.x = s.x / kScreen.x;
            e.tfinger.y = s.y / kScreen.y;
            break;
    }
    return e;
}

struct SwipeCase {
    std::string name;
    std::vector<Step> steps;
    std::vector<SwipeRecognizer::Direction> want;
    int frameOfFirst = -1;  // the frame (counted from 0) the first swipe comes in; -1: any
};

using D = SwipeRecognizer::Direction;
using S = Step;

class Swipes : public EngineFixture, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, FromMouseAndTouchEvents) {
    const SwipeCase& c = GetParam();
    Input::screenSize = kScreen;
    Time::unscaledDeltaTime = 0.02f;
    SdlInput in;
    SwipeRecognizer swipe;
    std::vector<D> got;
    int frame = 0, firstAt = -1;
    swipe.onSwipe = [&](D d) {
        if (got.empty()) firstAt = frame;
        got.push_back(d);
    };
    for (const Step& s : c.steps) {
        if (s.kind != Step::Frame) {
            in.handleEvent(event(s));
            continue;
        }
        in.poll();
        swipe.feed(Input::touches, Input::screenSize);
        ++frame;
    }
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(swipe.swipes(), static_cast<int>(c.want.size()));
    if (c.frameOfFirst >= 0) {
        EXPECT_EQ(firstAt, c.frameOfFirst);
    }
}

const S F{S::Frame};

INSTANTIATE_TEST_SUITE_P(
    Table, Swipes,
    ::testing::Values(
        // Recognised while the button is still held: before any release could tap.
        SwipeCase{"mouse_drag_left",
                  {{S::MouseDown, 900, 360},
                   F,
                   {S::MouseMove, 850, 362},
                   F,
                   {S::MouseMove, 700, 365},
                   F,
                   {S::MouseMove, 500, 365},
                   F,
                   {S::MouseUp, 500, 365},
                   F,
                   F},
                  {D::Left},
                  2},
        SwipeCase{"touch_swipe_right",
                  {{S::FingerDown, 300, 400}, F, {S::FingerMove, 420, 390}, F, {S::FingerUp, 420, 390}, F},
                  {D::Right},
                  1},
        // Down, across and up between two frames: seen when the contact ends.
        SwipeCase{"flick_within_one_frame",
                  {{S::MouseDown, 900, 360}, {S::MouseMove, 600, 360}, {S::MouseUp, 600, 360}, F, F, F},
                  {D::Left},
                  1},
        SwipeCase{"too_short",
                  {{S::MouseDown, 600, 360}, F, {S::MouseMove, 560, 360}, F, {S::MouseUp, 560, 360}, F},
                  {}},
        SwipeCase{"too_steep",
                  {{S::FingerDown, 600, 100}, F, {S::FingerMove, 700, 400}, F, {S::FingerUp, 700, 400}, F},
                  {}},
        SwipeCase{"a_tap_is_no_swipe", {{S::MouseDown, 600, 360}, {S::MouseUp, 600, 360}, F, F, F}, {}},
        // Back and forth in one contact is one swipe, the first way it went far enough.
        SwipeCase{"one_swipe_per_contact",
                  {{S::MouseDown, 600, 360},
                   F,
                   {S::MouseMove, 400, 360},
                   F,
                   {S::MouseMove, 900, 360},
                   F,
                   {S::MouseUp, 900, 360},
                   F},
                  {D::Left}},
        SwipeCase{"two_fingers_each_swipe",
                  {{S::FingerDown, 600, 200, 1},
                   {S::FingerDown, 600, 500, 2},
                   F,
                   {S::FingerMove, 450, 200, 1},
                   {S::FingerMove, 750, 500, 2},
                   F,
                   {S::FingerUp, 450, 200, 1},
                   {S::FingerUp, 750, 500, 2},
                   F},
                  {D::Left, D::Right}},
        SwipeCase{"swipe_then_tap",
                  {{S::FingerDown, 900, 360},
                   F,
                   {S::FingerMove, 600, 360},
                   F,
                   {S::FingerUp, 600, 360},
                   F,
                   {S::MouseDown, 640, 360},
                   F,
                   {S::MouseUp, 640, 360},
                   F,
                   F},
                  {D::Left}}),
    ByName{});

TEST_F(EngineFixture, SwipeResetForgetsContactsAlreadyDown) {
    SwipeRecognizer swipe;
    std::vector<Touch> frame{{0, {600, 360}, {0, 0}, TouchPhase::Began}};
    swipe.feed(frame, kScreen);
    swipe.reset();
    frame[0] = {0, {200, 360}, {-400, 0}, TouchPhase::Moved};
    swipe.feed(frame, kScreen);
    EXPECT_EQ(swipe.swipes(), 0) << "a finger down before the reset";
    // A contact that vanishes without an end is dropped; the same id begins afresh.
    swipe.feed({}, kScreen);
    frame[0] = {0, {600, 360}, {0, 0}, TouchPhase::Began};
    swipe.feed(frame, kScreen);
    frame[0] = {0, {900, 360}, {300, 0}, TouchPhase::Moved};
    swipe.feed(frame, kScreen);
    EXPECT_EQ(swipe.swipes(), 1);
    // A canceled contact does not swipe, even from far away.
    frame[0] = {1, {600, 100}, {0, 0}, TouchPhase::Began};
    swipe.feed(frame, kScreen);
    frame[0] = {1, {100, 100}, {-500, 0}, TouchPhase::Canceled};
    swipe.feed(frame, kScreen);
    EXPECT_EQ(swipe.swipes(), 1);
}

}  // namespace
}  // namespace aero::test
