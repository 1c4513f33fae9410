// One mission button of the missions menu: see MissionSelectButton.h.

#include "missions/MissionSelectButton.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/Serialize.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

// Fills one menu button from its mission and the saved stars, and turns a press into the chosen
// mission. init() shows one of two faces: a lock with the number of stars needed, or title, stars
// and reward. missionSelected() filters the press by swipe, stars or rewarded video; choose() then
// stores the mission as the shared template and opens the menu's confirm screen.
AERO_REGISTER_COMPONENT(MissionSelectButton)
AERO_UI_OPERATION(MissionSelectButton, missionSelected)

namespace {

void show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

// The saved value of one star of a mission; 0 for an id outside the saved arrays.
int saved(const std::array<int, GameData::kMissions>& stars, int id) {
    return id >= 0 && id < GameData::kMissions ? stars[static_cast<std::size_t>(id)] : 0;
}

}  // namespace

void MissionSelectButton::fields(FieldVisitor& v) {
    v.field("menu", menu);
    v.field("mission", mission);
    v.field("starNeeded", starNeeded);
    v.field("titleText", titleText);
    v.field("rewardText", rewardText);
    v.field("starNeededText", starNeededText);
    v.field("shownReward", shownReward, Use::State);
    v.field("levelPreview", levelPreview);
    v.field("star1", star1);
    v.field("star2", star2);
    v.field("star3", star3);
    v.field("specialBadge", specialBadge);
}

// The preview picture is set once here; init() handles what depends on the saved game.
void MissionSelectButton::start() {
    if (levelPreview && mission) levelPreview->setSprite(mission->previewSpriteID);
}

// The most a run can still pay, with no retry and with the gem. The integer division gives the
// same tenth as MissionObject::completionReward(): 255, 50 and 100 with star 1 earned read "+175".
std::string MissionSelectButton::rewardLabel(const MissionObject& m, bool star1Earned) {
    const int first = star1Earned ? m.rewardStar1 / 10 : m.rewardStar1;
    return "+" + std::to_string(first + m.rewardStar2 + m.rewardStar3);
}

// Free flight keeps its time as a negative number in the star1 slot: -125 gives 125 and reads
// "02:05". Zero or a positive value reads "00:00".
std::string MissionSelectButton::flightTimeLabel(int storedStar1) {
    const int total = std::max(0, -storedStar1);
    return fmt::format("Total Flight Time: {:02}:{:02}", total / 60, total % 60);
}

void MissionSelectButton::init() {
    if (!mission) return;
    using Type = MissionObject::MissionType;
    if (mission->gameMode == Type::StuntMode) return;
    show(specialBadge, mission->isSpecial);
    if (starNeeded != 0) {
        const bool locked = GameData::getStarCount() < starNeeded;
        if (locked && starNeededText) starNeededText->setText(std::to_string(starNeeded));
        show(star1, locked);
        return;
    }
    const int id = mission->missionID;
    show(star1, saved(GameData::star1, id) == 1);
    show(star2, saved(GameData::star2, id) == 1);
    show(star3, saved(GameData::star3, id) == 1);
    if (titleText) titleText->setText(mission->missionName);
    shownReward = mission->gameMode == Type::FreeFlight ? flightTimeLabel(saved(GameData::star1, id))
                                                        : rewardLabel(*mission, saved(GameData::star1, id) == 1);
    if (rewardText) rewardText->setText(shownReward);
}

void MissionSelectButton::missionSelected() {
    if (menu) menu->updateTouches();  // a swipe of this very frame counts
    // The press is dropped while the menu's timer runs, so the end of a swipe does not choose a
    // mission.
    if (menu && menu->disablePressTimer > 0.0f) return;
    if (!mission) return;
    if (mission->gameMode == MissionObject::MissionType::StuntMode) {
        // Only a video watched to its reward opens the stunt mode.
        Ref<MissionSelectButton> self(this);
        // The answer may come after the button is gone, so it goes through the weak handle. The
        // star count is not checked on this path.
        PlatformServices::get().showRewardedVideo("StuntMode", [self] {
            if (MissionSelectButton* b = self.get()) b->choose();
        });
        return;
    }
    if (GameData::getStarCount() >= starNeeded) choose();
}

// The template is stored first, so the choice is in place when the confirm screen opens.
void MissionSelectButton::choose() {
    shared::setMissionTemplate(mission.get());
    if (menu) menu->showConfirmScreen();
}

}  // namespace aero
