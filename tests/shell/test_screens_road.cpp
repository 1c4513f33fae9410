// The whole road of a mission through the screens, with taps on the real buttons and a pilot who
// flies only by the device's tilt and the HUD throttle: from the main menu on a first run into the
// development mission's briefing, off the runway, through the checkpoint and down onto the cross
// strip, the completion screen revealing the stars, and on to the mission menu; and a second
// flight that crashes, retries, restarts and quits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScreensFixture.h"
#include "ScreensPilot.h"
#include "flight/Aircraft.h"
#include "missions/FailedScreenHandler.h"
#include "missions/LandingMission.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/GameHandler.h"
#include "shell/UIManager.h"

namespace aero::test {
namespace {

using Names = std::vector<std::string>;

class ScreensRoad : public ScreensFixture {
protected:
    MissionObject* mission() const { return scene.handler->activeMission.get(); }
    LandingMission* landing() const { return dynamic_cast<LandingMission*>(mission()); }
    template <class F>
    bool until(F done, float limit) {
        for (float t = 0; t < limit; t += kDt) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // From the briefing, at a usable tilt, into the flight and off the runway.
    void startAndTakeOff(Pilot& pilot) {
        input->setTilt({0.0f, -0.5f, -0.85f});
        frames(1);
        tap("playMission");
        ASSERT_EQ(open(), Names{"hud"});
        pilot.throttle(1.0f);
        frames(600);  // the take-off roll
    }
    // The pilot flies until `done` holds, the flight ends or `limit` seconds pass.
    template <class F>
    bool flyUntil(Pilot& pilot, F done, float limit) {
        return until(
            [&] {
                const Aircraft* a = Aircraft::activeAircraft.get();
                if (done() || !a || !a->gameObject().activeInHierarchy() || GameHandler::gameFinished)
                    return true;
                pilot.fly(*a, landing()->checkpointCount > 0);
                return false;
            },
            limit);
    }
    std::string where() const {
        const Aircraft* a = Aircraft::activeAircraft.get();
        if (!a) return "no aircraft";
        const Vec3 p = a->transform().position();
        return "at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    }
};

TEST_F(ScreensRoad, FirstRunFromTheMainMenuToACompletedMissionAndTheMissionMenu) {
    openMenus();
    ASSERT_EQ(open(), Names{"mainMenu"});
    tap("missionButton");
    ASSERT_EQ(open(), Names{"briefing"});
    Pilot pilot(*input, targets);
    startAndTakeOff(pilot);
    ASSERT_NE(landing(), nullptr);
    ASSERT_TRUE(flyUntil(
        pilot, [] { return false; }, 240.0f));
    ASSERT_TRUE(GameHandler::gameFinished) << "the flight ended " << where();

    // The completion screen: 4 s of the camera on the aircraft, then the panel and its stars, one
    // every half second; completed on the first try, the first two stars.
    EXPECT_EQ(open(), Names{"completed"});
    MissionCompleted& done = *main->missionCompleted;
    EXPECT_FALSE(done.display->activeSelf());
    seconds(4.1f);
    EXPECT_TRUE(done.display->activeSelf());
    EXPECT_FALSE(done.star1->activeSelf());
    seconds(1.1f);
    EXPECT_TRUE(done.star1->activeSelf());
    EXPECT_TRUE(done.star2->activeSelf());
    EXPECT_EQ(done.star3->activeSelf(), GameData::star3[0] == 1);
    EXPECT_EQ(done.rewardText->text, "+" + std::to_string(GameData::currency));
    EXPECT_EQ(scene.ui->coinText->text, std::to_string(GameData::currency));
    EXPECT_EQ(GameData::star1[0], 1);
    EXPECT_EQ(GameData::star2[0], 1);

    tap("confirmComplete");
    EXPECT_EQ(open(), Names{"missionMenu"});
    EXPECT_TRUE(services->asked("interstitial"));
    EXPECT_TRUE(services->asked("page MissionScreen"));
}

// Past the checkpoint a dive with the gear up ends on the failure screen with its retry; the
// retried flight crashes again and restarts with a briefing, and the restarted flight is quit.
TEST_F(ScreensRoad, ACrashRetriesRestartsAndQuits) {
    openMenus();
    tap("missionButton");
    Pilot pilot(*input, targets);
    startAndTakeOff(pilot);
    ASSERT_TRUE(flyUntil(
        pilot, [&] { return landing()->checkpointCount > 0; }, 60.0f));
    ASSERT_EQ(landing()->checkpointCount, 1) << where();
    seconds(1.0f);

    auto crash = [&] {
        tap("LandingButton");  // gear up
        pilot.tilt(0.0f, -0.3f);
        return until([&] { return screens()["failed"].get<bool>(); }, 60.0f);
    };
    ASSERT_TRUE(crash()) << where();
    EXPECT_EQ(open(), Names{"failed"});
    EXPECT_EQ(main->failedScreen->reasonText->text, "Your plane has crashed");
    ASSERT_TRUE(engine().find("UI/Failed/retryGame")->activeSelf());

    tap("retryGame");
    EXPECT_EQ(open(), Names{"hud"});
    EXPECT_TRUE(mission()->hasRetry);
    pilot.tilt(0.0f, 0.0f);
    seconds(2.0f);
    ASSERT_TRUE(Aircraft::activeAircraft->armor > 0.0f);

    ASSERT_TRUE(crash()) << where();
    tap("restart");
    EXPECT_EQ(open(), Names{"briefing"});
    EXPECT_FALSE(mission()->hasRetry);  // a fresh copy of the mission

    // The stick still pushed: the start waits for a usable tilt.
    tap("playMission");
    EXPECT_EQ(open(), Names{"briefing"});
    input->setTilt({0.0f, -0.5f, -0.85f});
    frames(1);
    tap("playMission");
    EXPECT_EQ(open(), Names{"hud"});
    tap("PauseButton");
    EXPECT_EQ(open(), Names{"pauseMenu"});
    tap("quitMission");
    EXPECT_EQ(open(), Names{"missionMenu"});
    EXPECT_EQ(GameData::star1[0], 0);
}

}  // namespace
}  // namespace aero::test
