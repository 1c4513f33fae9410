// The flight HUD: speedometer scale, armour pips, altimeter, coin counter, radio follow-ups, and the
// authored HUD of the flight scene.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "combat/Weapon.h"
#include "core/GameData.h"
#include "flight/FlightFixture.h"
#include "flight/GameControl.h"
#include "flight/SpeedControl.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ScrollBar.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameTargets.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"
#include "ui/ButtonSignal.h"

namespace aero::test {

namespace {

// --- Pure rules, as tables.

struct ScaleCase {
    // Letters, digits and underscores only, as gtest requires in the name of a parameterised test.
    std::string name;
    float topAirSpeed;
    // The labels stand at two, four and six sevenths of the top: a top of 70 gives 20, 40 and 60.
    int top, l0, l1, l2;
};
class SpeedometerScale : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(SpeedometerScale, RoundsTheTopUpToSevenSteps) {
    const ScaleCase& c = GetParam();
    GameControl::SpeedScale s = GameControl::speedScale(c.topAirSpeed);
    EXPECT_EQ(s.top, c.top);
    EXPECT_EQ(s.labels[0], c.l0);
    EXPECT_EQ(s.labels[1], c.l1);
    EXPECT_EQ(s.labels[2], c.l2);
}
// The tops in the table are multiples of 35, which keeps the labels round. 70 is already one and
// stays, while 71 moves up to 105.
INSTANTIATE_TEST_SUITE_P(Table, SpeedometerScale,
                         ::testing::Values(ScaleCase{"top60", 60.0f, 70, 20, 40, 60},
                                           ScaleCase{"top70", 70.0f, 70, 20, 40, 60},
                                           ScaleCase{"top71", 71.0f, 105, 30, 60, 90},
                                           ScaleCase{"top15", 15.0f, 35, 10, 20, 30}),
                         ByName{});

struct PipCase {
    std::string name;
    float armor, armorMax;
    // Number of lit pips out of ten.
    int lit;
};
class ArmorPips : public ::testing::TestWithParam<PipCase> {};
TEST_P(ArmorPips, RoundHalfToEven) {
    const PipCase& c = GetParam();
    EXPECT_EQ(GameControl::armorPips(c.armor, c.armorMax), c.lit);
}
// 45 of 100 is 4.5 pips and rounds to the even 4, 55 is 5.5 and rounds to the even 6. 15 of 200 is
// 0.75 and lights one pip. Negative armour gives 0, not a negative count.
INSTANTIATE_TEST_SUITE_P(Table, ArmorPips,
                         ::testing::Values(PipCase{"a45", 45.0f, 100.0f, 4}, PipCase{"a55", 55.0f, 100.0f, 6},
                                           PipCase{"a46", 46.0f, 100.0f, 5}, PipCase{"a100", 100.0f, 100.0f, 10},
                                           PipCase{"a15_of_200", 15.0f, 200.0f, 1},
                                           PipCase{"negative", -30.0f, 100.0f, 0}),
                         ByName{});

struct AltiCase {
    std::string name;
    float height;
    std::string text;
};
class Altimeter : public ::testing::TestWithParam<AltiCase> {};
TEST_P(Altimeter, LastFiveCharactersOfTheTruncatedHeight) {
    EXPECT_EQ(SpeedControl::altimeterText(GetParam().height), GetParam().text);
}
// The fraction is cut towards zero, so -5.3 reads -5 and -0.4 reads plain zero without a sign.
// Zeros are padded in front of the minus sign as well, and a sixth digit is lost from the left:
// 123456 shows as 23456.
INSTANTIATE_TEST_SUITE_P(Table, Altimeter,
                         ::testing::Values(AltiCase{"h0_9", 0.9f, "00000"}, AltiCase{"h123_7", 123.7f, "00123"},
                                           AltiCase{"h123456", 123456.0f, "23456"},
                                           AltiCase{"minus5_3", -5.3f, "000-5"},
                                           AltiCase{"minus0_4", -0.4f, "00000"}),
                         ByName{});

// --- A bare HUD: the coin counter and the radio panel, with their texts.

struct CountdownCase {
    std::string name;
    float secondsLeft;
    std::string text;
};
class Countdown : public ::testing::TestWithParam<CountdownCase> {};
TEST_P(Countdown, MinutesAndSecondsRoundedUp) {
    EXPECT_EQ(GameControl::countdownLabel(GetParam().secondsLeft), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Table, Countdown,
    ::testing::Values(CountdownCase{"full40", 40.0f, "0:40"}, CountdownCase{"just_under40", 39.99f, "0:40"},
                      CountdownCase{"s39", 39.0f, "0:39"}, CountdownCase{"last_fraction", 0.2f, "0:01"},
                      CountdownCase{"zero", 0.0f, "0:00"}, CountdownCase{"overrun", -0.4f, "0:00"},
                      CountdownCase{"m1s01", 61.0f, "1:01"}, CountdownCase{"m10", 600.0f, "10:00"},
                      CountdownCase{"huge", 1e30f, "99:59"},
                      CountdownCase{"nan", std::numeric_limits<float>::quiet_NaN(), "0:00"}),
    ByName{});

class HudFixture : public EngineFixture {
protected:
    // Only the coin and radio parts are connected. The other references of the HUD stay empty, and
    // init() has to work with that.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* root = make("HUD");
        hud = root->AddComponent<GameControl>();
        GameObject* coin = make("Coin", root);
        hud->coinSprite = coin->AddComponent<Sprite>();
        // The sprite and the text get different colours with full alpha, so the tests can tell a
        // change of alpha from a change of colour.
        hud->coinSprite->color = Color(1.0f, 0.8f, 0.2f, 1.0f);
        hud->coinText = make("Total", root)->AddComponent<TextMesh>();
        hud->coinText->color = Color(1.0f, 1.0f, 0.5f, 1.0f);
        hud->addedCoinText = make("Added", root)->AddComponent<TextMesh>();
        hud->radioObject = make("Radio", root);
        hud->radioText = make("Text", hud->radioObject.get())->AddComponent<TextMesh>();
    }
    GameControl* hud = nullptr;
};

// Frames of 1/8 s keep the clocks exact.
constexpr float kEighth = 0.125f;

// The award goes through three phases: half a second of counting (4 frames), one second at rest (8
// frames) and one second of fading (8 frames), 2.5 s altogether.
TEST_F(HudFixture, AddCoinCountsUpWithinHalfASecondThenFades) {
    // The balance is set before init(), which takes it over as the number on display.
    GameData::currency = 100;
    hud->init();
    EXPECT_EQ(hud->currentCoin, 100);
    EXPECT_EQ(hud->coinSprite->color.a, 0.0f);  // the counter is hidden until coins come
    EXPECT_EQ(hud->coinColor.r, 1.0f);          // in its authored colour

    hud->addCoin(25);
    // The money is credited at once. Just the number on display lags behind.
    EXPECT_EQ(GameData::currency, 125);
    EXPECT_EQ(hud->coinSprite->color.a, 1.0f);
    EXPECT_EQ(hud->coinText->color.a, 1.0f);

    int last = 100;
    // The gap starts at the full award and must shrink in every frame. The steps in between are
    // left open, so another counting curve would pass too.
    int lastGap = 25;
    for (int i = 0; i < 3; ++i) {  // still counting
        stepFrame(kEighth);
        EXPECT_GT(hud->currentCoin, last);
        EXPECT_LT(hud->currentCoin, 125);
        // The small text shows what is still to be counted, so the two numbers on display add up
        // to the new balance in each of these frames.
        const int gap = 125 - hud->currentCoin;
        EXPECT_EQ(hud->addedCoinText->text, "+" + std::to_string(gap));
        EXPECT_LT(gap, lastGap);
        EXPECT_EQ(hud->coinText->text, std::to_string(hud->currentCoin));
        last = hud->currentCoin;
        lastGap = gap;
    }
    stepFrame(kEighth);  // half a second: the count is done
    EXPECT_EQ(hud->currentCoin, 125);
    EXPECT_EQ(hud->coinText->text, "125");
    // A finished count clears the text instead of leaving a "+0".
    EXPECT_EQ(hud->addedCoinText->text, "");

    // It stays one second, then fades during the last.
    for (int i = 0; i < 8; ++i) stepFrame(kEighth);
    // One and a half seconds after the award the last second is just beginning, so nothing has
    // faded yet.
    EXPECT_FLOAT_EQ(hud->coinText->color.a, 1.0f);
    for (int i = 0; i < 4; ++i) stepFrame(kEighth);
    // Four of the eight fading frames have gone, which leaves half a second and an alpha of 0.5.
    // Sprite and texts fade together.
    EXPECT_FLOAT_EQ(hud->coinSprite->color.a, 0.5f);
    EXPECT_FLOAT_EQ(hud->addedCoinText->color.a, 0.5f);
    EXPECT_EQ(hud->coinSprite->color.r, 1.0f);  // the colour stays, only the alpha fades
    for (int i = 0; i < 4; ++i) stepFrame(kEighth);
    // The eighths add up without rounding error, so the alpha reaches exactly zero.
    EXPECT_EQ(hud->coinText->color.a, 0.0f);
    EXPECT_LE(hud->countTimer, 0.0f);
}

// The count follows GameData::currency as it stands in each frame, not a target fixed when addCoin
// was called.
TEST_F(HudFixture, TheCountRunsOnRealTimeAndClosesAChangingGap) {
    GameData::currency = 0;
    hud->init();
    // At double speed three frames are 0.75 s of game time but 0.375 s of real time. A count on
    // game time would be over before the next check.
    Time::timeScale = 2.0f;
    hud->addCoin(10);
    for (int i = 0; i < 3; ++i) stepFrame(kEighth);
    EXPECT_LT(hud->currentCoin, 10);  // not sooner with the game sped up
    // This bypasses addCoin, so the clock is not restarted: the count still ends in the fourth
    // frame, now at 15.
    GameData::currency += 5;          // more coins while counting
    stepFrame(kEighth);
    EXPECT_EQ(hud->currentCoin, 15);
}

struct RadioCase {
    std::string name;
    // The message as the game sends it, in mixed case. The follow-up is written in capitals, as
    // the panel shows it.
    std::string text;
    std::string followUp;  // empty: the panel hides
    int followUpQuarters;  // how long the follow-up stays, in quarter seconds
};
class RadioFollowUps : public HudFixture, public ::testing::WithParamInterface<RadioCase> {};
TEST_P(RadioFollowUps, ChainTheirMessage) {
    const RadioCase& c = GetParam();
    // init() hides the panel until a message comes.
    hud->init();
    EXPECT_FALSE(hud->radioObject->activeSelf());
    hud->updateRadioText(c.text, 2.0f);
    EXPECT_TRUE(hud->radioObject->activeSelf());
    // A message of 2 s lasts eight quarter-second frames: after seven the panel is still up, and
    // the eighth ends it.
    for (int i = 0; i < 7; ++i) stepFrame(0.25f);
    EXPECT_TRUE(hud->radioObject->activeSelf());
    stepFrame(0.25f);
    // A text without a follow-up closes the panel, and there is nothing more to check.
    if (c.followUp.empty()) {
        EXPECT_FALSE(hud->radioObject->activeSelf());
        return;
    }
    EXPECT_TRUE(hud->radioObject->activeSelf());
    EXPECT_EQ(hud->radioText->text, c.followUp);
    // Stops one frame short of the follow-up's time, so that the single step below marks its end.
    // With 40 quarters the text is still there at 9.75 s and gone at 10 s.
    for (int i = 0; i < c.followUpQuarters - 1; ++i) stepFrame(0.25f);
    EXPECT_TRUE(hud->radioObject->activeSelf());
    EXPECT_EQ(hud->radioText->text, c.followUp);
    stepFrame(0.25f);
    EXPECT_FALSE(hud->radioObject->activeSelf());
}
// The follow-ups stay for 10 s and 3 s whatever the length of the first message, and they do not
// start another message themselves.
INSTANTIATE_TEST_SUITE_P(
    Table, RadioFollowUps,
    ::testing::Values(RadioCase{"plane_last_seen", "Plane last seen between the two islands",
                                "FLAT TOP AND POINTY PEAK MOUNTAINS", 40},
                      RadioCase{"collect_the_star", "Fly low and collect the star!", "RADAR WILL GUIDE YOU", 12},
                      RadioCase{"other", "Land at the airport", "", 0}),
    ByName{});

// Radio text is upper-cased letter by letter, accented letters too.
TEST_F(HudFixture, RadioUpperCasesAccentedLetters) {
    hud->init();
    // In UTF-8 these accented letters take two bytes each, so upper-casing byte by byte would
    // leave them small.
    hud->updateRadioText("Landen in Zürich, café à Łódź", 1.0f);
    EXPECT_EQ(hud->radioText->text, "LANDEN IN ZÜRICH, CAFÉ À ŁÓDŹ");
}

TEST_F(HudFixture, RadioShowsUpperCaseOnRealTimeAndIgnoresEmptyTexts) {
    hud->init();
    hud->updateRadioText("Welcome aboard", 1.0f);
    EXPECT_EQ(hud->radioText->text, "WELCOME ABOARD");
    // An empty text must leave the message and its remaining time alone. Taking over the 5 s would
    // keep the old words on the panel for too long.
    hud->updateRadioText("", 5.0f);
    EXPECT_EQ(hud->radioText->text, "WELCOME ABOARD");
    EXPECT_FLOAT_EQ(hud->radioDuration, 1.0f);
    // On game time the message would end after four of these frames. Seven frames are 0.875 s of
    // real time, so it must still be showing.
    Time::timeScale = 2.0f;
    for (int i = 0; i < 7; ++i) stepFrame(kEighth);
    EXPECT_TRUE(hud->radioObject->activeSelf());
    stepFrame(kEighth);
    EXPECT_FALSE(hud->radioObject->activeSelf());
}

TEST_F(HudFixture, ClearTempUIDestroysMarkersAndBlips) {
    // SetUp leaves these two parents out, so the test makes them itself.
    hud->tempUI = &make("TempUI", &hud->gameObject())->transform();
    hud->radarAnchor = &make("Anchor", &hud->gameObject())->transform();
    for (int i = 0; i < 3; ++i) make("Marker", &hud->tempUI->gameObject());
    for (int i = 0; i < 2; ++i) make("Blip", &hud->radarAnchor->gameObject());
    hud->clearTempUI();
    // A frame passes before the children are counted, so the check also holds when objects are
    // removed at the end of the frame. The parents themselves must survive, as they are read again
    // below.
    stepFrame();
    EXPECT_EQ(hud->tempUI->childCount(), 0u);
    EXPECT_EQ(hud->radarAnchor->childCount(), 0u);
}

// --- The authored HUD in a flight.

class FlightHud : public FlightFixture {};

TEST_F(FlightHud, TheLayoutIsWiredToTheHud) {
    GameControl& hud = *scene.hud;
    ASSERT_TRUE(hud.speedControl);
    EXPECT_TRUE(hud.speedControl->scrollBar);
    EXPECT_TRUE(hud.speedControl->speedFill);
    EXPECT_TRUE(hud.speedControl->speedArrow);
    EXPECT_TRUE(hud.speedControl->altiText);
    EXPECT_TRUE(hud.speed0 && hud.speed1 && hud.speed2);
    EXPECT_EQ(hud.armorIcon.size(), 11u);
    EXPECT_TRUE(hud.coinSprite && hud.coinText && hud.addedCoinText);
    EXPECT_TRUE(hud.radioObject && hud.radioText);
    EXPECT_TRUE(hud.countdown && hud.countdownText);
    EXPECT_TRUE(hud.speedUpButton && hud.pauseButton && hud.actionButton);
    EXPECT_TRUE(hud.radarAnchor && hud.tempUI);
    EXPECT_EQ(hud.gameObject().layer, UiCamera::kLayer);
    EXPECT_FALSE(UiCamera::all().empty());
    // Every button of the HUD reports a command.
    std::vector<std::string> ids;
    for (ButtonSignal* s : Engine::get().findObjectsOfType<ButtonSignal>(true)) ids.push_back(s->ID);
    for (const char* id :
         {"fire weapon 1", "booster", "toggleLandingGear", "lookBack", "timeBoost", "pauseButton", "action"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// The fire button belongs to the ammunition ring: a flight without a weapon, or with one fired by the
// action button only, shows neither.
TEST_F(FlightHud, TheFireButtonShowsOnlyWithAGunOrBombs) {
    // Found once and used for all four flights, because the HUD objects stay while the aircraft is
    // replaced.
    GameObject* fire = nullptr;
    for (ButtonSignal* s : Engine::get().findObjectsOfType<ButtonSignal>(true))
        if (s->ID == "fire weapon 1") fire = &s->gameObject();
    ASSERT_NE(fire, nullptr);
    struct Case {
        const char* weapon;  // none: no weapon selected
        bool shown;
    };
    for (const Case c : {Case{nullptr, false}, Case{"gun1", true}, Case{"bomb1", true}, Case{"water1", false}}) {
        const content::CatalogueWeapon* w = c.weapon ? scene.combat.find(c.weapon) : nullptr;
        // A misspelled or missing id would give a null weapon and look like the first case. The
        // water1 case would then pass for the wrong reason.
        ASSERT_TRUE(!c.weapon || w) << c.weapon;
        // The weapon is selected before inAir(), because the start of the flight decides what the
        // HUD shows.
        scene.handler->selectedAircraftWeapon = w ? w->weapon() : nullptr;
        inAir(0.0f, 300.0f, 0.0f);
        // activeInHierarchy also counts a hidden parent, so it tells whether the player can see
        // the button.
        EXPECT_EQ(fire->activeInHierarchy(), c.shown) << (c.weapon ? c.weapon : "no weapon");
        EXPECT_EQ(scene.hud->weaponIndicator1->activeInHierarchy(), c.shown);
    }
}

TEST_F(FlightHud, InitSetsTheDialForTheAircraft) {
    // The aircraft has to exist first, since init() reads its top speed for the dial.
    inAir(0.0f, 300.0f, 0.0f);
    for (float top : {60.0f, 70.0f, 71.0f}) {
        a->topAirSpeed = top;
        scene.hud->init();
        // The rounding itself is covered by the table above. Here the dial must take over whatever
        // speedScale returns.
        GameControl::SpeedScale s = GameControl::speedScale(top);
        EXPECT_EQ(scene.hud->speed0->text, std::to_string(s.labels[0]));
        EXPECT_EQ(scene.hud->speed1->text, std::to_string(s.labels[1]));
        EXPECT_EQ(scene.hud->speed2->text, std::to_string(s.labels[2]));
        EXPECT_EQ(scene.hud->speedControl->speedoTopSpeed, static_cast<float>(s.top));
    }
    // The last pass had a top of 71, which gives a dial up to 105 with 30 as its first label.
    EXPECT_EQ(scene.hud->speed0->text, "30");
    EXPECT_EQ(scene.hud->speedUpButton->spriteId, GameControl::kSpeedNormalPicture);
    EXPECT_FALSE(scene.hud->actionButton->gameObject().activeSelf());
}

TEST_F(FlightHud, ArmourPipsLightWithTheArmour) {
    inAir(0.0f, 300.0f, 0.0f);
    // The two half-way values of the pip table, now through the real HUD: the armour is set
    // directly and one frame brings it to the pips.
    for (auto [armor, lit] : {std::pair{45.0f, 4}, std::pair{55.0f, 6}}) {
        a->armor = armor;
        frames(1);
        for (std::size_t i = 1; i < scene.hud->armorIcon.size(); ++i) {
            ASSERT_TRUE(scene.hud->armorIcon[i]);
            // Pips up to the lit count carry one picture, the rest the other, so the row fills
            // from pip 1 upwards.
            EXPECT_EQ(scene.hud->armorIcon[i]->spriteId, static_cast<int>(i) <= lit ? 208 : 51)
                << "armour " << armor << ", pip " << i;
        }
    }
    // The copies stand in a row to the right of the authored pip.
    const Vec3 p1 = scene.hud->armorIcon[1]->transform().position();
    const Vec3 p2 = scene.hud->armorIcon[2]->transform().position();
    EXPECT_GT(p2.x - p1.x, 10.0f);
    EXPECT_NEAR(p2.y, p1.y, 1e-3f);
}

TEST_F(FlightHud, NeedleAndAltimeterFollowTheAircraft) {
    inAir(0.0f, 300.0f, 0.0f);
    throttle(1.0f);
    seconds(2.0f);
    SpeedControl& sc = *scene.hud->speedControl;
    // The reading is the height above the ground below, not the height in the world.
    EXPECT_EQ(sc.altimeter, SpeedControl::altimeterText(a->groundHeight));
    EXPECT_EQ(sc.altiText->text, sc.altimeter);
    // The needle uses the actual velocity of the body as a share of the dial, limited to 1 so that
    // it stops at the end of the scale.
    const float t = std::min(glm::length(body().velocity()) / sc.speedoTopSpeed, 1.0f);
    EXPECT_GT(t, 0.0f);
    // Clockwise from rest by 315 t, quivering by up to 2 t.
    EXPECT_LE(sc.arrowEuler.z, -315.0f * t + 2.0f * t + 0.5f);
    EXPECT_GE(sc.arrowEuler.z, -315.0f * t - 0.5f);
    // The fill bar shows the throttle, which is full here, and not the speed.
    EXPECT_FLOAT_EQ(sc.speedFill->localScale.x, 1.0f);
}

// The altimeter shows the height of this frame, measured by the aircraft's ground ray this frame,
// also while the height changes from frame to frame.
TEST_F(FlightHud, TheAltimeterShowsTheCurrentHeight) {
    inAir(0.0f, 300.0f, 0.0f);
    throttle(1.0f);
    // Speed and pitch are set directly so that the height changes from the first frame on.
    a->speed = a->topAirSpeed;
    a->verticalAngle = -a->upAngleMax;  // climbing at about 30 a second: a new reading every frame or two
    SpeedControl& sc = *scene.hud->speedControl;
    std::set<std::string> shown;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_EQ(sc.altiText->text, SpeedControl::altimeterText(a->groundHeight)) << "frame " << i;
        // Collects the different readings for the check after the loop.
        shown.insert(sc.altiText->text);
    }
    // Comparing text and height alone would also pass if both stood still. More than eight
    // readings in twenty frames show that they moved.
    EXPECT_GT(shown.size(), 8u);
}

TEST_F(FlightHud, TheSliderIsTheThrottle) {
    inAir(0.0f, 300.0f, 0.0f);
    scene.hud->speedControl->scrollBar->setValue(0.6f);
    frames(1);
    EXPECT_FLOAT_EQ(scene.hud->speedControl->value, 0.6f);
    EXPECT_FLOAT_EQ(a->throttle, 0.6f);
    EXPECT_FLOAT_EQ(scene.hud->speedControl->speedFill->localScale.x, 0.6f);
}

// A finger on the slider, put there as a script or the test pilot does: the slider moves in the
// update of the frame the touch lands, and the very next physics step flies by it.
class FlightHudFinger : public FlightHud {
protected:
    void SetUp() override {
        FlightHud::SetUp();
        Input::setSource(std::make_shared<ScriptedInput>());
        Engine::get().inputHook = [] { Input::poll(); };
    }
    void TearDown() override {
        Engine::get().inputHook = nullptr;
        FlightHud::TearDown();
    }
};

TEST_F(FlightHudFinger, TheNextPhysicsStepFliesByTheSliderMoved) {
    inAir(0.0f, 300.0f, 0.0f);
    seconds(1.0f);
    ASSERT_FLOAT_EQ(a->speed, a->minAirSpeed);
    a->airAcceleration = 1.0e6f;  // one physics step reaches the target
    GameTargets targets;
    ASSERT_EQ(targets.throttle(1.0f), "");
    frames(1);  // the touch lands after this frame's physics step
    EXPECT_FLOAT_EQ(scene.hud->speedControl->value, 1.0f);
    EXPECT_FLOAT_EQ(scene.hud->speedControl->speedFill->localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(a->speed, a->minAirSpeed);
    frames(1);
    EXPECT_FLOAT_EQ(a->speed, a->topAirSpeed);
}

TEST_F(FlightHud, TimeBoostSwitchesTheSpeedButton) {
    inAir(0.0f, 300.0f, 0.0f);
    // One command serves as a switch: the first press doubles the game speed and the second
    // restores it. No frame runs in between, so speed and picture must change at once.
    scene.main->onButtonPress("timeBoost");
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_EQ(scene.hud->speedUpButton->spriteId, GameControl::kSpeedFastPicture);
    scene.main->onButtonPress("timeBoost");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(scene.hud->speedUpButton->spriteId, GameControl::kSpeedNormalPicture);
}

// After an air start the HUD's gear button lowers the wheels that touch the ground and shows them
// down: the glide onto the runway is a touchdown on the wheels, not a scrape on the fuselage.
TEST_F(FlightHud, TheGearButtonGivesWorkingWheels) {
    inAir(0.0f, 3.0f + 1.6f, -500.0f);
    ASSERT_FALSE(a->wheelIsDown);
    // The first frame brings the gear picture in line with the aircraft, which starts with its
    // wheels up.
    frames(1);
    ASSERT_EQ(scene.hud->landingButton->GetComponent<Sprite>()->spriteId, GameControl::kGearUpPicture);
    auto* button = scene.hud->landingButton->GetComponent<Button>();
    ASSERT_TRUE(button);
    // The press goes through the button itself and not through the main controller, so the way
    // from button to command is tested too.
    button->sendDown();
    button->sendUp(true);
    frames(1);
    EXPECT_TRUE(a->wheelIsDown);
    EXPECT_TRUE(a->landingGear->gameObject().activeSelf());
    EXPECT_EQ(scene.hud->landingButton->GetComponent<Sprite>()->spriteId, GameControl::kGearDownPicture);

    throttle(0.0f);
    // Positive angles point the nose down, so this is a shallow descent with the engine idle.
    a->verticalAngle = 3.0f;
    // until() returns a negative time when the condition is not met within the limit, here 10 s.
    ASSERT_GE(until([&] { return a->onGround; }, 10.0f), 0.0f);
    // The aircraft rolls on for two seconds, so that a bounce or a scrape after the first contact
    // would show in onGround or in the armour.
    seconds(2.0f);
    EXPECT_TRUE(a->onGround);
    EXPECT_EQ(a->armor, a->armorMax);
}

// A script's command reaches the game from the first frame on, also through a HUD button whose
// signal has not started yet.
TEST_F(FlightHud, ACommandBeforeTheFirstFrameIsHeard) {
    // Starts the flight directly through the scene, because no frame may run before the commands
    // are given. The four numbers are x, y, z and heading, and there is no landing area.
    a = scene.fly("plane1",
                  content::FlightStart{std::nullopt, std::array<float, 4>{0.0f, 300.0f, 0.0f, 0.0f}});
    GameTargets targets;
    ASSERT_EQ(targets.button(ButtonAction::Tap, "toggleLandingGear"), "");
    ASSERT_EQ(targets.button(ButtonAction::Down, "booster"), "");
    // The gear command is a toggle, so hearing it twice would raise the wheels again. The state is
    // therefore checked both before the first frame and after it, when the signals have started.
    EXPECT_TRUE(a->wheelIsDown);
    EXPECT_TRUE(a->boosterOn);
    frames(1);
    EXPECT_TRUE(a->wheelIsDown);
    EXPECT_TRUE(a->landingGear->gameObject().activeSelf());
}

TEST_F(FlightHud, HeldCommandsActOnTheAircraft) {
    inAir(0.0f, 300.0f, 0.0f);
    // The booster runs from the down to the up of its button, and both act without waiting for a
    // frame.
    scene.main->onButtonDown("booster");
    EXPECT_TRUE(a->boosterOn);
    scene.main->onButtonUp("booster");
    EXPECT_FALSE(a->boosterOn);
    scene.main->onButtonPress("booster");  // a tap of a held command does nothing more
    EXPECT_FALSE(a->boosterOn);
}

}  // namespace

}  // namespace aero::test

// --- Scripts reach the real HUD: the throttle slider is dragged, buttons are tapped by a real hit
// test, commands reach the main controller; the dumps show what the HUD shows.

namespace aero::test {
namespace {

using aero::testing::GameRun;
using aero::testing::runGame;
using aero::testing::TempDir;

// Finds the fields of one object in a dump by its full path. Without a match it returns JSON null,
// and reading a number from that throws, so a missing object fails the test instead of passing as
// zero.
nlohmann::json fieldsOf(const nlohmann::json& line, const std::string& path) {
    for (const auto& item : line["items"])
        if (item["path"] == path) return item["fields"];
    return nullptr;
}

TEST(ScriptedHud, ThrottleTapsCommandsAndDumps) {
    TempDir dir;
    // The eight dumps become lines[0] to lines[7] in this order: the throttle, the time scale
    // after the tap and after the command, the aircraft with the booster on and off, and then HUD,
    // speed control and aircraft at the end of the climb.
    auto script = dir.write("s.json", R"([
        {"throttle": 0.5}, {"frames": 2}, {"dump": "SpeedControl"},
        {"tap": "TimeBoostButton"}, {"frames": 2}, {"dump": "Time"},
        {"command": "timeBoost"}, {"frames": 1}, {"dump": "Time"},
        {"down": "booster"}, {"dump": "Aircraft"}, {"frames": 1},
        {"up": "booster"}, {"dump": "Aircraft"}, {"frames": 1},
        {"throttle": 1}, {"wait": 12}, {"tilt": [0, -0.85, -0.83]}, {"wait": 8},
        {"dump": "GameControl"}, {"dump": "SpeedControl"}, {"dump": "Aircraft"}])");
    // A fixed seed makes the run repeatable, and the data folder lies inside the test's own
    // temporary folder.
    GameRun r = runGame({"--headless", "--seed", "3", "--world", "devworld.json", "--fly", "plane1", "--on", "devfield",
                         "--script", script.string(), "--data-dir", (dir.path() / "data").string()},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 8u) << r.out;
    // The slider is set by dragging, so its value is allowed a small error.
    EXPECT_NEAR(fieldsOf(lines[0], "HUD/Throttle")["value"].get<float>(), 0.5f, 1e-3f);
    // The tap on the button doubles the speed and the plain command below sets it back, which
    // shows that both reach the same switch.
    EXPECT_EQ(lines[1]["items"][0]["fields"]["timeScale"], 2.0);
    EXPECT_EQ(lines[2]["items"][0]["fields"]["timeScale"], 1.0);
    // The script dumps right after the down, with no frame in between, so the booster must already
    // be on. The up is checked in the same way.
    EXPECT_EQ(lines[3]["items"][0]["fields"]["boosterOn"], true);
    EXPECT_EQ(lines[4]["items"][0]["fields"]["boosterOn"], false);

    // Twenty seconds on: airborne, with the dial of the aircraft and the altimeter of its height.
    const auto hud = fieldsOf(lines[5], "HUD");
    // The last three dumps follow each other without a frame between them. The HUD and the
    // aircraft therefore describe the same moment, and their values can be compared exactly.
    const auto speed = fieldsOf(lines[6], "HUD/Throttle");
    const auto plane = lines[7]["items"][0]["fields"];
    const GameControl::SpeedScale s = GameControl::speedScale(plane["topAirSpeed"].get<float>());
    EXPECT_EQ(hud["speedLabels"], nlohmann::json({std::to_string(s.labels[0]), std::to_string(s.labels[1]),
                                                   std::to_string(s.labels[2])}));
    EXPECT_EQ(speed["speedoTopSpeed"].get<float>(), static_cast<float>(s.top));
    EXPECT_EQ(speed["altimeter"], SpeedControl::altimeterText(plane["groundHeight"].get<float>()));
    // Rules out a match in which both the height and the altimeter stayed at zero.
    EXPECT_NE(speed["altimeter"], "00000");
}

TEST(ScriptedHud, ATapOnAnUnknownObjectIsNamed) {
    TempDir dir;
    auto script = dir.write("s.json", R"([{"frames": 1}, {"tap": "EjectButton"}])");
    GameRun r = runGame({"--headless", "--world", "devworld.json", "--fly", "plane1", "--on", "devfield", "--script",
                         script.string(), "--data-dir", (dir.path() / "data").string()},
                        dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("EjectButton"), std::string::npos) << r.err;
    // The script does not mention this name, so it must come from the game: the message also names
    // a button that does exist.
    EXPECT_NE(r.err.find("LandingButton"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace aero::test

#include "content/HudBuilder.h"

namespace aero::test {
namespace {

struct BrokenHud {
    std::string name;
    std::string text;
    std::vector<std::string> mentions;
};
class HudLayoutErrors : public EngineFixture, public ::testing::WithParamInterface<BrokenHud> {};
TEST_P(HudLayoutErrors, NameTheFileTheObjectAndTheField) {
    aero::testing::TempDir dir;
    auto file = dir.write("hud.json", GetParam().text);
    auto* hud = make("HUD")->AddComponent<GameControl>();
    try {
        content::HudBuilder::build(*hud, file);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        for (const std::string& m : GetParam().mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Table, HudLayoutErrors,
    ::testing::Values(
        BrokenHud{"missing_target",
                  R"({"HUD": {"components": [{"type": "GameControl", "speed0": "Dial/Nothing"}]}})",
                  {"GameControl", "speed0", "Dial/Nothing"}},
        BrokenHud{"wrong_kind",
                  R"({"HUD": {"components": [{"type": "GameControl", "speed0": "Dial"}],
                      "children": [{"name": "Dial", "components": [{"type": "Sprite"}]}]}})",
                  {"speed0", "Dial"}},
        BrokenHud{"unknown_class", R"({"HUD": {"children": [{"name": "Dial", "components": [{"type": "Dail"}]}]}})",
                  {"HUD/Dial", "Dail"}},
        BrokenHud{"bad_sliced",
                  R"({"HUD": {"children": [{"name": "Dial", "components": [{"type": "Sprite", "sliced": 1}]}]}})",
                  {"HUD/Dial", "sliced"}},
        BrokenHud{"unknown_key", R"({"HUD": {"children": [{"name": "Dial", "positon": [0, 0, 0]}]}})",
                  {"HUD/Dial", "positon"}},
        BrokenHud{"no_hud", R"({"Hud": {}})", {"HUD"}},
        // The command id is the ButtonSignal's; the toolkit button has none.
        BrokenHud{"command_id_on_the_button",
                  R"({"HUD": {"children": [{"name": "Fire", "components": [
                      {"type": "Button", "commandId": "fire weapon 1"}, {"type": "ButtonSignal", "ID": "fire weapon 1"}]}]}})",
                  {"HUD/Fire", "Button.commandId", "unknown field"}}),
    ByName{});

class HudLayout : public EngineFixture {};
// The builder reuses a child that the scene already has and creates the ones that are missing:
// Stall exists beforehand, Dial and its label do not.
TEST_F(HudLayout, CompletesWhatTheSceneMade) {
    aero::testing::TempDir dir;
    auto file = dir.write("hud.json", R"({"HUD": {
        "components": [{"type": "GameControl", "stallingWarning": "Stall", "speed0": "Dial/Label"}],
        "children": [{"name": "Stall", "position": [0, 120, 0], "components": [{"type": "TextMesh", "text": "STALL"}]},
                     {"name": "Dial", "children": [{"name": "Label", "components": [{"type": "TextMesh"}]}]}]}})");
    GameObject* root = make("HUD");
    auto* hud = root->AddComponent<GameControl>();
    GameObject* stall = make("Stall", root);
    // Switched off on purpose: the builder has to find hidden children too, or it would make a
    // second Stall.
    stall->SetActive(false);
    hud->stallingWarning = stall;
    content::HudBuilder::build(*hud, file);
    EXPECT_EQ(hud->stallingWarning.get(), stall);  // the same object, completed
    EXPECT_EQ(stall->transform().localPosition, Vec3(0, 120, 0));
    ASSERT_NE(stall->GetComponent<TextMesh>(), nullptr);
    EXPECT_EQ(stall->GetComponent<TextMesh>()->text, "STALL");
    // Stall and Dial. A duplicate of Stall would make it three.
    EXPECT_EQ(root->transform().childCount(), 2u);
    ASSERT_TRUE(hud->speed0);
    // The layer must reach a new object two levels down, and below also the object that existed
    // before the build.
    EXPECT_EQ(hud->speed0->gameObject().layer, UiCamera::kLayer);
    EXPECT_EQ(stall->layer, UiCamera::kLayer);
}

}  // namespace
}  // namespace aero::test
