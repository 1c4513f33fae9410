// Every point at which the game calls the platform's services, as one road through the game:
// each row is what the player does, the lines it adds to analytics.jsonl (without their time),
// and the service's log line it writes, if any. The local services record with the consent
// accepted, in the development world with its missions.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "flight/Aircraft.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "platform/engine/Log.h"
#include "shell/GameHandler.h"
#include "shell/PluginController.h"

namespace aero::test {
namespace {

using nlohmann::json;

class CallPoints : public ScreensFixture {
public:
    // For the rows of the road.
    using ScreensFixture::main;
    using ScreensFixture::openMenus;
    using ScreensFixture::tap;

protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        PlatformServices::set(std::make_unique<PlatformServices>(
            PlatformServices::Settings{dir.path(), PlatformServices::ConsentQuestion::Ask}));
        PlatformServices::get().answerConsent(true);
        PluginController::InitialiseAdverts();
        log::setSink([this](log::Level, std::string_view l) { logged.emplace_back(l); });
    }
    void TearDown() override {
        log::setSink(nullptr);
        ScreensFixture::TearDown();
    }
    // The analytics lines written so far, without their time.
    std::vector<json> lines() const {
        std::vector<json> out;
        std::ifstream in(dir.path() / "analytics.jsonl");
        for (std::string l; std::getline(in, l);) {
            json j = json::parse(l);
            j.erase("time");
            out.push_back(std::move(j));
        }
        return out;
    }
    std::vector<std::string> logged;

public:
    MissionObject* mission() const { return scene.handler->activeMission.get(); }
};

json page(const char* name) { return {{"page", name}}; }
json game(const char* parameter, int mission) {
    return {{"event", "Game"}, {"parameters", {{parameter, mission}}}};
}

TEST_F(CallPoints, EachActionWritesExactlyItsLines) {
    struct Row {
        const char* action;
        std::function<void(CallPoints&)> act;
        std::vector<json> lines;
        std::string log;  // a line the services write for it (a prefix), if any
    };
    const std::vector<Row> road = {
        {"the game starts at its main menu", [](CallPoints& t) { t.openMenus(); },
         {page("MainMenuScreen"), {{"event", "StartedGame"}}},
         "reminders: General #4 at "},
        {"HANGAR", [](CallPoints& t) { t.tap("hangarButton"); }, {page("HangarScreen")}, ""},
        {"+1500 COINS, the video watched to its end",
         [](CallPoints& t) {
             const int before = GameData::currency;
             t.tap("purchaseOffer3");
             seconds(5.2f);
             EXPECT_EQ(GameData::currency, before + 1500);
         },
         {{{"event", "RewardedVideo"}, {"parameters", {{"value", "PurchaseOffer3"}, {"count", 1}}}}},
         "Earned reward at placement \"PurchaseOffer3\""},
        {"+1500 COINS, the video closed early",
         [](CallPoints& t) {
             const int before = GameData::currency;
             t.tap("purchaseOffer3");
             seconds(1.0f);
             t.tap("closeVideo");
             seconds(5.0f);
             EXPECT_EQ(GameData::currency, before);
         },
         {},
         "adverts: the rewarded video for PurchaseOffer3 was closed early"},
        {"back to the main menu", [](CallPoints& t) { t.tap("Back"); }, {page("MainMenuScreen")}, ""},
        {"SETTINGS", [](CallPoints& t) { t.tap("initSettings"); }, {page("SettingsScreen")}, ""},
        {"the privacy policy", [](CallPoints& t) { t.main->onButtonPress("policy"); }, {},
         "no system handler opened https://aerolumo.example/privacy"},
        {"BACK, then MISSIONS on the first run: the first briefing",
         [](CallPoints& t) {
             t.main->onButtonPress("initMainMenu");
             t.tap("missionButton");
         },
         {page("MainMenuScreen")}, ""},
        {"START: the HUD shows the banner", [](CallPoints& t) { t.tap("playMission"); }, {},
         "adverts: no banner available"},
        {"a crash", [](CallPoints& t) {
             t.mission()->haveCheckPoint = true;
             Aircraft::activeAircraft->Kill();
             frames(2);
         },
         {page("FailedScreen"), game("LevelFailed", 0)}, ""},
        {"RETRY", [](CallPoints& t) { t.tap("retryGame"); }, {game("LevelRetry", 0)}, ""},
        {"completed after the retry, with the gem",
         [](CallPoints& t) {
             t.mission()->collectGem = true;
             t.mission()->gameCompleted();
             frames(2);
         },
         {game("LevelStar1Earned", 0), game("LevelStar3Earned", 0), game("LevelCompleted", 0), page("CompletedScreen")},
         ""},
        {"the rating dialogue's confirm", [](CallPoints& t) { t.main->missionCompleted->ConfirmRate(); }, {},
         "no system handler opened https://aerolumo.example/store"},
        {"CONTINUE: the interstitial, then the mission menu",
         [](CallPoints& t) { t.main->onButtonPress("confirmComplete"); }, {page("MissionScreen")},
         "adverts: no interstitial available"},
        {"an advert's revenue report",
         [](CallPoints&) {
             PlatformServices::get().paidAdImpression({"local", "unit-1", "EUR", 0.25, 250000, 3});
         },
         {{{"paidAdImpression",
            {{"adSource", "local"}, {"adUnitId", "unit-1"}, {"currency", "EUR"}, {"value", 0.25},
             {"valueMicros", 250000}, {"precision", 3}}}}},
         ""},
    };
    std::size_t seen = 0;
    for (const Row& row : road) {
        SCOPED_TRACE(row.action);
        logged.clear();
        row.act(*this);
        const std::vector<json> all = lines();
        ASSERT_GE(all.size(), seen);
        const std::vector<json> added(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        EXPECT_EQ(json(added), json(row.lines));
        seen = all.size();
        if (!row.log.empty()) {
            bool found = false;
            for (const std::string& l : logged) found |= l.rfind(row.log, 0) == 0;
            EXPECT_TRUE(found) << row.log;
        }
    }
    EXPECT_EQ(GameData::RewardedVideosWatched(), 1);
}

}  // namespace
}  // namespace aero::test
