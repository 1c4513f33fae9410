// The phone's own input reaching a flight through the window's device input (SdlInput), events
// built by hand: the accelerometer through the briefing's neutral-tilt capture and the inverted
// pitch, and two fingers at once on the HUD (the throttle held while another finger taps a button).

#include <gtest/gtest.h>

#include <cmath>

#include "flight/Aircraft.h"
#include "flight/PilotInput.h"
#include "flight/SpeedControl.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SensorTilt.h"
#include "platform/SdlEvents.h"
#include "platform/toolkit/UiCamera.h"
#include "ScreensFixture.h"

namespace aero::test {
namespace {

constexpr float kG = SensorTilt::kStandardGravity;

class PhoneInput : public ScreensFixture {
protected:
    // The first mission's briefing, then the phone's input in place of the script's.
    void toBriefing() {
        openMenus();
        tap("missionButton");
        ASSERT_NE(std::find(open().begin(), open().end(), "briefing"), open().end());
        phone = std::make_shared<SdlInput>();
        Input::setSource(phone);
    }
    // The phone held in landscape at game reading y (and z keeping a g), with nothing sideways.
    void hold(float y) {
        // Landscape: the game's y is the natural x, negated.
        sendSensor(*phone, {-y * kG, 0.0f, std::sqrt(1.0f - y * y) * kG});
        frames(1);
    }
    void finger(FingerEvent type, std::int64_t id, const Vec2& at) { sendFinger(*phone, type, id, at); }
    Vec2 at(const std::string& name) {
        GameObject* g = nullptr;
        for (UiControl* c : UiControl::all())
            if (c->gameObject().name == name && c->gameObject().activeInHierarchy()) g = &c->gameObject();
        EXPECT_NE(g, nullptr) << name;
        return g ? uiScreenPosition(*g).value_or(Vec2(-1.0f)) : Vec2(-1.0f);
    }
    std::shared_ptr<SdlInput> phone;
};

// Captured at y = -0.5 (c = 0.5): -0.25 pitches halfway down, -1 full up; inverted, the other way.
TEST_F(PhoneInput, TheAccelerometerSetsTheNeutralTiltAtStartAndPitchesFromIt) {
    for (const float invert : {1.0f, -1.0f}) {
        SCOPED_TRACE(invert);
        reboot();
        toBriefing();
        Aircraft::invert = invert;
        hold(-0.5f);
        ASSERT_EQ(targets.button(ButtonAction::Down, "playMission"), "");
        ASSERT_EQ(targets.button(ButtonAction::Up, "playMission"), "");
        frames(2);
        EXPECT_NEAR(GameData::calibrateValue, 0.5f, 1e-5f) << "the tilt held at START is the neutral";
        EXPECT_NEAR(PilotInput::pitchTarget(), 0.0f, 1e-5f);
        hold(-0.25f);
        EXPECT_NEAR(PilotInput::pitchTarget(), 0.5f * invert, 1e-5f);
        hold(-1.0f);
        EXPECT_NEAR(PilotInput::pitchTarget(), -1.0f * invert, 1e-5f);
    }
}

// One finger drags the throttle up and stays on it while a second taps the gear button: the gear
// flips, and the throttle still follows the first finger afterwards.
TEST_F(PhoneInput, TheThrottleHeldByOneFingerWhileAnotherTapsAButton) {
    toBriefing();
    hold(-0.55f);
    ASSERT_EQ(targets.button(ButtonAction::Down, "playMission"), "");
    ASSERT_EQ(targets.button(ButtonAction::Up, "playMission"), "");
    frames(3);
    auto* speed = engine().findObjectOfType<SpeedControl>();
    ASSERT_NE(speed, nullptr);
    Aircraft* plane = Aircraft::activeAircraft;
    ASSERT_NE(plane, nullptr);

    const Vec2 slider = at("Slider");
    const float before = speed->value;
    finger(FingerEvent::Down, 10, slider);
    frames(1);
    finger(FingerEvent::Motion, 10, slider + Vec2(0.0f, 60.0f));
    frames(2);
    const float dragged = speed->value;
    EXPECT_GT(dragged, before + 0.05f) << "the first finger moves the throttle";

    const bool gear = plane->wheelIsDown;
    const Vec2 button = at("LandingButton");
    finger(FingerEvent::Down, 11, button);
    frames(1);
    finger(FingerEvent::Up, 11, button);
    frames(2);
    EXPECT_NE(plane->wheelIsDown, gear) << "the second finger's tap reached the gear button";
    EXPECT_FLOAT_EQ(speed->value, dragged) << "the held throttle kept its value through the tap";

    finger(FingerEvent::Motion, 10, slider + Vec2(0.0f, 120.0f));
    frames(2);
    EXPECT_GT(speed->value, dragged + 0.05f) << "the first finger still holds the throttle";
    finger(FingerEvent::Up, 10, slider + Vec2(0.0f, 120.0f));
    frames(2);
}

}  // namespace
}  // namespace aero::test
