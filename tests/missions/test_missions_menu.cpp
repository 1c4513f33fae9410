// The missions menu: the page locks and their texts, the mission buttons' labels, the confirm
// screen, and real touches on the built screen (swipes, taps, the swipe followed by a tap), on
// the content's layout with pages and missions made for each case.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/MissionContent.h"
#include "content/MissionMenuBuilder.h"
#include "content/ScreenBuilder.h"
#include "core/GameData.h"
#include "flight/LandingArea.h"
#include "missions/MissionObject.h"
#include "missions/MissionSelectButton.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/ContentReader.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using nlohmann::json;
using Type = MissionObject::MissionType;

// Missions 0..9 (landing missions with the default rewards; 3 special, 8 a free flight, 9 a stunt
// mode).
json missionsFile() {
    json list = json::array();
    for (int id = 0; id < 10; ++id) {
        const int mode =
            id == 8 ? static_cast<int>(Type::FreeFlight)
                    : (id == 9 ? static_cast<int>(Type::StuntMode) : static_cast<int>(Type::Landing));
        list.push_back({{"name", "M" + std::to_string(id)},
                        {"components",
                         {{{"type", "MissionObject"},
                           {"missionID", id},
                           {"missionName", "Mission " + std::to_string(id)},
                           {"missionDesc", "Do thing " + std::to_string(id)},
                           {"gameMode", mode},
                           {"previewSpriteID", 300 + id % 4},
                           {"isSpecial", id == 3},
                           {"LandingAreaID", "intl"}}}}});
    }
    return {{"gem", {{"name", "Gem"}}}, {"missions", list}};
}

// The content's pages file with other pages: `missions[i]` lists page i's mission ids, and
// `starNeeded` gives a star requirement to one id.
json pagesFile(const std::vector<std::vector<int>>& missions, int starId = -1, int starNeeded = 0) {
    // Only the "pages" list is replaced. Whatever else the content's own file holds stays as it
    // is, so addPages() reads a file of the real shape.
    json j = readJsonFile(contentDir() / content::MissionMenuBuilder::kPagesFile);
    j["pages"] = json::array();
    for (std::size_t p = 0; p < missions.size(); ++p) {
        json ids = json::array();
        for (int id : missions[p]) {
            json e = {{"id", id}};
            // The default starId of -1 matches no mission, so without the last two arguments no
            // entry carries a star requirement.
            if (id == starId) e["starNeeded"] = starNeeded;
            ids.push_back(e);
        }
        j["pages"].push_back({{"title", "Page Title " + std::to_string(p)}, {"missions", ids}});
    }
    return j;
}

// Builds the real menu layout over made-up missions and drives it with scripted touches. SetUp()
// prepares the input, Main and the missions, but no menu exists until a test calls open(). Saved
// progress in GameData has to be set before open(), or be followed by another init(), for the menu
// to show it.
class MissionsMenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PreferenceStore::openInMemory();
        // Touch points in these tests are pixels of this size. The default swipe, for one, starts
        // at half of its width.
        Input::screenSize = {1280.0f, 720.0f};
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        // Polls the scripted source as the engine steps. Without the hook, taps, drags and key
        // presses would stay in the script and the menu would never see them.
        engine().inputHook = [] { Input::poll(); };
        Main::instance = make("Main")->AddComponent<Main>();
        GameObject* game = make("Game");
        // missionsFile() names "intl" as the landing area of its missions, so an area with that ID
        // is placed in the scene before fromJson() reads them.
        make("intl", game)->AddComponent<LandingArea>()->areaID = "intl";
        flight = game->AddComponent<GameHandler>();
        missions = content::MissionContent::fromJson(missionsFile(), "missions.json", *flight);
    }
    void TearDown() override {
        Input::reset();
        PreferenceStore::close();
        EngineFixture::TearDown();
    }

    // The content's layout with these pages, opened as the main controller opens it.
    MissionsMenu& open(const json& pages) {
        const auto file = dir.write("pages.json", pages.dump());
        // The screen comes from the content's own layout file, and only the pages written above
        // are made up. Changes to the layout therefore reach these tests too.
        const auto screens =
            content::ScreenBuilder::buildFile(contentDir() / content::MissionMenuBuilder::kLayoutFile);
        menu = screens.front()->GetComponent<MissionsMenu>();
        content::MissionMenuBuilder::addPages(*menu, file, missions);
        // Hidden first, so that it is init() that has to bring the menu up, as it does in the
        // game. The frame after it lets the new state settle before a test looks or taps.
        menu->gameObject().SetActive(false);
        menu->init();
        stepFrame();
        return *menu;
    }
    // Finds a button by mission id over all pages, not just the page in view. Returns null when
    // the id is on no page, and tests that dereference the result at once rely on having listed
    // it.
    MissionSelectButton* buttonOf(int id) const {
        for (auto& b : menu->buttons)
            if (b->mission->missionID == id) return b.get();
        return nullptr;
    }
    // Counts an object as shown only if its parents are active too. A null reference counts as not
    // shown, so an EXPECT_FALSE on it also passes when the layout lacks the object.
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    // The marker keeps a missing text apart from an empty one. The first page's lock texts are
    // expected to be "", which a missing TextMesh must not satisfy.
    static std::string text(const Ref<TextMesh>& t) { return t ? t->text : "<none>"; }

    Vec2 screenOf(const GameObject& obj) const {
        // A missing position fails the test without stopping it, and the fallback of (-1, -1) lies
        // off the screen, so the tap that follows lands on nothing.
        auto p = uiScreenPosition(obj);
        EXPECT_TRUE(p) << obj.name;
        return p.value_or(Vec2(-1.0f));
    }
    void tap(const GameObject& obj) {
        input->tap(screenOf(obj));
        // The frames carry the touch through the input hook to the menu, so callers can check the
        // result straight away.
        runFrames(3);
    }
    // A finger drawn sideways across the screen over a few frames.
    void swipe(float dx, Vec2 from = {640.0f, 300.0f}) {
        // Each stage gets a frame of its own, so the menu sees a moving finger and not a jump.
        // With dx = -300 from x = 640 the drags go to 565, 490, 415 and 340, and the release
        // follows there.
        input->press(from);
        stepFrame();
        for (int i = 1; i <= 4; ++i) {
            input->drag(from + Vec2(dx * static_cast<float>(i) / 4.0f, 0.0f));
            stepFrame();
        }
        input->release();
        stepFrame();
    }
    // Lets the pages slide into place.
    void settle() { runFrames(100); }

    testing::TempDir dir;
    // Shared with Input, which polls it, while the tests go on adding touches and keys to it.
    std::shared_ptr<ScriptedInput> input;
    GameHandler* flight = nullptr;
    content::MissionContent missions;
    // Null until open() has run; buttonOf() reads it without a check.
    MissionsMenu* menu = nullptr;
};

// --- Page locks ---------------------------------------------------------------------------------

struct LockCase {
    std::string name;
    // `stars` and `specials` are how many are saved in all, not mission ids; `page` counts from 0.
    int pages, page, stars, specials;
    bool locked;
    std::string lockText, specialText;
};
class PageLocks : public MissionsMenuTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(PageLocks, ShowWhatTheStarsAndSpecialsOpen) {
    const LockCase& c = GetParam();
    // The pages stay empty, because the locks are checked against the number of pages, stars and
    // specials and need no missions.
    std::vector<std::vector<int>> pages(static_cast<std::size_t>(c.pages));
    // Spreads the stars over the three arrays, three to a mission. 14 stars fill missions 0 to 3
    // and then star1 and star2 of mission 4; the 15th would be that mission's star3.
    for (int i = 0; i < c.stars; ++i)
        (i % 3 == 0 ? GameData::star1 : i % 3 == 1 ? GameData::star2 : GameData::star3)[i / 3] = 1;
    // Indexes from 50 up belong to none of the fixture's missions 0 to 9, so a case opens a page
    // by how many specials are done and not by which.
    for (int i = 0; i < c.specials; ++i) GameData::special[static_cast<std::size_t>(50 + i)] = true;
    open(pagesFile(pages));
    // The page is set directly, which reaches a locked page or the last one without swiping
    // through those before it.
    menu->page = c.page;
    menu->updatePage();
    EXPECT_EQ(shown(menu->pageLock), c.locked);
    // The texts are compared for open pages as well. At 15 stars the lock is hidden, yet its text
    // is still expected to read "Earn 15 Star".
    EXPECT_EQ(text(menu->lockText), c.lockText);
    EXPECT_EQ(text(menu->specialText), c.specialText);
    EXPECT_EQ(text(menu->titleText), "Page Title " + std::to_string(c.page));
    EXPECT_EQ(shown(menu->prevButton), c.page > 0);
    EXPECT_EQ(shown(menu->nextButton), c.page < c.pages - 1);
}

// The star page is the one before the last: page 3 of five asks for 15 stars, page 5 of seven for
// 25. The pages between the first and the star page wait for specials: with seven pages, two
// specials open pages 1 to 3, and a third opens page 4. Cases sit on both sides of these limits.
INSTANTIATE_TEST_SUITE_P(
    Table, PageLocks,
    ::testing::Values(
        LockCase{"five_pages_star_page_short_of_15", 5, 3, 14, 9, true, "Earn 15 Star", "Need More Stars"},
        LockCase{"five_pages_star_page_at_15", 5, 3, 15, 0, false, "Earn 15 Star", "Need More Stars"},
        LockCase{"five_pages_last_is_coming_soon", 5, 4, 0, 0, false, "Coming Soon", "Keep Tuned!"},
        LockCase{"first_page_never_locked", 5, 0, 0, 0, false, "", ""},
        LockCase{"page_1_waits_for_a_special", 5, 1, 30, 0, true, "Complete Page Title 0", "Special Mission"},
        LockCase{"seven_pages_two_specials_page_1", 7, 1, 0, 2, false, "Complete Page Title 0",
                 "Special Mission"},
        LockCase{"seven_pages_two_specials_page_2", 7, 2, 0, 2, false, "Complete Page Title 1",
                 "Special Mission"},
        LockCase{"seven_pages_two_specials_page_3", 7, 3, 0, 2, false, "Complete Page Title 2",
                 "Special Mission"},
        LockCase{"seven_pages_two_specials_page_4", 7, 4, 0, 2, true, "Complete Page Title 2",
                 "Special Mission"},
        LockCase{"seven_pages_three_specials_page_4", 7, 4, 0, 3, false, "Complete Page Title 2",
                 "Special Mission"},
        LockCase{"seven_pages_star_page_is_5", 7, 5, 24, 6, true, "Earn 25 Star", "Need More Stars"}),
    ByName{});

// --- Buttons and the confirm screen -------------------------------------------------------------

struct LabelCase {
    std::string name;
    int id;
    // For the free flight, star1 holds the flight time as negative seconds instead of a star.
    int star1, star2, star3;  // saved
    std::string reward;
};
class ButtonLabels : public MissionsMenuTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ButtonLabels, ShowTheNextRewardOrTheFlightTime) {
    const LabelCase& c = GetParam();
    const auto i = static_cast<std::size_t>(c.id);
    GameData::star1[i] = c.star1;
    GameData::star2[i] = c.star2;
    GameData::star3[i] = c.star3;
    open(pagesFile({{c.id}, {}, {}}));
    MissionSelectButton* b = buttonOf(c.id);
    ASSERT_TRUE(b);
    EXPECT_EQ(text(b->titleText), "Mission " + std::to_string(c.id));
    EXPECT_EQ(text(b->rewardText), c.reward);
    EXPECT_EQ(shown(b->star1), c.star1 == 1);
    EXPECT_EQ(shown(b->star2), c.star2 == 1);
    EXPECT_EQ(shown(b->star3), c.star3 == 1);
    EXPECT_EQ(b->levelPreview->spriteId, 300 + c.id % 4);
    ASSERT_TRUE(b->specialBadge) << "the content's button carries the special badge";
    EXPECT_EQ(shown(b->specialBadge), c.id == 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonLabels,
    ::testing::Values(LabelCase{"first_time", 1, 0, 0, 0, "+300"},
                      LabelCase{"special_first_time", 3, 0, 0, 0, "+300"},
                      LabelCase{"replayed_with_default_rewards", 1, 1, 0, 1, "+210"},
                      LabelCase{"free_flight_62_05", 8, -3725, 0, 0, "Total Flight Time: 62:05"},
                      LabelCase{"free_flight_01_15", 8, -75, 0, 0, "Total Flight Time: 01:15"},
                      LabelCase{"free_flight_never_flown", 8, 0, 0, 0, "Total Flight Time: 00:00"},
                      LabelCase{"free_flight_hours_unlimited", 8, -360000, 0, 0,
                                "Total Flight Time: 6000:00"}),
    ByName{});

TEST_F(MissionsMenuTest, AReplayedMissionConfirmsWithItsFullRewardsAndTicks) {
    GameData::star1[2] = 1;
    GameData::star3[2] = 1;
    open(pagesFile({{1, 2}, {}, {}}));
    tap(buttonOf(2)->gameObject());
    EXPECT_EQ(Main::instance->activeMission.get(), missions.find(2));
    EXPECT_FALSE(shown(menu->missionSelect));
    ASSERT_TRUE(shown(menu->confirmScreen));
    EXPECT_EQ(text(menu->missionTitle), "Mission 2");
    EXPECT_EQ(text(menu->missionDesc), "Do thing 2");
    // The confirm screen lists the full reward of each star, even for those already earned; the
    // button's own label, checked below, shows the lower sum for a replay.
    for (auto* t : {&menu->missionRewardStar1, &menu->missionRewardStar2, &menu->missionRewardStar3})
        EXPECT_EQ(text(*t), "+100");
    EXPECT_TRUE(shown(menu->tickStar1));
    EXPECT_FALSE(shown(menu->tickStar2));
    EXPECT_TRUE(shown(menu->tickStar3));
    EXPECT_EQ(menu->previewSprite->spriteId, 302);
    EXPECT_EQ(text(buttonOf(2)->rewardText), "+210");

    // Its back button, and the back key, return to the page view; page keys do nothing there.
    input->turnPage(1);
    // The page key is handled in this frame, before the back key is pressed, so the unchanged page
    // shows that the key was ignored and not merely late.
    stepFrame();
    EXPECT_EQ(menu->page, 0);
    input->pressBack();
    stepFrame();
    EXPECT_TRUE(shown(menu->missionSelect));
    EXPECT_FALSE(shown(menu->confirmScreen));
    EXPECT_TRUE(menu->gameObject().activeSelf()) << "the back key only closed the confirm screen";
    tap(buttonOf(1)->gameObject());
    tap(menu->confirmScreen->transform().Find("Panel/CloseConfirm")->gameObject());
    EXPECT_TRUE(shown(menu->missionSelect));
}

TEST_F(MissionsMenuTest, FreeFlightAndStuntModeSkipTheConfirmScreen) {
    // Holds the video's reward until the test pays it.
    struct Videos : PlatformServices {
        std::string asked;
        std::function<void()> earn;
        void showRewardedVideo(const std::string& placement, std::function<void()> earned) override {
            asked = placement;
            earn = std::move(earned);
        }
    };
    auto owned = std::make_unique<Videos>();
    // Ownership moves to PlatformServices on the next line. This reference reaches the double
    // until set(nullptr) replaces it at the end of the test.
    Videos& videos = *owned;
    PlatformServices::set(std::move(owned));
    open(pagesFile({{8, 9}, {}, {}}));
    tap(buttonOf(8)->gameObject());
    EXPECT_EQ(Main::instance->activeMission.get(), missions.find(8));
    EXPECT_FALSE(shown(menu->confirmScreen));

    // Cleared so that the checks below can only see what the stunt mode's button does, not the
    // free flight chosen before.
    Main::instance->activeMission = nullptr;
    tap(buttonOf(9)->gameObject());
    EXPECT_EQ(videos.asked, "StuntMode");
    EXPECT_FALSE(Main::instance->activeMission) << "not before the video's reward";
    ASSERT_TRUE(videos.earn);
    videos.earn();
    EXPECT_EQ(Main::instance->activeMission.get(), missions.find(9));
    EXPECT_FALSE(shown(menu->confirmScreen));
    PlatformServices::set(nullptr);
}

TEST_F(MissionsMenuTest, AStarGatedButtonShowsTheStarsNeededAndTakesNoPressUntilThen) {
    // Four stars in all, one short of the five that mission 3 is given below.
    for (int i = 0; i < 4; ++i) GameData::star1[static_cast<std::size_t>(i)] = 1;
    open(pagesFile({{0, 3}, {}, {}}, 3, 5));
    MissionSelectButton* b = buttonOf(3);
    EXPECT_TRUE(shown(b->star1)) << "the lock picture";
    EXPECT_EQ(text(b->starNeededText), "5");
    EXPECT_EQ(text(b->titleText), "Mission 3");
    tap(b->gameObject());
    EXPECT_FALSE(Main::instance->activeMission);
    EXPECT_FALSE(shown(menu->confirmScreen));

    GameData::star2[0] = 1;  // the fifth star
    // The saved stars are counted again on init(). The screen is not rebuilt, so `b` still points
    // to the same button.
    menu->init();
    stepFrame();
    EXPECT_FALSE(shown(b->star1));
    tap(b->gameObject());
    EXPECT_EQ(Main::instance->activeMission.get(), missions.find(3));
    EXPECT_TRUE(shown(menu->confirmScreen));
}

TEST_F(MissionsMenuTest, TheRadarTutorialGuideShowsUntilTheTutorialIsDone) {
    GameData::tutorial2Completed = false;
    open(pagesFile({{0}, {}, {}}));
    EXPECT_TRUE(shown(menu->tutorial2Guide));
    GameData::tutorial2Completed = true;
    // No frame is stepped here: init() itself has to hide the guide.
    menu->init();
    EXPECT_FALSE(shown(menu->tutorial2Guide));
}

// --- Turning pages ------------------------------------------------------------------------------

TEST_F(MissionsMenuTest, SwipesArrowsAndPageKeysTurnPagesAndTheRowSlides) {
    GameData::special[0] = GameData::special[1] = true;
    open(pagesFile({{0}, {1}, {2}, {}, {}}));
    swipe(-300.0f);
    EXPECT_EQ(menu->page, 1) << "a swipe to the left shows the next page";
    settle();
    // The expected step between pages is twice the anchor's distance from the centre, read from
    // the layout so that the test holds no fixed width. Page 1 puts the row one step to the left.
    const float spacing = 2.0f * std::abs(menu->anchor->localPosition.x);
    EXPECT_NEAR(menu->pageTransform->localPosition.x, -spacing, 1.0f);
    EXPECT_NEAR(menu->pointer->localPosition.x, menu->anchorPointer->localPosition.x + 0.25f, 1e-3f);
    swipe(300.0f);
    EXPECT_EQ(menu->page, 0);
    swipe(300.0f);
    EXPECT_EQ(menu->page, 0) << "no page before the first";

    // This tap comes straight after a swipe and still turns the page. The pause after a swipe
    // holds back the mission buttons, not the arrows.
    tap(*menu->nextButton);
    EXPECT_EQ(menu->page, 1);
    input->turnPage(1);
    stepFrame();
    EXPECT_EQ(menu->page, 2);
    input->turnPage(-1);
    stepFrame();
    EXPECT_EQ(menu->page, 1);
    tap(*menu->prevButton);
    EXPECT_EQ(menu->page, 0);
    // Six turns from page 0 are two more than the four that lead to the last page, so the extra
    // ones must change nothing.
    for (int i = 0; i < 6; ++i) {
        input->turnPage(1);
        stepFrame();
    }
    EXPECT_EQ(menu->page, 4) << "no page after the last";
    EXPECT_FALSE(shown(menu->nextButton));
}

TEST_F(MissionsMenuTest, ATapRightAfterASwipeSelectsNothing) {
    // One special opens page 1, so only the recent swipe can be what stops the first tap.
    GameData::special[0] = true;
    open(pagesFile({{0}, {1}, {}, {}}));
    swipe(-300.0f);
    ASSERT_EQ(menu->page, 1);
    tap(buttonOf(1)->gameObject());
    EXPECT_FALSE(Main::instance->activeMission) << "within a second of the swipe";
    EXPECT_FALSE(shown(menu->confirmScreen));
    runFrames(50);  // the second has passed
    tap(buttonOf(1)->gameObject());
    EXPECT_EQ(Main::instance->activeMission.get(), missions.find(1));
    EXPECT_TRUE(shown(menu->confirmScreen));
}

TEST_F(MissionsMenuTest, ASwipeThatStartsAndEndsOnAButtonDoesNotSelectIt) {
    open(pagesFile({{0}, {}, {}}));
    // Taken before the swipe, since the button moves away with its page.
    const Vec2 at = screenOf(buttonOf(0)->gameObject());
    // The finger goes from 50 pixels right of the button's centre to 50 left of it. Those 100
    // pixels are enough to turn the page.
    swipe(-100.0f, at + Vec2(50.0f, 0.0f));  // stays on the button, which is wider than the travel
    EXPECT_EQ(menu->page, 1) << "a locked page is still shown, under its lock";
    EXPECT_FALSE(Main::instance->activeMission);
}

// --- Content ------------------------------------------------------------------------------------

TEST_F(MissionsMenuTest, TheContentsPagesPlaceEveryIslandMissionOnce) {
    // The real missions file refers to the island's landing areas, so they are all made before it
    // is loaded.
    GameObject* island = make("Island");
    for (const char* id : {"intl", "harbour", "tabletop", "needle", "green", "palm", "north", "east", "south",
                           "west", "fareast", "lagoon"})
        make(id, island)->AddComponent<LandingArea>()->areaID = id;
    const auto all =
        content::MissionContent::load(contentDir() / "missions.json", *island->AddComponent<GameHandler>());
    MissionsMenu& m = content::MissionMenuBuilder::build(contentDir(), all);
    EXPECT_GE(m.pages.size(), 5u);
    EXPECT_EQ(m.pageTitle.size(), m.pages.size());
    // A set shows that a mission is placed, not how often; that a repeated id is refused is
    // checked in the test of page faults below.
    std::set<int> placed;
    for (auto& b : m.buttons) placed.insert(b->mission->missionID);
    for (MissionObject* mission : all.missions)
        EXPECT_TRUE(placed.count(mission->missionID)) << "mission " << mission->missionID << " is on no page";
    EXPECT_FALSE(m.gameObject().activeSelf()) << "hidden until the main controller opens it";
}

TEST_F(MissionsMenuTest, PageFaultsNameTheFileThePageAndTheField) {
    struct Fault {
        json pages;
        // A part of the expected message, looked for anywhere in the error's text.
        std::string says;
    };
    json extra = pagesFile({{0}, {}, {}});
    // Mission 0 is already on page 0, and the error must point to the second place, on page 1.
    extra["pages"][1]["missions"] = {{{"id", 0}}};
    // All seven ids exist in the missions file, so the number of slots is the only thing wrong.
    json tooMany = pagesFile({{0, 1, 2, 3, 4, 5, 6}, {}, {}});
    json badKey = pagesFile({{0}, {}, {}});
    // A key that a mission entry does not know; the requirement is spelt "starNeeded".
    badKey["pages"][0]["missions"][0]["stars"] = 3;
    const std::vector<Fault> faults = {
        {pagesFile({{0, 42}, {}, {}}),
         "pages[0] \"Page Title 0\": missions[1]: \"id\": no mission 42 in the missions file"},
        {extra, "pages[1] \"Page Title 1\": missions[0]: \"id\": mission 0 is already on a page"},
        {tooMany, "pages[0]: \"missions\": 7 missions, but a page has 6 slots"},
        {pagesFile({{0}, {}}), "\"pages\": expected a list of at least three pages"},
        {badKey, "missions[0]"},
    };
    for (const Fault& f : faults) {
        const auto file = dir.write("pages.json", f.pages.dump());
        // Each fault gets a fresh screen, so buttons placed before an earlier error cannot affect
        // the next case.
        GameObject* screen =
            content::ScreenBuilder::buildFile(contentDir() / content::MissionMenuBuilder::kLayoutFile)
                .front();
        try {
            content::MissionMenuBuilder::addPages(*screen->GetComponent<MissionsMenu>(), file, missions);
            // Reached only when addPages() accepts the faulty file. ContentError is the one type
            // caught, so another exception also fails the test.
            ADD_FAILURE() << "no fault for " << f.says;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(f.says), std::string::npos) << e.what();
        }
        // Removed at once, not at the end of a frame, because no frame is stepped between the
        // cases.
        engine().destroyImmediate(screen);
    }
}

// The shipped content's hints agree with where the special missions are. A locked page p (neither
// the star page nor the last) names page p - 1 (page 2 for page 4) as the one whose special mission
// to complete, and an aircraft won by special missions names page `unlockPage`: each named page holds
// a special mission, and completing every special up to it is enough. Each page also opens with the
// specials of the pages before it, so that every page can be reached.
TEST(ShippedMenus, EveryUnlockHintNamesAPageWithASpecialMission) {
    const json pages = testing::readContent(content::MissionMenuBuilder::kPagesFile)["pages"];
    std::set<int> specials;
    const json missions = testing::readContent("missions.json");
    for (const json& m : missions["missions"])
        if (m["components"][0].value("isSpecial", false)) specials.insert(m["components"][0]["missionID"].get<int>());
    const int count = static_cast<int>(pages.size());
    std::vector<int> onPage(pages.size(), 0);  // special missions on each page
    for (int p = 0; p < count; ++p)
        for (const json& e : pages[static_cast<std::size_t>(p)].value("missions", json::array()))
            onPage[static_cast<std::size_t>(p)] += static_cast<int>(specials.count(e["id"].get<int>()));
    auto upTo = [&](int page) {  // specials on pages 0..page
        int n = 0;
        for (int p = 0; p <= page; ++p) n += onPage[static_cast<std::size_t>(p)];
        return n;
    };
    for (int p = 1; p < count - 2; ++p) {
        const int named = p == 4 ? 2 : p - 1;
        const std::string name = pages[static_cast<std::size_t>(named)]["title"];
        EXPECT_GE(onPage[static_cast<std::size_t>(named)], 1) << "page " << p << " names " << name;
        const int needed = p >= 3 ? p - 1 : p;  // the page's rule counts one more from page 3 on
        EXPECT_GE(upTo(p - 1), needed) << "page " << p << " cannot be opened by the pages before it";
        EXPECT_GE(upTo(named), needed) << "completing " << name << "'s special does not open page " << p;
    }
    const json aircraft = testing::readContent("aircraft.json");
    for (const json& a : aircraft["aircraft"]) {
        if (a["shop"]["unlockMethod"] != "Unlock") continue;
        const int page = a["shop"]["unlockPage"];
        ASSERT_LT(page, count) << a["itemID"];
        const std::string name = pages[static_cast<std::size_t>(page)]["title"];
        EXPECT_GE(onPage[static_cast<std::size_t>(page)], 1) << a["name"] << " names " << name;
        EXPECT_GE(upTo(page), page) << a["name"] << ": completing " << name << "'s special is not enough";
    }
}

}  // namespace
}  // namespace aero::test
