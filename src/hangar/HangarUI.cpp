// The hangar screen: see HangarUI.h.

#include "hangar/HangarUI.h"

#include <cmath>

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(HangarUI)
AERO_UI_OPERATION(HangarUI, purchaseNormal)
AERO_UI_OPERATION(HangarUI, closeCoinTab)
AERO_UI_OPERATION(HangarUI, closeInfo)
AERO_UI_OPERATION(HangarUI, showHanggarUI)

namespace {

// Clears the static pointer on a reset, so that callers testing instance find null and not a
// screen that is gone.
const bool registered = registerStaticReset([] { HangarUI::instance = nullptr; });

void show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void setText(const Ref<TextMesh>& t, const std::string& text) {
    if (t) t->setText(text);
}

}  // namespace

void HangarUI::fields(FieldVisitor& v) {
    v.field("startButton", startButton);
    v.field("purchaseNormalButton", purchaseNormalButton);
    v.field("priceNormalText", priceNormalText);
    v.field("unlockPageButton", unlockPageButton);
    v.field("unlockPageText", unlockPageText);
    v.field("lotteryButton", lotteryButton);
    v.field("anchor", anchor);
    v.field("selected", selected);
    v.field("speedBar", speedBar);
    v.field("handleBar", handleBar);
    v.field("seatTxt", seatTxt);
    v.field("aircraftButton", aircraftButton);
    v.field("aircraftButtonHolder", aircraftButtonHolder);
    v.field("temp", temp);
    v.field("rightLimit", rightLimit, Use::State);
    v.field("hangarObject", hangarObject);
    v.field("coinTab", coinTab);
    v.field("infoTab", infoTab);
    v.field("wifiText", wifiText);
    v.field("slideSpeed", slideSpeed, Use::State);
    v.field("anchorX", anchorX, Use::State);
    v.field("canScroll", canScroll, Use::State);
}

void HangarUI::awake() {
    instance = this;
}

void HangarUI::start() {
    updateScroll();
    updateScreen();
}

// The result is in row units, the same as rightLimit and kButtonSpacing: an anchor at world x -10
// under a parent scaled by 2 gives -5. A missing anchor or a zero scale gives 0.
float HangarUI::anchorWorldX() const {
    if (!anchor) return 0.0f;
    // One row unit is the scale of the holder's parent.
    const Transform* space = aircraftButtonHolder ? aircraftButtonHolder->parent() : nullptr;
    const float unit = space ? space->lossyScale().x : 1.0f;
    return unit != 0.0f ? anchor->position().x / unit : 0.0f;
}

// Twice the anchor's distance is the visible width. With the anchor at -5 that is 10: a row of 5
// is centred by shifting the holder to 5 - 2.5 = 2.5, while a row of 10 or more scrolls.
void HangarUI::updateScroll() {
    const float edge = anchorWorldX();
    if (rightLimit < std::fabs(edge * 2.0f)) {
        if (aircraftButtonHolder) aircraftButtonHolder->localPosition.x = std::fabs(edge) - rightLimit * 0.5f;
        canScroll = false;
    } else {
        anchorX = edge;
        canScroll = true;
    }
}

void HangarUI::updateScreen() {
    // 1. Ownership as the store has it.
    GameData::load();
    // 2.
    const HangarHandler* shop = shared::hangar();
    if (MissionObject* mission = shared::missionTemplate())
        show(wifiText, mission->gameMode == MissionObject::MissionType::StuntMode && !(shop && shop->wholeCatalogue));

    // 3.
    shared::updateTopBar();

    // 4-7. The way to fly the shown aircraft, or to get it.
    HangarHandler* h = shared::hangar();
    ShopItemAircraft* e = h ? h->activeAircraft.get() : nullptr;
    show(startButton, false);
    show(purchaseNormalButton, false);
    show(unlockPageButton, false);
    show(lotteryButton, false);
    if (e) {
        using Kind = ShopItem::unlockType;
        if (e->unlockMethod == Kind::AlwaysAvailable) e->unlocked = true;
        // Its catalogue entry has just been read from the store.
        if (h->selectedAircraft && h->selectedAircraft->itemID == e->itemID && h->selectedAircraft->unlocked)
            e->unlocked = true;
        setText(seatTxt, std::to_string(e->aircraft ? e->aircraft->seats : 0));
        if (!e->unlocked && e->unlockMethod == Kind::Unlock && GameData::getSpecialCount() >= e->unlockPage)
            e->unlocked = true;  // earned, never stored
        if (e->unlocked) {
            show(startButton, true);
        } else if (e->unlockMethod == Kind::Purchase) {
            show(purchaseNormalButton, true);
            setText(priceNormalText, std::to_string(e->normalPrice));
        } else if (e->unlockMethod == Kind::Unlock) {
            show(unlockPageButton, true);
            // The page named as the mission menu titles it.
            const auto page = static_cast<std::size_t>(std::max(0, e->unlockPage));
            const MissionsMenu* menu = shared::missionsMenu();
            setText(unlockPageText, menu && page < menu->pageTitle.size() ? menu->pageTitle[page] : std::string());
        } else if (e->unlockMethod == Kind::Lottery) {
            show(lotteryButton, true);
        }
    }
    // 8.
    if (h)
        for (const auto& b : h->aircraftButtons)
            if (b) b->refresh();
}

void HangarUI::DelayedUpdateScreen() {
    startRoutine(delayedUpdate());
}

Routine HangarUI::delayedUpdate() {
    // Waits one frame, so the update sees what the rest of the current frame has changed.
    co_await nextFrame();
    updateScreen();
}

void HangarUI::purchaseNormal() {
    HangarHandler* h = shared::hangar();
    ShopItemAircraft* e = h ? h->activeAircraft.get() : nullptr;
    if (!e) return;
    switch (GameData::purchaseAircraft(e->itemID, e->normalPrice)) {
        case GameData::Purchase::TooFewCoins:
            show(hangarObject, false);
            show(coinTab, true);
            show(infoTab, false);
            return;
        case GameData::Purchase::NotStored:
            return;  // nothing was bought: the aircraft stays on offer
        case GameData::Purchase::Bought:
            break;
    }
    e->unlocked = true;
    updateScreen();
}

void HangarUI::showHanggarUI() {
    show(hangarObject, true);
    show(coinTab, false);
    show(infoTab, false);
}

// Closing the coin tab leads to the info tab; closing that one, through closeInfo, brings the
// hangar back.
void HangarUI::closeCoinTab() {
    show(hangarObject, false);
    show(coinTab, false);
    show(infoTab, true);
}

void HangarUI::closeInfo() {
    showHanggarUI();
}

void HangarUI::update() {
    const float dt = Time::deltaTime;
    updateBars(dt);
    if (canScroll) scrollRow(dt);
    if (Input::backPressed) back();
}

void HangarUI::back() {
    // Taken here: the screen it leads to does not answer it again.
    Input::backPressed = false;
    const bool panel = (coinTab && coinTab->activeSelf()) || (infoTab && infoTab->activeSelf());
    if (panel)
        showHanggarUI();
    else
        shared::buttonPress("hangarBack");
}

// Eases both bars toward the shown aircraft's figures by at most 1 per second; without an aircraft
// they stay where they are. A topAirSpeed of 250 fills half the speed bar.
void HangarUI::updateBars(float dt) {
    HangarHandler* h = shared::hangar();
    ShopItemAircraft* e = h ? h->activeAircraft.get() : nullptr;
    const Aircraft* a = e ? e->aircraft.get() : nullptr;
    if (!a) return;
    if (speedBar)
        speedBar->localScale =
            math::moveToward(speedBar->localScale, Vec3(a->topAirSpeed / 500.0f, 1.0f, 1.0f), dt);
    if (handleBar) {
        // Turn rate and vertical speed both add to the bar: 1.5 / 3 + 60 / 240 = 0.75. The sum is
        // not capped here.
        const float handling = a->horizontalAngleAirPerSecond / 3.0f + a->verticalSpeed / 240.0f;
        handleBar->localScale = math::moveToward(handleBar->localScale, Vec3(handling, 1.0f, 1.0f), dt);
    }
}

void HangarUI::scrollRow(float dt) {
    updateScroll();
    float largest = 0.0f;
    for (int i = Input::touchCount() - 1; i >= 0; --i) {
        const Touch& t = Input::getTouch(i);
        if (t.phase != TouchPhase::Moved || t.position.y > Input::screenSize.y * 0.25f) continue;
        // With several fingers on the row, the one that moved farthest sets the speed, whatever
        // its direction.
        if (std::fabs(t.deltaPosition.x) > largest) {
            largest = std::fabs(t.deltaPosition.x);
            slideSpeed = t.deltaPosition.x;
        }
    }
    // The row moves between its start at 0 and the point where its end meets the far edge: length
    // 20 with the anchor at -5 allows -(20 - 10) = -10. updateScroll allows scrolling only when
    // the row is at least as wide as the view, so the lower bound does not pass 0.
    if (Transform* row = aircraftButtonHolder.get())
        row->localPosition.x =
            math::clamp(row->localPosition.x + slideSpeed * dt, -(rightLimit + 2.0f * anchorX), 0.0f);
    // The row glides on briefly after the finger stops: 100 falls to 35, then 12.25. This is per
    // frame, not per second.
    slideSpeed *= 0.35f;
}

}  // namespace aero
