// The hangar against the real catalogue and the real hangar screen layout: the mission's aircraft
// set and the kept selection, the display model and its reflection, the orbit camera and the drag
// that does not tap, the photo bomber, ownership and its unlock kinds, the coin purchase, the row
// of buttons (centred, scrolled with momentum, stopped at its ends), the seat count and the bars,
// and what the start button hands to the flight.

#include <gtest/gtest.h>

#include <memory>

#include "combat/Weapon.h"
#include "content/AircraftCatalogue.h"
#include "content/CombatContent.h"
#include "content/HangarBuild.h"
#include "core/GameData.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarHandler.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/ContentReader.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteCollection.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using Set = HangarHandler::AircraftSet;
using WSet = HangarHandler::WeaponSet;

// Each test starts in the main menu's state: the real catalogue and hangar layout are built,
// `hangar->init()` has run and no mission is set. A test then goes on through
// `openHangar(mission(...))`. The preferences live in memory and are closed in `TearDown`, so a
// purchase in one test cannot make an aircraft owned in the next.
class Hangar : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PreferenceStore::openInMemory();
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        // Scripted presses and drags only reach the hangar when this hook polls them, so a test
        // has to step a frame after each change of input before it checks the result.
        Engine::get().inputHook = [] { Input::poll(); };
        catalogue = content::AircraftCatalogue::load(contentDir() / "aircraft.json");
        main = make("Main")->AddComponent<Main>();
        GameObject* game = make("Game");
        game->SetActive(false);  // the flight only receives the choice here
        flight = game->AddComponent<GameHandler>();
        main->gameHandler = flight;
        // The combat content is empty, so a test that needs weapons fills the handler's weapon
        // lists itself with `weaponEntry` before it opens the hangar.
        const content::HangarContent h = content::buildHangar(catalogue, content::CombatContent{}, contentDir() / "hangar.json");
        hangar = h.handler;
        ui = h.screen;
        main->hangarHandler = hangar;
        // The main menu shows the backdrop first, with the first catalogue aircraft.
        hangar->init();
    }
    // The hook and the input source outlive a single test, so they are reset before the base
    // fixture takes the engine down; otherwise the next test could poll this one's script.
    void TearDown() override {
        Engine::get().inputHook = nullptr;
        Input::setSource(nullptr);
        PreferenceStore::close();
        EngineFixture::TearDown();
    }

    // Makes a new object on each call, so two calls with the same set stand for two missions of
    // one kind. By default the mission has no weapons and recommends no aircraft.
    MissionObject* mission(Set set, WSet weapons = WSet::None, const std::string& recommended = "") {
        GameObject* g = make("Mission" + std::to_string(missions++));
        g->SetActive(false);
        auto* m = g->AddComponent<MissionObject>();
        m->ValidAircrafts = set;
        m->ValidWeapons = weapons;
        m->recommended = recommended;
        return m;
    }
    // As the main controller opens the hangar for a chosen mission.
    void openHangar(MissionObject* m) {
        // The screen is switched off first so that a second opening in the same test goes through
        // the same change from inactive to active as the first. `activeMission` has to be set
        // before `initPlaneChooser`, which takes no argument and finds the mission's sets there.
        ui->gameObject().SetActive(false);
        main->activeMission = m;
        hangar->initPlaneChooser();
        ui->gameObject().SetActive(true);
        ui->showHanggarUI();
        stepFrame();
    }
    // Finds the catalogue's own entry, not the copy on display that `activeAircraft` holds. The
    // flight is handed the entry's aircraft, so tests compare against this one. An unknown id
    // gives null, which the callers do not check.
    ShopItemAircraft* entry(const std::string& id) const {
        for (const auto& a : hangar->aircraftsAll)
            if (a->itemID == id) return a.get();
        return nullptr;
    }
    // Searches only the buttons of the set now on offer, so an aircraft outside the mission's set
    // gives null. Look a button up again after each `openHangar`, since the row depends on the
    // mission.
    AircraftSelectButton* button(const std::string& id) const {
        for (const auto& b : hangar->aircraftButtons)
            if (b && b->shopItem && b->shopItem->itemID == id) return b.get();
        return nullptr;
    }
    std::string shown() const { return hangar->activeAircraft ? hangar->activeAircraft->itemID : "none"; }
    // Counts an object as off when its reference is empty or when a parent is inactive, not only
    // when it is switched off itself. A false result therefore does not show that the object
    // exists.
    static bool on(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    static bool on(const Ref<Sprite>& s) { return s && s->gameObject().activeInHierarchy(); }
    // Gives pixels on the 1280 wide screen, the unit the scripted input takes. The result is
    // dereferenced unchecked, so the component must have a place on the UI screen.
    Vec2 screenOf(const Component& c) const { return *uiScreenPosition(c.gameObject()); }
    // The marker's and the buttons' x are both local values and are compared directly, which only
    // works while the two share one coordinate frame.
    float markerX() const { return ui->selected->localPosition.x; }
    float buttonX(const std::string& id) const { return button(id)->transform().localPosition.x; }

    // A weapon catalogue entry over a weapon template.
    ShopItemWeapon* weaponEntry(const std::string& id, bool owned) {
        // `owned` goes straight into `unlocked` and nothing is written to the store. The caller
        // still has to put the returned item into one of the hangar's weapon lists before it is
        // offered.
        GameObject* w = makeTemplate(id + "Weapon");
        auto* weapon = w->AddComponent<Weapon>();
        GameObject* e = make(id, &hangar->gameObject());
        e->SetActive(false);
        auto* item = e->AddComponent<ShopItemWeapon>();
        item->itemID = id;
        item->unlocked = owned;
        item->weapon = weapon;
        return item;
    }

    // Shared with `Input`, so a test can go on feeding presses and drags to the source that
    // `SetUp` installed.
    std::shared_ptr<ScriptedInput> input;
    content::AircraftCatalogue catalogue;
    Main* main = nullptr;
    GameHandler* flight = nullptr;
    HangarHandler* hangar = nullptr;
    HangarUI* ui = nullptr;
    int missions = 0;
};

// --- The mission's set and the kept selection.

TEST_F(Hangar, ARacingMissionAfterAPassengerAircraftTakesTheFirstRacer) {
    openHangar(mission(Set::PassengerSmall));
    button("plane4")->selected();  // the Island Hopper carries passengers but does not race
    ASSERT_EQ(shown(), "plane4");
    EXPECT_FLOAT_EQ(markerX(), buttonX("plane4"));

    openHangar(mission(Set::Racing));
    EXPECT_EQ(shown(), hangar->racingAircrafts.front()->itemID);
    // The kept selection is the catalogue entry itself, so the pointers are compared; `shown()`
    // only compares the id of the aircraft on display.
    EXPECT_EQ(hangar->selectedAircraft.get(), hangar->racingAircrafts.front().get());
    EXPECT_FLOAT_EQ(markerX(), hangar->firstPos.x);
    EXPECT_FLOAT_EQ(markerX(), buttonX(shown()));
}

TEST_F(Hangar, TheSameKindOfMissionKeepsTheAircraftAndTheWeapon) {
    // Two weapons are needed here: by choosing the second, the test can tell a kept choice from a
    // fallback to the first in the list.
    hangar->weaponBomb = {weaponEntry("bomb", true), weaponEntry("napalm", true)};
    openHangar(mission(Set::Cargo, WSet::Bomb));
    button("plane7")->selected();
    hangar->refreshWeapon(hangar->weaponBomb[1].get());
    // Back to the main menu and into the same kind of mission.
    hangar->init();
    // This is a different mission object with the same sets, so the choice is kept by the kind of
    // mission and not by the mission itself.
    openHangar(mission(Set::Cargo, WSet::Bomb));
    EXPECT_EQ(shown(), "plane7");
    EXPECT_FLOAT_EQ(markerX(), buttonX("plane7"));
    ASSERT_TRUE(hangar->activeWeapon);
    EXPECT_EQ(hangar->activeWeapon->itemID, "napalm");
    // A mission without weapons shows none.
    openHangar(mission(Set::Cargo, WSet::None));
    EXPECT_FALSE(hangar->activeWeapon);
    EXPECT_FALSE(hangar->selectedWeapon);
}

TEST_F(Hangar, ACustomListOffersTheMissionsOwnAircraft) {
    MissionObject* m = mission(Set::Custom);
    // The ids are deliberately out of numerical order: the row must follow the mission's list, and
    // its first entry, plane9, is the one shown.
    m->customAircrafts = {entry("plane9"), entry("plane2")};
    openHangar(m);
    ASSERT_EQ(hangar->aircraftButtons.size(), 2u);
    EXPECT_EQ(hangar->aircraftButtons[0]->shopItem->itemID, "plane9");
    EXPECT_EQ(shown(), "plane9");
}

// --- The display model.

TEST_F(Hangar, TheShownAircraftRestsOnTheFloorAboveItsReflection) {
    openHangar(mission(Set::All));
    for (const char* id : {"plane1", "plane5", "plane3"}) {
        button(id)->selected();
        runFrames(3);
        ShopItemAircraft* copy = hangar->activeAircraft.get();
        ASSERT_TRUE(copy && copy->display && copy->shadow) << id;
        const Aircraft& d = *copy->display;
        const float floorY = copy->anchor->position().y;
        EXPECT_NEAR(d.landingGear->position().y, floorY, 1e-3f) << id;
        EXPECT_FALSE(d.isActiveAndEnabled()) << id;  // nobody flies it
        EXPECT_TRUE(d.hangarMode) << id;
        const Vec3 model = d.subModel->position(), mirror = copy->shadow->position();
        // The mirror lies as far below the floor as the model stands above it. With the floor at 0
        // and the model at 1.2, the mirror has to be at -1.2.
        EXPECT_NEAR(mirror.y - floorY, -(model.y - floorY), 1e-3f) << id;
        EXPECT_NEAR(mirror.x, model.x, 1e-3f) << id;
        EXPECT_LT(copy->shadow->lossyScale().y, 0.0f) << id;
        // The `true` includes inactive children, so a collider that is merely switched off in the
        // reflection fails the test too.
        EXPECT_TRUE(copy->shadow->gameObject().GetComponentsInChildren<Collider>(true).empty()) << id;
    }
    // One display at a time.
    EXPECT_EQ(hangar->hangar->gameObject().GetComponentsInChildren<ShopItemAircraft>().size(), 1u);
}

// --- The camera and the photo bomber.

TEST_F(Hangar, ADragThatTurnsTheCameraDoesNotAlsoChooseAnAircraft) {
    openHangar(mission(Set::All));
    // The position is taken once and used for both taps. It stays valid after the drag because the
    // buttons sit on the screen and do not turn with the camera.
    const Vec2 overButton = screenOf(*button("plane6"));
    input->press({640.0f, 500.0f}, 1);
    stepFrame();
    input->drag({700.0f, 500.0f}, 1);  // a yaw step of 60 px x 20 x 0.02 s = 24 degrees
    stepFrame();
    EXPECT_FALSE(hangar->canChangePlane);
    // A second finger taps while the first still holds the drag. The tap has to be ignored until
    // `release(1)`; the same tap afterwards chooses plane6.
    input->tap(overButton, 2);
    runFrames(2);
    EXPECT_EQ(shown(), "plane1");

    input->release(1);
    runFrames(2);
    EXPECT_TRUE(hangar->canChangePlane);
    input->tap(overButton, 2);
    runFrames(2);
    EXPECT_EQ(shown(), "plane6");
}

TEST_F(Hangar, TheIdleCameraTurnsSlowlyAndSettlesItsPitch) {
    openHangar(mission(Set::All));
    hangar->vert = -40.0f;
    const float yaw0 = hangar->cameraPos->eulerAngles().y;
    runFrames(50);  // one second
    EXPECT_NEAR(hangar->vert, -39.0f, 0.05f);
    // At 0.02 s a frame, 50 frames turn the yaw by 50 x 0.02 = 1 degree. `deltaAngle` keeps the
    // comparison right if the yaw passes 360 on the way.
    EXPECT_NEAR(math::deltaAngle(yaw0, hangar->cameraPos->eulerAngles().y), 50 * kFrame, 0.1f);
    // Never below the floor's edge, never past the aircraft's lowest pitch.
    hangar->vertSpeed = 500.0f;
    stepFrame();
    EXPECT_FLOAT_EQ(hangar->vert, -5.0f);
    hangar->vertSpeed = -500.0f;
    stepFrame();
    EXPECT_FLOAT_EQ(hangar->vert, hangar->cameraClamp);
}

TEST_F(Hangar, ThePhotoBomberShowsForOneAndAHalfSecondsAndSlidesBack) {
    openHangar(mission(Set::All));
    Transform& figure = *hangar->photoBomber;
    EXPECT_NEAR(glm::distance(figure.localPosition, hangar->photoBomberHide), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hangar->photoBomberShow, hangar->photoBomberHide), 3.0f, 1e-4f);
    // Setting the timer is all it takes to bring the figure out. It counts down to zero or below:
    // after 70 + 10 frames, 1.6 s have passed. The figure eases towards its places, so they are
    // checked with a tolerance.
    hangar->photoBomberTimer = 1.5f;
    runFrames(70);  // 1.4 s
    EXPECT_LT(glm::distance(figure.localPosition, hangar->photoBomberShow), 0.01f);
    runFrames(10);  // past 1.5 s, then sliding back
    EXPECT_LE(hangar->photoBomberTimer, 0.0f);
    runFrames(50);
    EXPECT_LT(glm::distance(figure.localPosition, hangar->photoBomberHide), 0.01f);
}

// --- Ownership and the screen's offer.

TEST_F(Hangar, AnUnlockAircraftNeedsItsSpecialMissionsAndStoresNothing) {
    openHangar(mission(Set::PassengerLarge));
    ASSERT_EQ(shown(), "plane5");
    // The page is an index from zero, so 2 picks the third title in `pageTitle` below.
    ASSERT_EQ(entry("plane5")->unlockPage, 2);
    // The page is named as the mission menu titles it.
    GameObject* menu = make("MissionMenu");
    menu->SetActive(false);
    menu->AddComponent<MissionsMenu>()->pageTitle = {"First", "Second", "Third Page"};
    main->missionMenu = menu;
    GameData::special[7] = true;
    GameData::save();  // every refresh reads the progress back
    ui->updateScreen();
    EXPECT_TRUE(on(ui->unlockPageButton));
    EXPECT_FALSE(on(ui->startButton));
    EXPECT_EQ(ui->unlockPageText->text, "Third Page");
    // A locked aircraft must be refused by `selectPlane` itself, not just by the hidden start
    // button, so it is called directly here.
    hangar->selectPlane();
    EXPECT_FALSE(flight->selectedAircraft);

    // With only `special[7]` set the aircraft stayed locked; this second mission completes what it
    // needs.
    GameData::special[9] = true;
    GameData::save();
    ui->updateScreen();
    EXPECT_TRUE(on(ui->startButton));
    EXPECT_FALSE(on(ui->unlockPageButton));
    EXPECT_FALSE(on(button("plane5")->ownedTag));  // earned, not owned: nothing is stored
    EXPECT_FALSE(PreferenceStore::instance().hasKey("plane5"));
    hangar->selectPlane();
    EXPECT_EQ(flight->selectedAircraft.get(), entry("plane5")->aircraft->GetComponent<AirplaneControl>());
}

TEST_F(Hangar, EachUnlockKindShowsItsWay) {
    openHangar(mission(Set::All));
    struct Case {
        const char* id;
        bool start, purchase, page, lottery;
    };
    // Each row expects exactly one of the four buttons, so a leftover button from the aircraft
    // chosen before it also fails.
    for (const Case& c :
         {Case{"plane1", true, false, false, false}, Case{"plane3", false, true, false, false},
          Case{"plane8", false, false, true, false}, Case{"plane12", false, false, false, true}}) {
        button(c.id)->selected();
        EXPECT_EQ(on(ui->startButton), c.start) << c.id;
        EXPECT_EQ(on(ui->purchaseNormalButton), c.purchase) << c.id;
        EXPECT_EQ(on(ui->unlockPageButton), c.page) << c.id;
        EXPECT_EQ(on(ui->lotteryButton), c.lottery) << c.id;
    }
    stepFrame();
    EXPECT_TRUE(on(button("plane1")->ownedTag));  // always available
    EXPECT_FALSE(on(button("plane3")->ownedTag));
}

TEST_F(Hangar, BuyingAtExactlyTheBalanceLeavesNothingAndOwnsTheAircraft) {
    openHangar(mission(Set::Water));
    ASSERT_EQ(shown(), "plane3");
    // The balance equals the price, the edge where a strict "more than" comparison would refuse
    // the purchase. It is set in memory only, so the stored 0 checked below must come from the
    // purchase itself.
    GameData::currency = entry("plane3")->normalPrice;
    ui->purchaseNormal();
    EXPECT_EQ(GameData::currency, 0);
    EXPECT_TRUE(on(ui->startButton));
    EXPECT_FALSE(on(ui->purchaseNormalButton));
    EXPECT_EQ(PreferenceStore::instance().getInt("plane3"), 1);
    EXPECT_EQ(PreferenceStore::instance().getInt("currency"), 0);
    // The refresh a frame later reads the purchase back from the store.
    runFrames(2);
    EXPECT_TRUE(entry("plane3")->unlocked);
    EXPECT_TRUE(on(button("plane3")->ownedTag));
    EXPECT_TRUE(on(ui->startButton));
    hangar->selectPlane();
    EXPECT_EQ(flight->selectedAircraft.get(), entry("plane3")->aircraft->GetComponent<AirplaneControl>());
}

TEST_F(Hangar, TooFewCoinsOpenTheCoinPanelAndBuyNothing) {
    openHangar(mission(Set::Water));
    // One coin short is the other side of that edge: neither the balance nor the store may change.
    GameData::currency = entry("plane3")->normalPrice - 1;
    ui->purchaseNormal();
    EXPECT_EQ(GameData::currency, entry("plane3")->normalPrice - 1);
    EXPECT_FALSE(PreferenceStore::instance().hasKey("plane3"));
    EXPECT_FALSE(on(ui->hangarObject));
    EXPECT_TRUE(on(ui->coinTab));
    // Closing goes back in two steps, from the coin panel to the info panel and from there to the
    // hangar, where the aircraft is still not owned.
    ui->closeCoinTab();
    EXPECT_TRUE(on(ui->infoTab));
    EXPECT_FALSE(on(ui->coinTab));
    ui->closeInfo();
    EXPECT_TRUE(on(ui->hangarObject));
    EXPECT_FALSE(on(ui->infoTab));
    EXPECT_FALSE(on(ui->startButton));
}

// --- The start button.

TEST_F(Hangar, OnlyOwnedAircraftAndWeaponsStartAFlight) {
    hangar->weaponDogFight = {weaponEntry("gun", false)};
    openHangar(mission(Set::Dogfight, WSet::DogFight));
    ASSERT_EQ(shown(), "plane10");  // for sale
    hangar->selectPlane();
    EXPECT_FALSE(flight->selectedAircraft);
    // Ownership is written to the store behind the hangar's back; choosing the aircraft again is
    // what reads it and unlocks the copy on display.
    PreferenceStore::instance().setInt("plane10", 1);
    button("plane10")->selected();
    ASSERT_TRUE(hangar->activeAircraft->unlocked);
    hangar->selectPlane();
    // The aircraft is chosen; the weapon is not, so it ends there.
    EXPECT_EQ(flight->selectedAircraft.get(), entry("plane10")->aircraft->GetComponent<AirplaneControl>());
    EXPECT_FALSE(flight->selectedAircraftWeapon);
    hangar->activeWeapon->unlocked = true;
    hangar->selectPlane();
    EXPECT_EQ(flight->selectedAircraftWeapon.get(), hangar->weaponDogFight[0]->weapon.get());
    // A mission without weapons flies with none, whatever the last one carried.
    openHangar(mission(Set::Dogfight, WSet::Bomb));
    // The weapon is already gone before `selectPlane` runs, so opening the hangar clears it. The
    // bomb list is empty in this test, which leaves nothing to take its place.
    EXPECT_FALSE(flight->selectedAircraftWeapon);
    hangar->selectPlane();
    EXPECT_FALSE(flight->selectedAircraftWeapon);

    hangar->hangarResumeAble();
    EXPECT_TRUE(flight->resume);
}

// --- The row of buttons.

TEST_F(Hangar, ASetOfThreeIsCentredAndDoesNotScroll) {
    openHangar(mission(Set::Racing, WSet::None, "plane6"));
    ASSERT_EQ(hangar->aircraftButtons.size(), 3u);
    EXPECT_FALSE(ui->canScroll);
    // With three buttons the middle one, index 1, must sit at half the screen width, 1280 / 2 =
    // 640.
    EXPECT_NEAR(screenOf(*button(hangar->aircraftButtons[1]->shopItem->itemID)).x, 640.0f, 0.5f);
    EXPECT_TRUE(on(button("plane6")->recommendedTag));
    EXPECT_FALSE(on(button("plane1")->recommendedTag));
    const float x = ui->aircraftButtonHolder->localPosition.x;
    input->press(screenOf(*button("plane1")), 1);
    stepFrame();
    input->drag(screenOf(*button("plane1")) + Vec2(-300.0f, 0.0f), 1);
    runFrames(3);
    EXPECT_FLOAT_EQ(ui->aircraftButtonHolder->localPosition.x, x);
}

TEST_F(Hangar, AFastSwipeCoastsAFewFramesAndStopsAtTheEnds) {
    openHangar(mission(Set::All));
    ASSERT_TRUE(ui->canScroll);
    Transform& row = *ui->aircraftButtonHolder;
    // The swipe starts on plane2's button on purpose: the last check, that plane1 is still shown,
    // would fail if the release counted as a tap.
    const Vec2 start = screenOf(*button("plane2"));
    input->press(start, 1);
    stepFrame();
    input->drag(start + Vec2(-150.0f, 0.0f), 1);
    stepFrame();
    // The first value is taken after the drag's own frame. The finger then stays still, so any
    // further movement in the next four frames comes from momentum.
    std::vector<float> xs{row.localPosition.x};
    for (int i = 0; i < 4; ++i) {
        stepFrame();
        xs.push_back(row.localPosition.x);
    }
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_LT(xs[i], xs[i - 1]) << "coasting, frame " << i;
    EXPECT_LT(xs[1] - xs[0], 0.0f);
    // The steps are negative because the row moves left, so the greater one is the shorter: a step
    // of -3 is greater than one of -10.
    EXPECT_GT(xs[4] - xs[3], xs[1] - xs[0]);  // slowing down

    // Far past the last button: the row stops with it at the right edge.
    const float last = -(ui->rightLimit + 2.0f * ui->anchorX);
    // Drag positions are absolute, measured from `start` and not from the last position. The
    // distance is far beyond the row's length, so only the limit can stop it.
    input->drag(start + Vec2(-5000.0f, 0.0f), 1);
    runFrames(5);
    EXPECT_FLOAT_EQ(row.localPosition.x, last);
    EXPECT_NEAR(screenOf(*button("plane12")).x, 1280.0f - 90.0f, 0.5f);
    // And back past the first.
    input->drag(start + Vec2(5000.0f, 0.0f), 1);
    runFrames(5);
    EXPECT_FLOAT_EQ(row.localPosition.x, 0.0f);
    input->release(1);
    stepFrame();
    EXPECT_EQ(shown(), "plane1");  // a swipe is no tap
}

TEST_F(Hangar, TheSeatsChangeAtOnceAndTheBarsGrowSmoothly) {
    openHangar(mission(Set::All));
    // The bars grow by at most one unit per second, so these 100 frames, two seconds, let them
    // reach their lengths before they are compared exactly.
    runFrames(100);
    EXPECT_EQ(ui->seatTxt->text, "2");
    const Aircraft& trainer = *entry("plane1")->aircraft;
    EXPECT_FLOAT_EQ(ui->speedBar->localScale.x, trainer.topAirSpeed / 500.0f);

    button("plane5")->selected();
    // No frame has run since the choice, which is what shows that the seat count does not grow
    // like the bars.
    EXPECT_EQ(ui->seatTxt->text, "60");
    const Aircraft& liner = *entry("plane5")->aircraft;
    const float target = liner.topAirSpeed / 500.0f;
    float last = ui->speedBar->localScale.x;
    int frames = 0;
    // The exact comparison works because the bar lands on its target instead of only nearing it.
    // The limit of 200 frames ends the loop if it never does, and the check after it then fails.
    while (ui->speedBar->localScale.x != target && frames < 200) {
        stepFrame();
        const float now = ui->speedBar->localScale.x;
        EXPECT_LE(now - last, kFrame + 1e-6f);  // one unit per second
        // The bar may only grow here, which relies on plane5 having a higher top speed than
        // plane1.
        EXPECT_GE(now, last);
        last = now;
        ++frames;
    }
    EXPECT_FLOAT_EQ(ui->speedBar->localScale.x, target);
    // More than three frames means the bar did not jump to its target in one go.
    EXPECT_GT(frames, 3);
    EXPECT_FLOAT_EQ(ui->handleBar->localScale.x,
                    liner.horizontalAngleAirPerSecond / 3.0f + liner.verticalSpeed / 240.0f);
}

TEST_F(Hangar, TheBackKeyReturnsToTheMainMenuWithTheBackdrop) {
    // The fixture leaves this link unset, so the test makes it before the back key has to close
    // the screen.
    main->hangarUI = &ui->gameObject();
    openHangar(mission(Set::Cargo));
    button("plane7")->selected();
    input->pressBack();
    stepFrame();
    EXPECT_FALSE(ui->gameObject().activeSelf());
    EXPECT_TRUE(hangar->gameObject().activeSelf());  // the main menu's backdrop
    EXPECT_EQ(shown(), "plane7");
}

TEST_F(Hangar, ItsAmbientLightLastsWhileItShows) {
    // The fixture has already shown the hangar, so it is hidden first. The world's colour has to
    // be set while the hangar is off, to be the one it remembers when it shows.
    hangar->gameObject().SetActive(false);
    const Color world{0.2f, 0.3f, 0.4f, 1.0f};
    RenderSettings::ambientLight = world;
    openHangar(mission(Set::All));
    EXPECT_EQ(RenderSettings::ambientLight, HangarHandler::kAmbient);
    // A second `init` while the hangar shows must not take the hangar's own light for the world's,
    // or hiding it would bring back the wrong colour.
    hangar->init();  // shown again, still the hangar's
    hangar->gameObject().SetActive(false);
    EXPECT_EQ(RenderSettings::ambientLight, world);
}

// --- The catalogue's content.

TEST_F(Hangar, EveryAircraftHasItsPictureAndEveryMissionSetAnAircraftToFly) {
    const auto pictures = SpriteCollections::get("hangar");
    for (const auto& a : hangar->aircraftsAll) {
        EXPECT_NE(pictures->find(a->spriteID), nullptr) << a->itemID;
        if (a->unlockMethod == ShopItem::unlockType::Purchase) {
            EXPECT_GT(a->normalPrice, 0) << a->itemID;
        }
    }
    // The loop takes `jet` as the last value of the enumeration; a set added after it would not be
    // covered until this bound is changed.
    for (int set = 0; set <= static_cast<int>(Set::jet); ++set) {
        // A custom mission brings its own list, so the catalogue has none to check.
        if (static_cast<Set>(set) == Set::Custom) continue;
        const HangarHandler::Aircrafts* list = hangar->aircraftSet(static_cast<Set>(set));
        ASSERT_NE(list, nullptr) << set;
        bool obtainable = false;
        // Lottery aircraft do not count, as a player cannot be sure to get one. A set with only
        // those fails, and so does an empty one, because `obtainable` then stays false.
        for (const auto& a : *list) obtainable |= a->unlockMethod != ShopItem::unlockType::Lottery;
        EXPECT_TRUE(obtainable) << "set " << set << " offers no aircraft a player can get";
    }
}

}  // namespace
}  // namespace aero::test
