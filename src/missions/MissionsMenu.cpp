// The missions menu: see MissionsMenu.h.

#include "missions/MissionsMenu.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/Shared.h"
#include "missions/MissionObject.h"
#include "missions/MissionSelectButton.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(MissionsMenu)
AERO_UI_OPERATION(MissionsMenu, init)
AERO_UI_OPERATION(MissionsMenu, prevPage)
AERO_UI_OPERATION(MissionsMenu, nextPage)
AERO_UI_OPERATION(MissionsMenu, closeConfirm)

namespace {

// An unassigned reference is skipped here and in write, and shown answers false for one, so the
// callers below need no null checks.
void show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void write(const Ref<TextMesh>& text, std::string value) {
    if (text) text->setText(std::move(value));
}

bool shown(const Ref<GameObject>& obj) {
    return obj && obj->activeSelf();
}

}  // namespace

void MissionsMenu::fields(FieldVisitor& v) {
    v.field("buttons", buttons);
    v.field("pageTitle", pageTitle);
    v.field("pages", pages);
    v.field("anchor", anchor);
    v.field("anchorPointer", anchorPointer);
    v.field("pointer", pointer);
    v.field("pageTransform", pageTransform);
    v.field("pageLock", pageLock);
    v.field("titleText", titleText);
    v.field("lockText", lockText);
    v.field("specialText", specialText);
    v.field("missionSelect", missionSelect);
    v.field("confirmScreen", confirmScreen);
    v.field("missionTitle", missionTitle);
    v.field("missionRewardStar1", missionRewardStar1);
    v.field("missionRewardStar2", missionRewardStar2);
    v.field("missionRewardStar3", missionRewardStar3);
    v.field("missionDesc", missionDesc);
    v.field("tickStar1", tickStar1);
    v.field("tickStar2", tickStar2);
    v.field("tickStar3", tickStar3);
    v.field("prevButton", prevButton);
    v.field("nextButton", nextButton);
    v.field("tutorial2Guide", tutorial2Guide);
    v.field("previewSprite", previewSprite);
    v.field("pageTarget", pageTarget, Use::State);
    v.field("pointerTarget", pointerTarget, Use::State);
    v.field("page", page, Use::State);
    v.field("disablePressTimer", disablePressTimer, Use::State);
}

void MissionsMenu::start() {
    updateTouches();
    const float spacing = anchor ? std::abs(anchor->localPosition.x) * 2.0f : 0.0f;
    // Pages sit two anchor distances apart: an anchor at x = -400 gives a spacing of 800, so page
    // 2 rests at x = 1600. updatePage() must use the same spacing, or the row stops between pages.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) pages[i]->localPosition = Vec3(spacing * static_cast<float>(i), 0.0f, 0.0f);
    updatePage();
}

void MissionsMenu::updateTouches() {
    // A second call in the same frame, from a mission button or init(), returns here, so one
    // finger movement is not fed to the recogniser twice.
    if (live_.fedFrame == Time::frameCount) return;
    live_.fedFrame = Time::frameCount;
    // Installed on first use, since init() can ask for touches as well as start(). The pause is
    // set before turn(), so a swipe blocks the mission buttons even when turn() refuses it or the
    // row is at its end.
    if (!live_.swipe.onSwipe)
        live_.swipe.onSwipe = [this](SwipeRecognizer::Direction d) {
            disablePressTimer = kPressPause;
            turn(d == SwipeRecognizer::Direction::Left ? 1 : -1);
        };
    live_.swipe.feed(Input::touches, Input::screenSize);
}

void MissionsMenu::init() {
    updateTouches();
    gameObject().SetActive(true);
    show(tutorial2Guide, !GameData::tutorial2Completed);
    for (auto& b : buttons)
        if (b) b->init();
    show(confirmScreen, false);
    show(missionSelect, true);
}

// Decides from its arguments alone. The next-to-last page is tested first because special missions
// play no part in it: with 7 titles, page 5 needs 25 stars, so 24 keep it locked.
MissionsMenu::Lock MissionsMenu::lockFor(int p, const std::vector<std::string>& titles, int stars,
                                         int specials) {
    const int count = static_cast<int>(titles.size());
    auto title = [&](int i) {
        return i >= 0 && i < count ? titles[static_cast<std::size_t>(i)] : std::string();
    };
    Lock lock;
    if (p == count - 2) {
        lock.shown = stars < p * kStarsPerPage;
        lock.lockText = "Earn " + std::to_string(p * kStarsPerPage) + " Star";
        lock.specialText = "Need More Stars";
        return lock;
    }
    // Page 3 needs no special mission of its own: from there on one more page is open.
    const int open = specials + (p >= 3 ? 1 : 0);
    // With 2 special missions done, open is 2 for page 2 and 3 for page 3, so both are open; page
    // 4 compares 4 with 3 and stays locked until a third is done.
    lock.shown = p > open;
    if (p == count - 1) {
        lock.shown = false;
        lock.lockText = "Coming Soon";
        lock.specialText = "Keep Tuned!";
    } else if (p > 0) {
        // Page 4 names page 2, because page 3 has no special mission to complete.
        lock.lockText = "Complete " + title(p == 4 ? 2 : p - 1);
        lock.specialText = "Special Mission";
    }
    return lock;
}

void MissionsMenu::updatePage() {
    const int count = static_cast<int>(pages.size());
    show(prevButton, page > 0);
    show(nextButton, page < count - 1);
    std::vector<std::string> titles = pageTitle;
    // lockFor() takes the number of pages from the titles, so the copy is brought to the length of
    // pages; a page without a title gets an empty one.
    titles.resize(pages.size());
    const Lock lock = lockFor(page, titles, GameData::getStarCount(), GameData::getSpecialCount());
    show(pageLock, lock.shown);
    if (page > 0) {
        write(lockText, lock.lockText);
        write(specialText, lock.specialText);
    }
    const float spacing = anchor ? std::abs(anchor->localPosition.x) * 2.0f : 0.0f;
    // Moving the row left by whole spacings brings the shown page to x = 0. Only the targets are
    // set here; update() does the sliding.
    pageTarget = Vec3(-spacing * static_cast<float>(page), 0.0f, 0.0f);
    if (anchorPointer)
        pointerTarget = Vec3(anchorPointer->localPosition.x + 0.25f * static_cast<float>(page),
                             anchorPointer->localPosition.y, pointer ? pointer->localPosition.z : 0.0f);
    if (page >= 0 && page < static_cast<int>(pageTitle.size()))
        write(titleText, pageTitle[static_cast<std::size_t>(page)]);
}

void MissionsMenu::update() {
    if (Input::backPressed) {
        if (shown(confirmScreen))
            closeConfirm();
        else
            shared::buttonPress("initMainMenu");
        // The main-menu operation may have switched this menu off; the rest of the frame must then
        // not turn pages or slide the row.
        if (!gameObject().activeInHierarchy()) return;
    }
    updateTouches();
    if (Input::pageTurn != 0) turn(Input::pageTurn);
    disablePressTimer -= Time::deltaTime;
    // Each frame covers a share of the remaining way, about 8% at 60 frames per second. From 0.2
    // seconds a frame the share is held at 1, so a long frame lands on the target instead of
    // overshooting.
    const float k = std::clamp(5.0f * Time::deltaTime, 0.0f, 1.0f);
    if (pageTransform) pageTransform->localPosition += (pageTarget - pageTransform->localPosition) * k;
    if (pointer) pointer->localPosition += (pointerTarget - pointer->localPosition) * k;
}

void MissionsMenu::turn(int step) {
    if (!shown(missionSelect)) return;
    // std::clamp needs an upper bound not below the lower one, so an empty page list gives 0 here
    // rather than -1.
    const int last = std::max(0, static_cast<int>(pages.size()) - 1);
    page = std::clamp(page + step, 0, last);
    updatePage();
}

void MissionsMenu::prevPage() {
    turn(-1);
}

void MissionsMenu::nextPage() {
    turn(1);
}

void MissionsMenu::closeConfirm() {
    show(missionSelect, true);
    show(confirmScreen, false);
}

void MissionsMenu::showConfirmScreen() {
    MissionObject* m = shared::missionTemplate();
    if (!m) return;
    using Type = MissionObject::MissionType;
    if (m->gameMode == Type::StuntMode || m->gameMode == Type::FreeFlight) {
        shared::buttonPress("initHangar");
        return;
    }
    show(missionSelect, false);
    show(confirmScreen, true);
    write(missionTitle, m->missionName);
    write(missionRewardStar1, "+" + std::to_string(m->rewardStar1));
    write(missionRewardStar2, "+" + std::to_string(m->rewardStar2));
    write(missionRewardStar3, "+" + std::to_string(m->rewardStar3));
    // A mission ID outside the saved star tables shows no ticks. Index 0 is then only a filler:
    // valid is tested first in each condition, so its entry is not read.
    const bool valid = m->missionID >= 0 && m->missionID < GameData::kMissions;
    const auto id = static_cast<std::size_t>(valid ? m->missionID : 0);
    show(tickStar1, valid && GameData::star1[id] == 1);
    show(tickStar2, valid && GameData::star2[id] == 1);
    show(tickStar3, valid && GameData::star3[id] == 1);
    write(missionDesc, m->missionDesc);
    if (previewSprite) previewSprite->setSprite(m->previewSpriteID);
}

}  // namespace aero
