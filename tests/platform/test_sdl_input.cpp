// The desktop stand-ins for the phone: tilt from keys and stick, the mouse and touch screen as
// fingers, Escape as the back key, and the HUD shortcuts of the game's key table. Events are built
// by hand; SDL itself is not started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/KeyTable.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SensorTilt.h"

namespace aero {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// What the input reads with no key held and the stick centred. Tests compare with it exactly as
// well as within a tolerance.
constexpr glm::vec3 kRest = Input::kRestingTilt;
const float kRestLength = glm::length(kRest);

// Only the scancode is filled in and the key symbol stays zero, so these tests name keys by their
// place on the keyboard, whatever the layout. A repeat is a key-down with the repeat flag set, as
// SDL sends while a key is held.
SDL_Event keyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    return e;
}

// x and y are window pixels with y pointing down, as in SDL. A which of SDL_TOUCH_MOUSEID marks a
// mouse event that SDL made from a touch.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The relative fields stay zero, so the movement has to be worked out from the positions.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse, x and y are fractions of the window from 0 to 1. A touch of SDL_MOUSE_TOUCHID
// marks a finger event that SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// value covers the full Sint16 range, -32768 to 32767. The default pad id is the one that the
// unplugging test removes.
SDL_Event stick(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event sensorEvent(const glm::vec3& metres, SDL_SensorID sensor = 3) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = sensor;
    e.sensor.data[0] = metres.x;
    e.sensor.data[1] = metres.y;
    e.sensor.data[2] = metres.z;
    return e;
}

SDL_Event orientationEvent(SDL_DisplayOrientation o) {
    SDL_Event e{};
    e.type = SDL_DISPLAYEVENT;
    e.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    e.display.data1 = o;
    return e;
}

void expectTilt(const glm::vec3& got, const glm::vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

// z that keeps the resting length for the given x and y.
float zFor(float x, float y) { return -std::sqrt(kRestLength * kRestLength - x * x - y * y); }

// Feeds hand-built events to a new SdlInput and reads the results from the static Input fields,
// which poll() fills. handleEvent() only collects; touches, tilt, back key and page turns appear
// in Input after the next poll().
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input and Time are shared by the whole test program, so each test starts from reset
        // values and leaves them reset for the next one.
        resetStatics();
        Input::reset();
        // No engine runs here to measure frames, so the frame length is set by hand, after the
        // resets so that they cannot overwrite it.
        Time::unscaledDeltaTime = 0.02f;
        // The game's own key table, so the shortcut tests check the keys that players get.
        in.setShortcuts(content::loadKeyShortcuts());
    }
    void TearDown() override {
        Input::reset();
        resetStatics();
    }
    // One frame: poll, and the touches it reported.
    std::vector<Touch> frame() {
        // The touches are returned as a copy, so a test can still look at them after a later poll.
        in.poll();
        return Input::touches;
    }
    // The test framework builds a new fixture for each test, so no held key or open touch carries
    // over.
    SdlInput in;
};

// --- Tilt (the rule itself is KeyTilt's, tested in test_key_tilt.cpp) ----------------------------

TEST_F(SdlInputTest, KeysTiltThroughPollAndReleaseReturnsToRest) {
    in.handleEvent(keyEvent(SDL_SCANCODE_LEFT, true));
    float lastX = kRest.x;
    // Twenty polls are 0.4 seconds, enough to reach the full tilt. On the way x may only fall or
    // stay, never swing back.
    for (int i = 0; i < 20; ++i) {
        in.poll();
        ASSERT_LE(Input::acceleration.x, lastX);
        lastX = Input::acceleration.x;
    }
    expectTilt(Input::acceleration, glm::vec3(-0.5f, -0.55f, zFor(-0.5f, -0.55f)), "held left");
    // WASD is the same as the arrows, and a second key held keeps the tilt on the first's release.
    in.handleEvent(keyEvent(SDL_SCANCODE_A, true));
    // The arrow is let go while A is still down. Were both keys kept as one flag, this release
    // would drop the tilt.
    in.handleEvent(keyEvent(SDL_SCANCODE_LEFT, false));
    for (int i = 0; i < 20; ++i) in.poll();
    EXPECT_NEAR(Input::acceleration.x, -0.5f, 1e-6);
    in.handleEvent(keyEvent(SDL_SCANCODE_A, false));
    for (int i = 0; i < 20; ++i) in.poll();
    EXPECT_EQ(Input::acceleration, kRest);
}

// --- The accelerometer ------------------------------------------------------------------------

constexpr float kG = SensorTilt::kStandardGravity;

struct SensorCase {
    std::string name;
    glm::vec3 metres;  // the sensor's reading, natural (portrait) frame
    ScreenOrientation orientation;
    glm::vec3 tilt;    // the game's reading
};

class SensorTiltTable : public ::testing::TestWithParam<SensorCase> {};

TEST_P(SensorTiltTable, TurnedWithTheScreenAndReadAsGravity) {
    const SensorCase& c = GetParam();
    expectTilt(sensorTilt(c.metres, c.orientation), c.tilt, c.name.c_str());
}

// The resting tilt (screen leaning back toward the player, its top edge up) in each orientation,
// flat on a table, and a roll to the right (the screen's right edge down).
INSTANTIATE_TEST_SUITE_P(
    Table, SensorTiltTable,
    ::testing::Values(
        SensorCase{"landscape_rest", {0.55f * kG, 0.0f, 0.83f * kG}, ScreenOrientation::Landscape, kRest},
        SensorCase{"landscape_flipped_rest", {-0.55f * kG, 0.0f, 0.83f * kG}, ScreenOrientation::LandscapeFlipped, kRest},
        SensorCase{"portrait_rest", {0.0f, 0.55f * kG, 0.83f * kG}, ScreenOrientation::Portrait, kRest},
        SensorCase{"portrait_flipped_rest", {0.0f, -0.55f * kG, 0.83f * kG}, ScreenOrientation::PortraitFlipped, kRest},
        SensorCase{"unknown_is_landscape", {0.55f * kG, 0.0f, 0.83f * kG}, ScreenOrientation::Unknown, kRest},
        SensorCase{"flat_screen_up", {0.0f, 0.0f, kG}, ScreenOrientation::Landscape, {0.0f, 0.0f, -1.0f}},
        // In landscape the screen's right edge is the natural bottom: with it lowered, the force
        // that holds the device up points to the natural top, +y.
        SensorCase{"landscape_rolled_right", {0.0f, 0.5f * kG, 0.0f}, ScreenOrientation::Landscape, {0.5f, 0.0f, 0.0f}},
        SensorCase{"landscape_flipped_rolled_right", {0.0f, -0.5f * kG, 0.0f}, ScreenOrientation::LandscapeFlipped, {0.5f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<SensorCase>& i) { return i.param.name; });

// A device with an accelerometer tilts by it alone: the keys and the stick no longer steer, a
// second sensor's readings are not mixed in, and turning the screen over turns the reading with it.
TEST_F(SdlInputTest, TheAccelerometerTiltsOnceItReports) {
    EXPECT_FALSE(in.hasAccelerometer());
    in.handleEvent(keyEvent(SDL_SCANCODE_RIGHT, true));
    for (int i = 0; i < 5; ++i) in.poll();
    EXPECT_GT(Input::acceleration.x, 0.1f) << "the keys tilt while no sensor has reported";

    in.handleEvent(sensorEvent({0.3f * kG, -0.2f * kG, 0.9f * kG}));
    in.poll();
    EXPECT_TRUE(in.hasAccelerometer());
    expectTilt(Input::acceleration, {-0.2f, -0.3f, -0.9f}, "the sensor, landscape");
    in.handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    for (int i = 0; i < 10; ++i) in.poll();
    expectTilt(Input::acceleration, {-0.2f, -0.3f, -0.9f}, "keys and stick held: still the sensor's");

    in.handleEvent(sensorEvent({5.0f, 5.0f, 5.0f}, 4));
    in.poll();
    expectTilt(Input::acceleration, {-0.2f, -0.3f, -0.9f}, "another sensor's reading is not taken");

    in.handleEvent(orientationEvent(SDL_ORIENTATION_LANDSCAPE_FLIPPED));
    in.poll();
    expectTilt(Input::acceleration, {0.2f, 0.3f, -0.9f}, "the screen turned over");
}

// Shift is the trim key: with it held, up moves the resting tilt instead of tilting the device.
TEST_F(SdlInputTest, ShiftWithUpTrimsTheRest) {
    in.handleEvent(keyEvent(SDL_SCANCODE_RSHIFT, true));
    in.handleEvent(keyEvent(SDL_SCANCODE_UP, true));
    for (int i = 0; i < 50; ++i) in.poll();  // one second
    in.handleEvent(keyEvent(SDL_SCANCODE_UP, false));
    in.handleEvent(keyEvent(SDL_SCANCODE_RSHIFT, false));
    for (int i = 0; i < 50; ++i) in.poll();
    EXPECT_NEAR(Input::acceleration.y, kRest.y + KeyTilt::kTrimRate, 1e-4);
    EXPECT_EQ(shortcutKeyProblem("Left Shift").empty(), false) << "the trim key carries no shortcut";
}

// With mouse flying on, the pointer's offset from the centre tilts the device, and it stands still
// while the button is down (a drag of the throttle does not steer); off, the pointer never tilts.
TEST_F(SdlInputTest, ThePointerFliesOnlyWhenTheSettingsSaySo) {
    Input::screenSize = {1280.0f, 720.0f};
    in.handleEvent(mouseMotion(1280, 360));  // the right edge
    Input::pointerSteers = true;
    EXPECT_EQ(in.tiltTarget(), kRest) << "off by default";
    Input::tiltSettings.mouseFlies = true;
    EXPECT_NEAR(in.tiltTarget().x, KeyTilt::kSide, 1e-5);
    Input::pointerSteers = false;
    EXPECT_EQ(in.tiltTarget(), kRest) << "over the menus the pointer steers nothing";
    Input::pointerSteers = true;
    in.handleEvent(mouseButton(true, 1280, 360));
    in.handleEvent(mouseMotion(0, 360));  // dragging to the left edge
    EXPECT_NEAR(in.tiltTarget().x, KeyTilt::kSide, 1e-5) << "held still while the button is down";
    in.handleEvent(mouseButton(false, 640, 360));
    EXPECT_EQ(in.tiltTarget(), kRest) << "the pointer let go at the centre";
}

// The flight takes the pointer at the middle of the window, wherever START was clicked: the first
// poll with the pointer steering puts it there, level.
TEST_F(SdlInputTest, ThePointerStartsAFlightAtTheMiddle) {
    Input::screenSize = {1280.0f, 720.0f};
    Input::tiltSettings.mouseFlies = true;
    in.handleEvent(mouseMotion(1100, 650));  // START, low on the right
    in.poll();
    Input::pointerSteers = true;
    in.poll();
    EXPECT_EQ(in.tiltTarget(), kRest);
    in.handleEvent(mouseMotion(1280, 360));
    EXPECT_NEAR(in.tiltTarget().x, KeyTilt::kSide, 1e-5) << "and follows the pointer from there";
}

TEST_F(SdlInputTest, TheGamepadStickTiltsUntilThePadIsUnplugged) {
    in.handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    in.handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed away: SDL's y points down
    EXPECT_TRUE(in.hasGamepad());
    expectTilt(in.tiltTarget(), glm::vec3(0.5f, -0.25f, zFor(0.5f, -0.25f)), "full right and up");

    in.handleEvent(stick(SDL_CONTROLLER_AXIS_LEFTX, -32768, 8));  // a second pad is ignored
    EXPECT_NEAR(in.tiltTarget().x, 0.5f, 1e-6);

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    in.handleEvent(removed);
    EXPECT_FALSE(in.hasGamepad());
    EXPECT_EQ(in.tiltTarget(), kRest);
}

// --- The mouse and the touch screen ---------------------------------------------------------------

TEST_F(SdlInputTest, MouseIsAFingerWithPhasesAndFlippedY) {
    // The height is needed to turn SDL's y, which points down, into one that points up: 720 - 200
    // = 520.
    Input::screenSize = {1280.0f, 720.0f};
    in.handleEvent(mouseButton(true, 100, 200));
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].position, glm::vec2(100.0f, 520.0f));

    // A poll without new events: the held button stays in the list as a touch that did not move.
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[0].deltaPosition, glm::vec2(0.0f));

    in.handleEvent(mouseMotion(105, 195));
    in.handleEvent(mouseMotion(110, 190));
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].position, glm::vec2(110.0f, 530.0f));
    // Two events came in before this poll. From (100, 200) to (110, 190) is 10 to the right and,
    // after the flip, 10 up.
    EXPECT_EQ(t[0].deltaPosition, glm::vec2(10.0f, 10.0f)) << "all of the frame's movement";

    in.handleEvent(mouseButton(false, 110, 190));
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[0].position, glm::vec2(110.0f, 530.0f));
    EXPECT_THAT(frame(), IsEmpty()) << "an ended touch is reported for one frame";

    in.handleEvent(mouseMotion(300, 300));  // hovering is no touch
    EXPECT_THAT(frame(), IsEmpty());
}

TEST_F(SdlInputTest, AClickWithinOneFrameIsStillABeganThenAnEnded) {
    Input::screenSize = {800.0f, 600.0f};
    // Down, move and up all arrive before one poll. Reporting only the final state would lose the
    // click, so the touch is spread over two frames.
    in.handleEvent(mouseButton(true, 10, 0));
    in.handleEvent(mouseMotion(20, 0));
    in.handleEvent(mouseButton(false, 20, 0));
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].position, glm::vec2(10.0f, 600.0f)) << "where it went down";
    t = frame();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    // The movement from x 10 to x 20 was held back from the Began frame and comes with the Ended
    // one.
    EXPECT_EQ(t[0].deltaPosition, glm::vec2(10.0f, 0.0f));
    EXPECT_THAT(frame(), IsEmpty());
}

TEST_F(SdlInputTest, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
    in.handleEvent(mouseButton(true, 10, 10, SDL_BUTTON_RIGHT));
    // SDL can report one touch both as a finger and as a mouse event, and the other way round.
    // Taking both would turn one press into two fingers, so the made-up copy is dropped in each
    // direction.
    in.handleEvent(mouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    in.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_THAT(frame(), IsEmpty());
}

TEST_F(SdlInputTest, TouchScreenFingersAreSeparateTouches) {
    Input::screenSize = {1000.0f, 500.0f};
    in.handleEvent(finger(SDL_FINGERDOWN, 11, 0.25f, 0.2f));
    in.handleEvent(finger(SDL_FINGERDOWN, 42, 0.75f, 0.8f));
    auto t = frame();
    ASSERT_EQ(t.size(), 2u);
    // Touches get small numbers in the order they go down, not SDL's own ids 11 and 42.
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[1].fingerId, 1);
    // The fractions are scaled by the screen and y is flipped: 0.25 * 1000 = 250 and (1 - 0.2) *
    // 500 = 400.
    EXPECT_NEAR(glm::distance(t[0].position, glm::vec2(250.0f, 400.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(t[1].position, glm::vec2(750.0f, 100.0f)), 0.0f, 1e-3f);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);

    in.handleEvent(finger(SDL_FINGERMOTION, 42, 0.8f, 0.8f));
    in.handleEvent(finger(SDL_FINGERUP, 11, 0.25f, 0.2f));
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].phase, TouchPhase::Moved);
    // 0.05 of a width of 1000.
    EXPECT_NEAR(t[1].deltaPosition.x, 50.0f, 1e-3);

    // The first id is free again; the mouse takes it.
    in.handleEvent(mouseButton(true, 1, 1));
    t = frame();
    ASSERT_EQ(t.size(), 2u);
    // The finger that was already down stays first in the list, and the mouse follows with the
    // freed id 0. The place in the list is therefore not the finger id, and code that follows a
    // touch must go by fingerId.
    EXPECT_EQ(t[0].fingerId, 1);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[1].fingerId, 0);
    EXPECT_EQ(t[1].phase, TouchPhase::Began);
}

// --- The back key and the shortcuts ---------------------------------------------------------------

TEST_F(SdlInputTest, EscapeAndTheAndroidBackKeyPressBackForExactlyOneFrame) {
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        // The comma makes the poll run before the flag is read, so this sees the new frame and not
        // the last one.
        EXPECT_FALSE((in.poll(), Input::backPressed));
        in.handleEvent(keyEvent(sc, true));
        in.poll();
        EXPECT_TRUE(Input::backPressed) << sc;
        in.handleEvent(keyEvent(sc, true, true));  // held: the key repeats
        in.poll();
        EXPECT_FALSE(Input::backPressed) << sc;
        in.handleEvent(keyEvent(sc, false));
        in.poll();
        EXPECT_FALSE(Input::backPressed) << sc;
    }
}

TEST_F(SdlInputTest, ArrowsAndPageKeysTurnAPageForExactlyOneFrame) {
    // The number is the page turn expected, -1 for back and 1 for forward. A tilts like the left
    // arrow but turns no page, so it stands here with 0, as does the up arrow.
    const std::pair<SDL_Scancode, int> keys[] = {{SDL_SCANCODE_LEFT, -1},
                                                 {SDL_SCANCODE_PAGEUP, -1},
                                                 {SDL_SCANCODE_RIGHT, 1},
                                                 {SDL_SCANCODE_PAGEDOWN, 1},
                                                 {SDL_SCANCODE_A, 0},
                                                 {SDL_SCANCODE_UP, 0}};
    for (auto [sc, turn] : keys) {
        in.handleEvent(keyEvent(sc, true));
        in.poll();
        EXPECT_EQ(Input::pageTurn, turn) << sc;
        in.handleEvent(keyEvent(sc, true, true));  // held: the key repeats
        in.poll();
        EXPECT_EQ(Input::pageTurn, 0) << sc;
        in.handleEvent(keyEvent(sc, false));
        in.poll();
        EXPECT_EQ(Input::pageTurn, 0) << sc;
    }
    // Since the page keys turn pages, a shortcut on one of them is refused.
    EXPECT_THAT(shortcutKeyProblem("PageUp"), ::testing::HasSubstr("taken"));
}

TEST_F(SdlInputTest, ShortcutKeysSendTheirCommandOnDownAndUp) {
    const std::vector<std::pair<SDL_Scancode, std::string>> expected = {
        {SDL_SCANCODE_SPACE, "fire weapon 1"}, {SDL_SCANCODE_B, "booster"}, {SDL_SCANCODE_G, "toggleLandingGear"},
        {SDL_SCANCODE_L, "LandingGear"},       {SDL_SCANCODE_V, "lookBack"}, {SDL_SCANCODE_T, "timeBoost"},
        {SDL_SCANCODE_P, "pauseButton"},           {SDL_SCANCODE_J, "action"},   {SDL_SCANCODE_N, "toggleTime"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_9, "9"},
    };
    std::vector<std::pair<bool, std::string>> sent;
    in.onCommand = [&](bool down, const std::string& id) { sent.emplace_back(down, id); };
    for (const auto& [sc, id] : expected) {
        sent.clear();
        in.handleEvent(keyEvent(sc, true));
        in.handleEvent(keyEvent(sc, true, true));  // auto-repeat sends nothing more
        in.handleEvent(keyEvent(sc, false));
        EXPECT_THAT(sent, ElementsAre(Pair(true, id), Pair(false, id))) << id;
    }
    sent.clear();
    in.handleEvent(keyEvent(SDL_SCANCODE_LEFT, true));  // a tilt key is no command
    in.handleEvent(keyEvent(SDL_SCANCODE_ESCAPE, true));
    EXPECT_THAT(sent, IsEmpty());
    EXPECT_EQ(content::loadKeyShortcuts().size(), 18u) << "eight HUD commands, the day's clock and the keys 1 to 9";
}

TEST_F(SdlInputTest, ReadmeControlsTableListsEveryShortcut) {
    // The source directory is a macro set by the build, so the test finds the file wherever it is
    // run from.
    std::ifstream f(std::string(AEROLUMO_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(f) << "README.md not found";
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string readme = ss.str();
    const auto begin = readme.find("## Controls");
    ASSERT_NE(begin, std::string::npos);
    // Cuts out the section up to the next heading of the same level. The search starts one
    // character on, past the section's own heading. If no heading follows, the length becomes
    // larger than the text and substr() stops at the end of the file.
    const std::string controls = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    for (const KeyShortcut& k : content::loadKeyShortcuts()) {
        if (k.key[0] >= '1' && k.key[0] <= '9') continue;  // one row covers the digits
        // A row has to start with the key and then give the command in backticks, as in "| B |
        // `booster` |", so a changed key or command fails until the table is brought in line.
        EXPECT_THAT(controls, ::testing::HasSubstr("| " + std::string(k.key) + " | `" + k.command + "`"))
            << k.key;
    }
    EXPECT_THAT(controls, ::testing::HasSubstr("| 1 … 9 |"));
}

TEST_F(SdlInputTest, AnotherKeyTableReplacesTheShortcutsAndKeysItCannotUseAreLeftOut) {
    std::vector<std::pair<bool, std::string>> sent;
    in.onCommand = [&](bool down, const std::string& id) { sent.emplace_back(down, id); };
    in.handleEvent(keyEvent(SDL_SCANCODE_G, true));  // held while the table changes: let go
    // Swapping the table sends the key-up for G at once. The new table has no entry for G, so its
    // real release could no longer end the command. Of the new entries only F1 is kept: Left
    // already tilts and Nokey names no key.
    in.setShortcuts({{"F1", "help"}, {"Left", "steal the tilt"}, {"Nokey", "nothing"}});
    EXPECT_THAT(sent, ElementsAre(Pair(true, "toggleLandingGear"), Pair(false, "toggleLandingGear")));
    sent.clear();
    for (SDL_Scancode sc : {SDL_SCANCODE_F1, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT, SDL_SCANCODE_G}) {
        in.handleEvent(keyEvent(sc, true));
        in.handleEvent(keyEvent(sc, false));
    }
    // Space and G belonged to the old table and now send nothing, and Left stays a tilt key
    // without a command.
    EXPECT_THAT(sent, ElementsAre(Pair(true, "help"), Pair(false, "help")));
    in.handleEvent(keyEvent(SDL_SCANCODE_LEFT, true));
    EXPECT_LT(in.tiltTarget().x, 0.0f) << "the arrow key still tilts";
}

TEST_F(SdlInputTest, OnlyKeysTheWindowRunLeavesFreeCanCarryAShortcut) {
    // An empty answer means that the key can be used; otherwise the text says why not.
    for (const char* free : {"Space", "B", "1", "F1", "Return"})
        EXPECT_EQ(shortcutKeyProblem(free), "") << free;
    for (const char* taken : {"Left", "A", "W", "Escape", "F11", "F12"})
        EXPECT_THAT(shortcutKeyProblem(taken), ::testing::HasSubstr("taken")) << taken;
    // The misspelling is deliberate: the message has to quote the name as it was written, so that
    // the wrong entry can be found.
    EXPECT_THAT(shortcutKeyProblem("Spcae"), ::testing::HasSubstr("no key is named \"Spcae\""));
    EXPECT_NE(shortcutKeyProblem(""), "");
}

TEST_F(SdlInputTest, ReleaseAllLetsGoOfKeysAndCancelsTouches) {
    std::vector<std::pair<bool, std::string>> sent;
    in.onCommand = [&](bool down, const std::string& id) { sent.emplace_back(down, id); };
    in.handleEvent(keyEvent(SDL_SCANCODE_B, true));
    in.handleEvent(keyEvent(SDL_SCANCODE_RIGHT, true));
    in.handleEvent(mouseButton(true, 5, 5));
    // Reports the touch as Began first. The cancel below then ends a touch that the game has
    // already seen.
    frame();
    in.releaseAll();
    EXPECT_THAT(sent, ElementsAre(Pair(true, "booster"), Pair(false, "booster")));
    // The held arrow no longer counts, so the target is at rest at once, without a poll.
    EXPECT_EQ(in.tiltTarget(), kRest);
    auto t = frame();
    ASSERT_EQ(t.size(), 1u);
    // The touch ends as Canceled and not as Ended, so it cannot be taken for a finished tap. Like
    // any ending it is reported for one frame.
    EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
    EXPECT_THAT(frame(), IsEmpty());
    in.handleEvent(keyEvent(SDL_SCANCODE_B, false));  // the late key-up sends nothing twice
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace aero
