// The mission-completed screen: see MissionCompleted.h.

#include "missions/MissionCompleted.h"

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/SavingNotice.h"
#include "core/Shared.h"
#include "flight/GameCamera.h"
#include "missions/FlyThrough.h"
#include "missions/MissionObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

// Runs the screen after a finished mission, from the opening wait through the star reveal to the
// way back to the menu. The completing mission calls SetStar() first, then Init() and SetReward();
// Init() arms `startCount`, which makes update() count the wait and then start the ShowStar()
// routine once. ConfirmNextLevel() either leaves directly or starts StartRateFlow(), a second
// routine that polls a flag set by the review service's callback. Both ways end in
// ReturnToMissionMenu().
AERO_REGISTER_COMPONENT(MissionCompleted)
AERO_UI_OPERATION(MissionCompleted, ConfirmNextLevel)
AERO_UI_OPERATION(MissionCompleted, EnjoyGame)
AERO_UI_OPERATION(MissionCompleted, ConfirmRate)
AERO_UI_OPERATION(MissionCompleted, CancelRate)
AERO_UI_OPERATION(MissionCompleted, ReturnToMissionMenu)

namespace {
void show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}
}  // namespace

void MissionCompleted::fields(FieldVisitor& v) {
    v.field("star1", star1);
    v.field("star2", star2);
    v.field("star3", star3);
    v.field("display", display);
    v.field("rateObject", rateObject);
    v.field("enjoyConfirm", enjoyConfirm);
    v.field("rateConfirm", rateConfirm);
    v.field("rateEnd", rateEnd);
    v.field("rewardText", rewardText);
    v.field("savingNotice", savingNotice);
    v.field("timer", timer, Use::State);
    v.field("numStarAppear", numStarAppear, Use::State);
    v.field("currentStar", currentStar, Use::State);
    v.field("startCount", startCount, Use::State);
}

// Hides the three stars and restarts the reveal from 0. It keeps only the latest number, so
// callers must go from the lowest star to the highest.
void MissionCompleted::SetStar(int n) {
    show(star1, false);
    show(star2, false);
    show(star3, false);
    numStarAppear = n;
    currentStar = 0;
}

void MissionCompleted::Init() {
    PlatformServices::get().pageView("CompletedScreen");
    PlatformServices::get().hideBanner();
    shared::playMusic(shared::Music::Victory);
    gameObject().SetActive(true);
    shared::updateTopBar();
    show(display, false);
    show(rateObject, false);
    showSavingNotice(savingNotice);
    timer = 0.0f;
    startCount = true;
}

void MissionCompleted::SetReward(int value) {
    if (rewardText) rewardText->setText(fmt::format("+{}", value));
}

void MissionCompleted::update() {
    const MissionObject* mission = shared::runningMission();
    if (!(mission && mission->flyThrough))
        if (GameCamera* cam = shared::gameCamera()) cam->updateFollowAndLook();
    if (!startCount) return;
    if (timer >= kOpeningWait) {
        show(display, true);
        showSavingNotice(savingNotice);  // the mission's own save has been tried by now
        startCount = false;
        timer = 0.0f;
        startRoutine(ShowStar());
    } else {
        timer += Time::deltaTime;
    }
}

// Steps currentStar from 0 up to numStarAppear. For 2 stars: step 0 chimes and reveals nothing,
// step 1 chimes and shows star 1, step 2 shows star 2 without a chime and ends the loop. That
// makes two chimes, with half a second between steps.
Routine MissionCompleted::ShowStar() {
    for (;;) {
        const bool more = currentStar < numStarAppear;
        if (more) shared::playPickupSound();
        reveal(currentStar);
        ++currentStar;
        if (!more) break;
        co_await seconds(StarDelay);
    }
}

// Star 0, the first step of ShowStar(), matches none of the pictures.
void MissionCompleted::reveal(int star) {
    if (star == 3) show(star3, true);
    if (star == 2) show(star2, true);
    if (star == 1) show(star1, true);
}

bool MissionCompleted::asksForReview(int missionID) {
    return missionID == 1 || missionID == 7 || missionID == 15 || missionID == 18;
}

void MissionCompleted::ConfirmNextLevel() {
    const MissionObject* mission = shared::missionTemplate();
    // Without a mission template the id is -1, which asksForReview() rejects, so the button goes
    // straight to the menu.
    const int id = mission ? mission->missionID : -1;
    if (asksForReview(id) && !GameData::haveRated) {
        // Saved before the service is asked, so a failed request or a closed game still uses up
        // the one prompt.
        GameData::haveRated = true;
        GameData::save();
        show(display, false);
        startRoutine(StartRateFlow());
        return;
    }
    log::info("Not rating, MissionID = {}, HasRated = {}", id, GameData::haveRated);
    ReturnToMissionMenu();
}

// Two steps, request and launch, each waiting frame by frame for its answer. A failed request
// skips the launch; a failed launch is only logged. The player reaches the menu in all three
// cases.
Routine MissionCompleted::StartRateFlow() {
    log::info("RateMe:: Starting in-app rate flow...");
    // The service answers through a weak handle: its answer may come after this screen is gone.
    Ref<MissionCompleted> self(this);
    auto answer = [self](int error) {
        if (!self) return;
        self->reviewAnswered_ = true;
        self->reviewError_ = error;
    };
    // Cleared before the call, not after it: an answer given during the call itself would
    // otherwise be wiped out and the wait would not end.
    reviewAnswered_ = false;
    PlatformServices::get().requestReview(answer);
    while (!reviewAnswered_) co_await nextFrame();
    if (reviewError_ != 0) {
        log::error("RateMe:: Request Error = {}", reviewError_);
        ReturnToMissionMenu();
        co_return;
    }
    // The same flag serves the launch step, so the first answer has to be cleared or the second
    // wait would end at once.
    reviewAnswered_ = false;
    PlatformServices::get().launchReview(answer);
    while (!reviewAnswered_) co_await nextFrame();
    if (reviewError_ != 0) log::error("RateMe:: Launch Error = {}", reviewError_);
    ReturnToMissionMenu();
    log::info("RateMe:: In-app rate flow complete!");
}

void MissionCompleted::EnjoyGame() {
    show(rateConfirm, true);
    show(enjoyConfirm, false);
}

// Leaves the closing panel on show; it does not return to the menu, unlike CancelRate().
void MissionCompleted::ConfirmRate() {
    PlatformServices::get().openStoreRating();
    show(rateConfirm, false);
    show(rateEnd, true);
}

void MissionCompleted::CancelRate() {
    ReturnToMissionMenu();
}

void MissionCompleted::ReturnToMissionMenu() {
    shared::buttonPress("confirmComplete");
}

}  // namespace aero
