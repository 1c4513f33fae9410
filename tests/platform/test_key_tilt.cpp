// The desktop's tilt rule alone (KeyTilt.h): what the held keys, the stick and the pointer ask for,
// how the reading eases toward it and back, the counter-swing that stops a turn, the trim, and the
// same rule reached through the window's events and through a script's keys.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyTilt.h"
#include "platform/input/SdlInput.h"

namespace aero {
namespace {

constexpr glm::vec3 kRest = KeyTilt::kRest;
const float kRestLength = glm::length(kRest);

float zFor(float x, float y) { return -std::sqrt(kRestLength * kRestLength - x * x - y * y); }

TiltControls keys(bool left, bool right, bool up, bool down) {
    TiltControls c;
    c.left = left;
    c.right = right;
    c.up = up;
    c.down = down;
    return c;
}

// --- What the controls ask for ---------------------------------------------------------------------

struct TargetCase {
    const char* name;
    TiltControls controls;
    TiltSettings settings;
    float trim;
    float x, y;  // expected; z keeps the reading's length
};

TiltControls stick(float x, float y) {
    TiltControls c;
    c.stick = {x, y};
    return c;
}
TiltControls pointer(float x, float y) {
    TiltControls c;
    c.pointer = {x, y};
    return c;
}
TiltControls withKeys(TiltControls c, bool left, bool right) {
    c.left = left;
    c.right = right;
    return c;
}
TiltControls trimming(bool up) {
    TiltControls c = keys(false, false, up, !up);
    c.trim = true;
    return c;
}

const TiltSettings kDefault{};
const TiltSettings kMouse{1.0f, true};
const TiltSettings kGentle{0.5f, false};
const TiltSettings kStrong{1.5f, false};

class KeyTiltTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(KeyTiltTarget, MatchesTheTable) {
    const TargetCase& c = GetParam();
    KeyTiltState s;
    s.trim = c.trim;
    const glm::vec3 t = tiltTarget(s, c.controls, c.settings);
    EXPECT_NEAR(t.x, c.x, 1e-5) << c.name;
    EXPECT_NEAR(t.y, c.y, 1e-5) << c.name;
    EXPECT_NEAR(t.z, zFor(c.x, c.y), 5e-4) << c.name;  // near upright z is small and float-rounded
    EXPECT_NEAR(glm::length(t), kRestLength, 1e-5) << "the reading keeps the length of gravity";
}

INSTANTIATE_TEST_SUITE_P(
    KeyTilt, KeyTiltTarget,
    ::testing::Values(
        TargetCase{"rest", {}, kDefault, 0.0f, 0.0f, -0.55f},
        TargetCase{"left", keys(true, false, false, false), kDefault, 0.0f, -0.5f, -0.55f},
        TargetCase{"right", keys(false, true, false, false), kDefault, 0.0f, 0.5f, -0.55f},
        TargetCase{"up_pushes", keys(false, false, true, false), kDefault, 0.0f, 0.0f, -0.25f},
        TargetCase{"down_pulls", keys(false, false, false, true), kDefault, 0.0f, 0.0f, -0.85f},
        TargetCase{"left_and_right_cancel", keys(true, true, false, false), kDefault, 0.0f, 0.0f, -0.55f},
        TargetCase{"up_and_down_cancel", keys(false, false, true, true), kDefault, 0.0f, 0.0f, -0.55f},
        TargetCase{"right_down", keys(false, true, false, true), kDefault, 0.0f, 0.5f, -0.85f},
        TargetCase{"stick_half_left", stick(-0.5f, 0.0f), kDefault, 0.0f, -0.25f, -0.55f},
        TargetCase{"stick_diagonal", stick(0.4f, -0.6f), kDefault, 0.0f, 0.2f, -0.73f},
        TargetCase{"key_and_stick_limit", withKeys(stick(1.0f, 0.0f), false, true), kDefault, 0.0f, 0.5f, -0.55f},
        TargetCase{"stick_against_key", withKeys(stick(0.5f, 0.0f), true, false), kDefault, 0.0f, -0.25f, -0.55f},
        TargetCase{"pointer_ignored_by_default", pointer(1.0f, 1.0f), kDefault, 0.0f, 0.0f, -0.55f},
        TargetCase{"pointer_flies_when_asked", pointer(0.5f, -0.5f), kMouse, 0.0f, 0.25f, -0.7f},
        TargetCase{"sensitivity_half", keys(false, true, true, false), kGentle, 0.0f, 0.25f, -0.4f},
        TargetCase{"sensitivity_most", keys(true, false, true, false), kStrong, 0.0f, -0.75f, -0.1f},
        // A full pull at the most sensitivity stops short of upright, and the turn gives way.
        TargetCase{"beyond_gravity", keys(false, true, false, true), kStrong, 0.0f, 0.298161f, -0.95f},
        TargetCase{"trim_moves_the_rest", {}, kDefault, 0.04f, 0.0f, -0.51f},
        TargetCase{"trim_under_a_pull", keys(false, false, false, true), kDefault, -0.04f, 0.0f, -0.89f},
        TargetCase{"trim_key_does_not_tilt", trimming(true), kDefault, 0.0f, 0.0f, -0.55f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(KeyTiltRest, IsExactlyTheRestingTilt) {
    EXPECT_EQ(tiltTarget(KeyTiltState{}, TiltControls{}, TiltSettings{}), kRest);
    EXPECT_EQ(Input::kRestingTilt, kRest);
}

// A settings value the player cannot choose (a damaged store, a NaN) reads as the nearest one.
TEST(KeyTiltRest, ASensitivityOutOfRangeIsHeldToIt) {
    const TiltControls right = keys(false, true, false, false);
    EXPECT_NEAR(tiltTarget({}, right, TiltSettings{9.0f, false}).x, 0.75f, 1e-6);
    EXPECT_NEAR(tiltTarget({}, right, TiltSettings{0.1f, false}).x, 0.25f, 1e-6);
    EXPECT_NEAR(tiltTarget({}, right, TiltSettings{std::nanf(""), false}).x, 0.5f, 1e-6);
}

// --- Easing -----------------------------------------------------------------------------------------

// Steps the rule from rest with `c` held for `seconds` at the frame step `dt`.
KeyTiltState hold(KeyTiltState s, const TiltControls& c, float seconds, float dt,
                  const TiltSettings& k = TiltSettings{}) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += dt) s = keyTilt(s, c, dt, k);
    return s;
}

// The worked example of KeyTilt.h.
TEST(KeyTiltEasing, TheWorkedExample) {
    KeyTiltState s = keyTilt({}, keys(false, false, true, false), 0.1f, {});
    EXPECT_NEAR(s.reading.y, -0.45f, 1e-6);
    s = keyTilt(s, {}, 0.1f, {});
    EXPECT_NEAR(s.reading.y, -0.49f, 1e-6);
}

struct EaseCase {
    const char* name;
    TiltControls held;
    int axis;     // 0 x, 1 y
    float rate;   // g a second, away from level
    float back;   // g a second, back to level
};

class KeyTiltEase : public ::testing::TestWithParam<EaseCase> {};

// Each axis leans out at its rate, comes back at its own, and lands exactly on rest.
TEST_P(KeyTiltEase, LeansOutAndComesBackAtItsRates) {
    const EaseCase& c = GetParam();
    const float dt = 0.01f;
    KeyTiltState s;
    const float full = tiltTarget({}, c.held, {})[c.axis] - kRest[c.axis];
    int frames = 0;
    while (s.reading[c.axis] != kRest[c.axis] + full && frames < 1000) {
        const KeyTiltState next = keyTilt(s, c.held, dt, {});
        ASSERT_LE(std::fabs(next.reading[c.axis] - s.reading[c.axis]), c.rate * dt + 1e-6f) << c.name;
        ASSERT_NEAR(glm::length(next.reading), kRestLength, 1e-5) << c.name;
        s = next;
        ++frames;
    }
    EXPECT_NEAR(frames, std::fabs(full) / (c.rate * dt), 1.0) << c.name;
    frames = 0;
    while (s.reading != kRest && frames < 1000) {
        const KeyTiltState next = keyTilt(s, {}, dt, {});
        // The turn's release swings past level once; the pitch comes straight back.
        if (c.axis == 1) {
            ASSERT_LE(std::fabs(next.reading.y - kRest.y), std::fabs(s.reading.y - kRest.y)) << c.name;
        }
        ASSERT_LE(std::fabs(next.reading[c.axis] - s.reading[c.axis]), c.back * dt + 1e-6f) << c.name;
        s = next;
        ++frames;
    }
    EXPECT_EQ(s.reading, kRest) << c.name;
    if (c.axis == 1) {
        EXPECT_NEAR(frames, std::fabs(full) / (c.back * dt), 1.0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyTilt, KeyTiltEase,
    ::testing::Values(EaseCase{"right", keys(false, true, false, false), 0, KeyTilt::kSideRate, KeyTilt::kSideReturn},
                      EaseCase{"left", keys(true, false, false, false), 0, KeyTilt::kSideRate, KeyTilt::kSideReturn},
                      EaseCase{"push", keys(false, false, true, false), 1, KeyTilt::kPitchRate, KeyTilt::kPitchReturn},
                      EaseCase{"pull", keys(false, false, false, true), 1, KeyTilt::kPitchRate, KeyTilt::kPitchReturn}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(KeyTiltEasing, NoTimeNoMovement) {
    const KeyTiltState s = keyTilt({}, keys(true, false, true, false), 0.0f, {});
    EXPECT_EQ(s.reading, kRest);
}

// The same holds at the game's frame step and at 1/30 give the same reading at the same moments:
// a person at 30 frames a second tilts the phone no slower.
TEST(KeyTiltEasing, TheReadingDoesNotDependOnTheFrameStep) {
    struct Hold {
        TiltControls c;
        float seconds;
    };
    const std::vector<Hold> holds = {{keys(false, true, true, false), 0.3f},
                                     {keys(false, false, false, false), 0.2f},
                                     {keys(true, false, false, true), 0.4f},
                                     {keys(false, false, false, false), 0.5f}};
    KeyTiltState at60, at30;
    for (const Hold& h : holds) {
        at60 = hold(at60, h.c, h.seconds, 1.0f / 60.0f);
        at30 = hold(at30, h.c, h.seconds, 1.0f / 30.0f);
        EXPECT_NEAR(at60.reading.x, at30.reading.x, 2.5f / 30.0f) << "within one 1/30 step of the side rate";
        EXPECT_NEAR(at60.reading.y, at30.reading.y, 1e-4f);
    }
    EXPECT_EQ(at60.reading, kRest);
    EXPECT_EQ(at30.reading, kRest);
}

// --- Steadying after a turn ----------------------------------------------------------------------

struct SwingCase {
    const char* name;
    float dt;
};

class KeyTiltSwing : public ::testing::TestWithParam<SwingCase> {};

// Releasing a turn key swings the reading past level to the other side, holds it there for the
// swing's time (long enough for a frame to read it at any step), then brings it to rest.
TEST_P(KeyTiltSwing, ReleasingATurnSwingsPastLevelOnce) {
    const float dt = GetParam().dt;
    KeyTiltState s = hold({}, keys(false, true, false, false), 0.5f, dt);
    ASSERT_FLOAT_EQ(s.reading.x, 0.5f);
    float lowest = 0.0f, atSwing = 0.0f, crossings = 0.0f;
    for (int i = 0; i < 100 && s.reading != kRest; ++i) {
        const KeyTiltState next = keyTilt(s, {}, dt, {});
        if (next.reading.x < 0.0f && s.reading.x >= 0.0f) ++crossings;
        lowest = std::min(lowest, next.reading.x);
        if (next.reading.x == -KeyTilt::kSwing) atSwing += dt;
        s = next;
    }
    EXPECT_EQ(s.reading, kRest);
    EXPECT_FLOAT_EQ(lowest, -KeyTilt::kSwing);
    EXPECT_EQ(crossings, 1.0f);
    EXPECT_GE(atSwing, KeyTilt::kSwingTime - 1e-6f);
    EXPECT_LT(atSwing, KeyTilt::kSwingTime + dt + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(KeyTilt, KeyTiltSwing,
                         ::testing::Values(SwingCase{"At60", 1.0f / 60.0f}, SwingCase{"At30", 1.0f / 30.0f},
                                           SwingCase{"At120", 1.0f / 120.0f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Only the keys' turns are steadied: the stick and the pointer stay where the hand puts them, and
// turning the other way at once needs no steadying.
TEST(KeyTiltSwingOnly, ForTheKeysLettingGoOfATurn) {
    const float dt = 1.0f / 60.0f;
    KeyTiltState s = hold({}, stick(1.0f, 0.0f), 0.5f, dt);
    s = keyTilt(s, stick(0.0f, 0.0f), dt, {});
    EXPECT_EQ(s.swing, 0.0f) << "the stick let go";

    s = hold({}, keys(false, true, false, false), 0.5f, dt);
    s = keyTilt(s, keys(true, false, false, false), dt, {});
    EXPECT_EQ(s.swing, 0.0f) << "straight into the other turn";
    s = hold(s, keys(true, false, false, false), 0.5f, dt);
    EXPECT_FLOAT_EQ(s.reading.x, -0.5f);

    // A turn key released while the stick still turns: the stick's tilt, no swing.
    s = hold({}, withKeys(stick(0.4f, 0.0f), false, true), 0.5f, dt);
    s = hold(s, stick(0.4f, 0.0f), 0.5f, dt);
    EXPECT_FLOAT_EQ(s.reading.x, 0.2f);
}

// --- Trim ---------------------------------------------------------------------------------------

TEST(KeyTiltTrim, MovesTheRestAtItsRateWithinItsLimit) {
    const float dt = 1.0f / 60.0f;
    KeyTiltState s = hold({}, trimming(true), 1.0f, dt);
    EXPECT_NEAR(s.trim, KeyTilt::kTrimRate, 1e-4);
    // Released, the device rests at the trimmed reading and holds it.
    s = hold(s, {}, 1.0f, dt);
    EXPECT_NEAR(s.reading.y, kRest.y + KeyTilt::kTrimRate, 1e-4);
    // Pushing and pulling lean out from the trimmed rest and come back to it.
    s = hold(s, keys(false, false, false, true), 1.0f, dt);
    EXPECT_NEAR(s.reading.y, kRest.y + s.trim - KeyTilt::kPitch, 1e-4);
    s = hold(s, {}, 2.0f, dt);
    EXPECT_NEAR(s.reading.y, kRest.y + s.trim, 1e-4);
    // Held long, the trim stops at its limit either way.
    s = hold(s, trimming(true), 30.0f, dt);
    EXPECT_FLOAT_EQ(s.trim, KeyTilt::kTrimMax);
    s = hold(s, trimming(false), 30.0f, dt);
    EXPECT_FLOAT_EQ(s.trim, -KeyTilt::kTrimMax);
}

// --- The pointer and the stick ------------------------------------------------------------------

TEST(KeyTiltPointer, OffsetFromTheScreenCentreWithADeadZone) {
    const glm::vec2 screen(1280.0f, 720.0f);
    struct Case {
        glm::vec2 pixel, offset;
    };
    const float beyondDead = (0.5f - KeyTilt::kPointerDeadZone) / (1.0f - KeyTilt::kPointerDeadZone);
    for (const Case& c : {Case{{640.0f, 360.0f}, {0.0f, 0.0f}},
                          Case{{650.0f, 365.0f}, {0.0f, 0.0f}},  // inside the dead zone
                          Case{{960.0f, 360.0f}, {beyondDead, 0.0f}},
                          Case{{640.0f, 180.0f}, {0.0f, -beyondDead}},  // below the centre: a pull
                          Case{{1280.0f, 720.0f}, {0.70711f, 0.70711f}},  // the corner, limited to full deflection
                          Case{{5000.0f, 360.0f}, {1.0f, 0.0f}}}) {
        const glm::vec2 o = pointerOffset(c.pixel, screen);
        EXPECT_NEAR(o.x, c.offset.x, 1e-3) << c.pixel.x << ", " << c.pixel.y;
        EXPECT_NEAR(o.y, c.offset.y, 1e-3) << c.pixel.x << ", " << c.pixel.y;
    }
    EXPECT_EQ(pointerOffset({100.0f, 100.0f}, {0.0f, 0.0f}), glm::vec2(0.0f)) << "no screen yet";
}

TEST(KeyTiltStick, AxisHasADeadZoneAndReachesFullDeflection) {
    EXPECT_EQ(stickAxis(0), 0.0f);
    EXPECT_EQ(stickAxis(3000), 0.0f);  // resting thumb noise
    EXPECT_EQ(stickAxis(-3000), 0.0f);
    EXPECT_FLOAT_EQ(stickAxis(32767), 1.0f);
    EXPECT_FLOAT_EQ(stickAxis(-32768), -1.0f);
    EXPECT_NEAR(stickAxis(16384), (0.5f - 0.15f) / 0.85f, 1e-4);
}

// --- One rule for the window and for scripts ---------------------------------------------------

SDL_Event keyEvent(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

class KeyTiltSources : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        resetStatics();
        Input::reset();
    }
    void TearDown() override {
        Input::reset();
        resetStatics();
    }
};

// The same presses and releases, one frame at a time, give the window's input and a script's keys
// the same reading on every frame, with the player's settings applied to both.
TEST_P(KeyTiltSources, TheWindowAndAScriptReadTheSame) {
    Time::unscaledDeltaTime = GetParam();
    Input::tiltSettings = TiltSettings{1.25f, false};
    SdlInput window;
    ScriptedInput script;
    struct Press {
        int frame;
        TiltKey key;
        SDL_Scancode sc;
        bool down;
    };
    const std::vector<Press> presses = {
        {2, TiltKey::Right, SDL_SCANCODE_RIGHT, true}, {14, TiltKey::Down, SDL_SCANCODE_DOWN, true},
        {20, TiltKey::Right, SDL_SCANCODE_RIGHT, false}, {31, TiltKey::Down, SDL_SCANCODE_DOWN, false},
        {33, TiltKey::Trim, SDL_SCANCODE_LSHIFT, true}, {33, TiltKey::Up, SDL_SCANCODE_UP, true},
        {50, TiltKey::Up, SDL_SCANCODE_UP, false},     {50, TiltKey::Trim, SDL_SCANCODE_LSHIFT, false},
        {52, TiltKey::Left, SDL_SCANCODE_LEFT, true},  {60, TiltKey::Left, SDL_SCANCODE_LEFT, false}};
    bool moved = false;
    for (int frame = 0; frame < 90; ++frame) {
        for (const Press& p : presses)
            if (p.frame == frame) {
                window.handleEvent(keyEvent(p.sc, p.down));
                script.holdKey(p.key, p.down);
            }
        window.poll();
        const glm::vec3 fromWindow = Input::acceleration;
        script.poll();
        ASSERT_EQ(Input::acceleration, fromWindow) << "frame " << frame;
        moved = moved || fromWindow != kRest;
    }
    EXPECT_TRUE(moved);
    EXPECT_NE(Input::acceleration, kRest) << "the trim stays";
}

INSTANTIATE_TEST_SUITE_P(KeyTilt, KeyTiltSources, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

// A tilt set outright takes over from the keys, and keys pressed later start from it.
TEST_F(KeyTiltSources, ASetTiltTakesOverFromTheKeys) {
    Time::unscaledDeltaTime = 0.1f;
    ScriptedInput script;
    script.holdKey(TiltKey::Right, true);
    script.poll();
    EXPECT_NEAR(Input::acceleration.x, 0.25f, 1e-6);
    script.setTilt({0.0f, -0.5f, -0.85f});
    script.poll();
    script.poll();
    EXPECT_EQ(Input::acceleration, glm::vec3(0.0f, -0.5f, -0.85f));
    script.holdKey(TiltKey::Right, false);
    script.poll();
    EXPECT_NEAR(Input::acceleration.y, -0.54f, 1e-6) << "from the set tilt toward rest";
}

}  // namespace
}  // namespace aero
