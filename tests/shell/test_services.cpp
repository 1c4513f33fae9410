// The start-up and the local platform services, each rule alone: the consent poll of the first
// scene, the loading screen's hints, the rewarded-video card, the reminders' times, and what the
// analytics file holds with and without consent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/PluginController.h"
#include "shell/Preloader.h"
#include "shell/ServiceScreens.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using nlohmann::json;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        PreferenceStore::openInMemory();
    }
    void TearDown() override {
        resetStatics();
        PreferenceStore::close();
    }
};

// A consent service whose three flags a test sets; it counts the form and the advert start.
class ScriptedConsent : public PlatformServices {
public:
    bool ads = false, updatable = true, formDue = false;
    int formsShown = 0, advertStarts = 0;
    bool canRequestAds() override { return ads; }
    bool canUpdateConsentStatus() override { return updatable; }
    bool shouldShowConsentForm() override { return formDue; }
    void showConsentForm() override { ++formsShown; }
    bool consentFormShowing() override { return false; }
    void startAdverts(AdvertListeners) override { ++advertStarts; }
};

// The first scene's routine against each kind of consent service, at the game's frame step and
// at a coarser one: when the loading starts, whether the form was shown, when adverts started.
TEST_F(ServicesTest, TheConsentPollWaitsAsLongAsTheServiceIsUndecidedAndNoLonger) {
    struct Case {
        const char* name;
        bool ads, updatable, formDue;
        double loadAt;  // game seconds of waiting before the loading starts
        int forms, advertStarts;
    };
    const Case cases[] = {
        // Adverts already allowed: no poll at all.
        {"adverts allowed", true, true, false, 0.0, 0, 1},
        {"adverts allowed, form due", true, true, true, 0.0, 1, 1},
        // Not allowed, the form due: 3 s, then the form at once.
        {"form due", false, true, true, 3.0, 1, 0},
        // Not allowed and no status to update: 3 s, and nothing to wait for.
        {"status fixed", false, false, false, 3.0, 0, 0},
        // Undecided: 3 s, 0.25 s, then eight more waits of 0.25 s (5.25 s in all).
        {"undecided", false, true, false, 5.25, 0, 0},
    };
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
            resetStatics();
            auto owned = std::make_unique<ScriptedConsent>();
            ScriptedConsent& s = *owned;
            s.ads = c.ads;
            s.updatable = c.updatable;
            s.formDue = c.formDue;
            PlatformServices::set(std::move(owned));
            auto* pre = Engine::get().createObject("Preloader")->AddComponent<PreloaderScene>();
            bool loading = false;
            pre->loadGame = [&] { loading = true; };
            double loadedAt = -1.0;
            for (int i = 0; i < 1000 && !pre->activationAllowed; ++i) {
                Engine::get().step(dt);
                if (loading && loadedAt < 0.0) loadedAt = Time::time;
            }
            ASSERT_TRUE(pre->activationAllowed);
            // Besides the waits, the routine spends its frames: two before the poll, one after the
            // form; the waits end on the frame that reaches them.
            EXPECT_GE(loadedAt, c.loadAt + 3 * dt - 1e-4);
            EXPECT_LE(loadedAt, c.loadAt + 4 * dt + (c.loadAt > 0 ? 11 * dt : 0.0) + 1e-4);
            EXPECT_EQ(s.formsShown, c.forms);
            EXPECT_EQ(s.advertStarts, c.advertStarts);
            EXPECT_EQ(PreloaderScene::targetFrameRate, 120);
            if (std::string(c.name) == "undecided") {
                EXPECT_FLOAT_EQ(pre->consentTime, 4.5f);
            }
        }
    }
}

// Three hints in order, then the long-wait hints cycled from their first; a second loading screen
// of the same run goes on where the first stopped.
TEST_F(ServicesTest, TheHintsComeOnceEachThenTheLongWaitOnesInACycle) {
    auto& first = *Engine::get().createObject("First")->AddComponent<PreloaderScript>();
    first.textList = {"a", "b", "c"};
    first.textTooLong = {"x", "y"};
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(first.nextHint());
    const std::string p = "Please wait...\n";
    EXPECT_EQ(shown, (std::vector<std::string>{p + "a", p + "b", p + "c", p + "x", p + "y", p + "x"}));
    auto& second = *Engine::get().createObject("Second")->AddComponent<PreloaderScript>();
    second.textList = first.textList;
    second.textTooLong = first.textTooLong;
    EXPECT_EQ(second.nextHint(), p + "y");
}

// On a running loading screen: hints at 0, 5 and 10 s, and the "+1" restarted by a second tap.
TEST_F(ServicesTest, TheLoadingScreenChangesItsHintEveryFiveSecondsAndATapRestartsTheEffect) {
    Engine& e = Engine::get();
    GameObject* root = e.createObject("Preloader");
    auto* text = e.createObject("Hint", &root->transform())->AddComponent<TextMesh>();
    auto* plus = e.createObject("PlusOne", &root->transform())->AddComponent<TextMesh>();
    plus->color = Color(1.0f, 0.8f, 0.3f, 1.0f);
    auto* script = root->AddComponent<PreloaderScript>();
    script->textList = {"one", "two", "three"};
    script->textTooLong = {"long"};
    script->loadingText = text;
    script->plusOne = plus;
    script->riseSpeed = 60.0f;
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 16; ++i) {
        e.step(1.0f / 60.0f);
        if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Please wait...\none", "Please wait...\ntwo", "Please wait...\nthree",
                                              "Please wait...\nlong"}));
    EXPECT_FLOAT_EQ(plus->color.a, 0.0f);  // clear until tapped
    const Vec3 start = script->pos;
    script->addBonus();
    for (int i = 0; i < 18; ++i) e.step(1.0f / 60.0f);  // 0.3 s: half faded, 18 units up
    EXPECT_NEAR(plus->color.a, 0.5f, 0.03f);
    EXPECT_NEAR(plus->transform().position().y - start.y, 18.0f, 0.5f);
    script->addBonus();
    EXPECT_FLOAT_EQ(plus->color.a, 1.0f);
    EXPECT_EQ(plus->transform().position(), start);
    for (int i = 0; i < 40; ++i) e.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(plus->color.a, 0.0f);
}

// The card earns only when it runs to its end, at any frame step; a second request while it is
// open earns nothing.
TEST_F(ServicesTest, ARewardedVideoEarnsOnlyWhenWatchedToItsEnd) {
    EXPECT_EQ(RewardedVideoCard::countdownLabel(5.0f), "Reward in 5");
    EXPECT_EQ(RewardedVideoCard::countdownLabel(4.2f), "Reward in 5");
    EXPECT_EQ(RewardedVideoCard::countdownLabel(0.3f), "Reward in 1");
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        for (const bool closeEarly : {false, true}) {
            SCOPED_TRACE(closeEarly ? "closed early" : "watched");
            resetStatics();
            PreferenceStore::openInMemory();
            Engine& e = Engine::get();
            GameObject* root = e.createObject("VideoCard");
            GameObject* panel = e.createObject("Card", &root->transform());
            panel->SetActive(false);
            auto* card = root->AddComponent<RewardedVideoCard>();
            card->panel = panel;
            card->seconds = 5.0f;
            PluginController::InitialiseAdverts();
            int earned = 0, refused = 0;
            PlatformServices::get().showRewardedVideo("PurchaseOffer3", [&] { ++earned; });
            ASSERT_TRUE(card->isOpen());
            PlatformServices::get().showRewardedVideo("StuntMode", [&] { ++refused; });
            const int frames = static_cast<int>(std::lround((closeEarly ? 4.0f : 5.0f) / dt));
            for (int i = 0; i < frames - 1; ++i) e.step(dt);
            EXPECT_EQ(earned, 0);
            if (closeEarly) card->close();
            for (int i = 0; i < 5; ++i) e.step(dt);
            EXPECT_FALSE(card->isOpen());
            EXPECT_EQ(earned, closeEarly ? 0 : 1);
            EXPECT_EQ(refused, 0);
            EXPECT_EQ(GameData::RewardedVideosWatched(), closeEarly ? 0 : 1);
        }
    }
}

// Every reminder's local time, for starts at different hours and across summer time.
TEST_F(ServicesTest, TheRemindersFallOnTheirDayAndHourWhateverTheStartTime) {
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    ::setenv("TZ", "Europe/London", 1);
    ::tzset();
    auto at = [](int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_isdst = -1;
        return PluginController::Clock::from_time_t(std::mktime(&t));
    };
    struct Case {
        PluginController::Clock::time_point start;
        std::vector<PluginController::Clock::time_point> expected;  // by id
    };
    const Case cases[] = {
        {at(2027, 1, 5, 9, 10),
         {at(2027, 1, 7, 12, 30), at(2027, 1, 10, 12, 30), at(2027, 1, 6, 16, 0), at(2027, 1, 7, 16, 0),
          at(2027, 2, 5, 16, 0)}},
        // Late in the day: still counted from today's midnight.
        {at(2027, 1, 5, 23, 59),
         {at(2027, 1, 7, 12, 30), at(2027, 1, 10, 12, 30), at(2027, 1, 6, 16, 0), at(2027, 1, 7, 16, 0),
          at(2027, 2, 5, 16, 0)}},
        // Summer time begins on 28 March 2027: the wall-clock hours stay.
        {at(2027, 3, 26, 8, 0),
         {at(2027, 3, 28, 12, 30), at(2027, 3, 31, 12, 30), at(2027, 3, 27, 16, 0), at(2027, 3, 28, 16, 0),
          at(2027, 4, 26, 16, 0)}},
    };
    for (const Case& c : cases) {
        for (const PluginController::Reminder& r : PluginController::reminders())
            EXPECT_EQ(PluginController::reminderTime(c.start, r), c.expected.at(static_cast<std::size_t>(r.id)))
                << "reminder " << r.id;
    }
    // Two starts on the same day schedule the same five ids at the same times.
    PluginController::scheduleReminders("Aerolumo", at(2027, 1, 5, 9, 10));
    const auto first = PlatformServices::get().pendingReminders();
    PluginController::scheduleReminders("Aerolumo", at(2027, 1, 5, 18, 45));
    const auto& second = PlatformServices::get().pendingReminders();
    ASSERT_EQ(second.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(second[i].id, first[i].id);
        EXPECT_EQ(second[i].when, first[i].when);
        EXPECT_EQ(second[i].title, "Aerolumo");
    }
    EXPECT_EQ(second[4].contents, "Passengers are getting bored, Captain! Let's take-off now!");
    if (oldTz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// What the data folder's analytics file holds for each answer to the privacy question.
TEST_F(ServicesTest, AnalyticsAreRecordedOnlyWithConsent) {
    using Q = PlatformServices::ConsentQuestion;
    struct Case {
        const char* name;
        Q question;
        std::optional<bool> answer;  // on the form
        bool recorded;
    };
    const Case cases[] = {
        {"accepted on the form", Q::Ask, true, true},
        {"declined on the form", Q::Ask, false, false},
        {"never asked", Q::NotAsked, std::nullopt, false},
        {"accepted on the command line", Q::Accept, std::nullopt, true},
        {"declined on the command line", Q::Decline, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aero::testing::TempDir dir;
        PreferenceStore::openInMemory();
        PlatformServices::set(std::make_unique<PlatformServices>(PlatformServices::Settings{dir.path(), c.question}));
        PlatformServices& s = PlatformServices::get();
        if (s.shouldShowConsentForm()) s.showConsentForm();
        if (c.answer) s.answerConsent(*c.answer);
        EXPECT_FALSE(s.consentFormShowing());
        s.pageView("MainMenuScreen");
        s.event("StartedGame");
        s.event("Game", "LevelCompleted", 7);
        s.event("RewardedVideo", {{"value", std::string("StuntMode")}, {"count", 3LL}});
        std::ifstream in(dir.path() / "analytics.jsonl");
        std::vector<json> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
        if (!c.recorded) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 4u);
        for (json& l : lines) {
            EXPECT_TRUE(l.contains("time"));
            l.erase("time");
        }
        EXPECT_EQ(lines[0], json::parse(R"({"page": "MainMenuScreen"})"));
        EXPECT_EQ(lines[1], json::parse(R"({"event": "StartedGame"})"));
        EXPECT_EQ(lines[2], json::parse(R"({"event": "Game", "parameters": {"LevelCompleted": 7}})"));
        EXPECT_EQ(lines[3], json::parse(R"({"event": "RewardedVideo", "parameters": {"value": "StuntMode", "count": 3}})"));
    }
}

}  // namespace
}  // namespace aero::test
