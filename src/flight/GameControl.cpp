#include "flight/GameControl.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "flight/SpeedControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextCase.h"
#include "platform/toolkit/TextMesh.h"
#include "ui/ButtonSignal.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameControl)

void GameControl::fields(FieldVisitor& v) {
    v.field("speedControl", speedControl);
    v.field("speed0", speed0);
    v.field("speed1", speed1);
    v.field("speed2", speed2);
    v.field("speedLabels", speedLabels, Use::State);
    v.field("armorIcon", armorIcon);
    v.field("armor", armor);
    v.field("coinSprite", coinSprite);
    v.field("coinText", coinText);
    v.field("addedCoinText", addedCoinText);
    v.field("coinColor", coinColor, Use::State);
    v.field("coinTextColor", coinTextColor, Use::State);
    v.field("currentCoin", currentCoin, Use::State);
    v.field("countTimer", countTimer, Use::State);
    v.field("addProgress", addProgress, Use::State);
    v.field("radioObject", radioObject);
    v.field("radioText", radioText);
    v.field("radioDuration", radioDuration, Use::State);
    v.field("stallingWarning", stallingWarning);
    v.field("outboundWarning", outboundWarning);
    v.field("landingButton", landingButton);
    v.field("landingButtonPicture", landingButtonPicture, Use::State);
    v.field("speedUpButton", speedUpButton);
    v.field("pauseButton", pauseButton);
    v.field("weaponIndicator1", weaponIndicator1);
    v.field("manualTarget", manualTarget);
    v.field("actionButton", actionButton);
    v.field("actionButtonText", actionButtonText);
    v.field("racePosObject", racePosObject);
    v.field("racePosText", racePosText);
    v.field("freeMissionComplete", freeMissionComplete);
    v.field("freeMissionCompleteRewardTxt", freeMissionCompleteRewardTxt);
    v.field("freeMissionDuration", freeMissionDuration, Use::State);
    v.field("countdown", countdown);
    v.field("countdownText", countdownText);
    v.field("radarAnchor", radarAnchor);
    v.field("tempUI", tempUI);
}

namespace {
void show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void setAlpha(Color& c, float a) { c.a = a; }
}  // namespace

GameControl::SpeedScale GameControl::speedScale(float topAirSpeed) {
    SpeedScale s;
    // Rounding up to a multiple of 35 makes unit a multiple of 5 and the labels multiples of 10. A
    // top speed of 240 gives 245, unit 35 and labels 70, 140 and 210.
    s.top = static_cast<int>(std::ceil(topAirSpeed / 35.0f)) * 35;
    const int unit = s.top / 7;
    for (int i = 0; i < 3; ++i) s.labels[i] = 2 * (i + 1) * unit;
    return s;
}

int GameControl::armorPips(float armorValue, float armorMax) {
    if (!(armorMax > 0.0f)) return 0;
    // Halves go to the even neighbour (4.5 -> 4, 5.5 -> 6).
    const double x = static_cast<double>(armorValue) * 10.0 / static_cast<double>(armorMax);
    const double n = x - std::floor(x) == 0.5 ? 2.0 * std::round(x / 2.0) : std::round(x);
    // Negative armour gives no pips; there is no upper limit, so armour above the maximum can give
    // more than 10.
    return std::max(0, static_cast<int>(n));
}

void GameControl::start() {
    if (armorIcon.empty() || !armorIcon[0]) return;
    Sprite& first = *armorIcon[0];
    const Transform& t0 = first.transform();
    // The pips stand 0.215 apart in the armour row's own units, along the first pip's right.
    const Vec3 step = t0.localRotation * Vec3(1.0f, 0.0f, 0.0f) * 0.215f;
    for (std::size_t i = 1; i < armorIcon.size(); ++i) {
        GameObject* copy = instantiate(first.gameObject(), t0.parent());
        copy->name = first.gameObject().name + std::to_string(i);
        // Measured from the first pip, under the same parent, so the local positions share one
        // space.
        copy->transform().localPosition = t0.localPosition + step * static_cast<float>(i);
        armorIcon[i] = copy->GetComponent<Sprite>();
    }
}

void GameControl::init() {
    gameObject().SetActive(true);
    radioDuration = 0.0f;
    if (speedControl) speedControl->setValue(0.0f);
    show(freeMissionComplete, false);
    show(radioObject, false);
    show(racePosObject, false);
    hideCountdown();
    if (actionButton) actionButton->gameObject().SetActive(false);

    currentCoin = GameData::currency;
    if (coinSprite) coinColor = coinSprite->color;
    if (coinText) coinTextColor = coinText->color;
    setAlpha(coinColor, 0.0f);
    setAlpha(coinTextColor, 0.0f);
    if (coinSprite) coinSprite->setColor(coinColor);
    if (coinText) coinText->setColor(coinTextColor);
    if (addedCoinText) addedCoinText->setColor(coinTextColor);

    show(stallingWarning, false);
    show(outboundWarning, false);

    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        SpeedScale s = speedScale(a->topAirSpeed);
        speedLabels = {std::to_string(s.labels[0]), std::to_string(s.labels[1]), std::to_string(s.labels[2])};
        if (speed0) speed0->setText(speedLabels[0]);
        if (speed1) speed1->setText(speedLabels[1]);
        if (speed2) speed2->setText(speedLabels[2]);
        if (speedControl) speedControl->speedoTopSpeed = static_cast<float>(s.top);
    }
    if (speedUpButton) {
        speedUpButton->gameObject().SetActive(true);
        speedUpButton->setSprite(kSpeedNormalPicture);
    }
    // Stunt missions hide the pause button; without a mission it shows.
    show(pauseButton, true);
    // The armour row shows only for missions that show health; without a mission it stays hidden.
    show(armor, false);
    PlatformServices::get().showBanner();
}

void GameControl::addCoin(int num) {
    setAlpha(coinColor, 1.0f);
    setAlpha(coinTextColor, 1.0f);
    if (coinSprite) coinSprite->setColor(coinColor);
    if (coinText) coinText->setColor(coinTextColor);
    if (addedCoinText) addedCoinText->setColor(coinTextColor);
    countTimer = 2.0f;
    addProgress = 0.0f;
    GameData::addCoins(num);
}

void GameControl::updateRadioText(const std::string& text, float duration) {
    if (text.empty()) return;
    if (radioText) radioText->setText(toUpperUtf8(text));
    show(radioObject, true);
    // Replaces the time left. With zero the panel stays up, since update hides it only when a
    // running timer ends.
    radioDuration = duration;
}

// Returns null without a template or without a LockObject on the copy. The copy hangs under
// tempUI, so clearTempUI destroys it and the pointer must not be used after that.
LockObject* GameControl::addLockObject(Transform* lockTarget, const std::string& name) {
    LockObject* templ = shared::lockMarkerTemplate();
    if (!templ) return nullptr;
    GameObject* copy =
        instantiate(templ->gameObject(), transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f), tempUI.get());
    auto* marker = copy->GetComponent<LockObject>();
    if (!marker) return nullptr;
    marker->target = lockTarget;
    if (marker->Name) marker->Name->setText(name);
    return marker;
}

RadarObject* GameControl::addRadarObject(Transform* target, int icon) {
    RadarObject* templ = shared::radarBlipTemplate();
    if (!templ) return nullptr;
    GameObject* copy = instantiate(templ->gameObject(), tempUI.get());
    auto* blip = copy->GetComponent<RadarObject>();
    if (!blip) return nullptr;
    blip->target = target;
    // icon must hold a radarIcon value; the cast doesn't check it.
    blip->spriteID = static_cast<RadarObject::radarIcon>(icon);
    return blip;
}

void GameControl::clearTempUI() {
    for (const Ref<Transform>& parent : {tempUI, radarAnchor}) {
        if (!parent) continue;
        // Counts down from the end, so removing a child doesn't shift those still to be visited.
        for (std::size_t i = parent->childCount(); i-- > 0;) destroy(&parent->child(i)->gameObject());
    }
}

void GameControl::lateUpdate() {
    if (tempUI) LockObject::arrangeLabels(transform(), *tempUI);
}

void GameControl::initFreeMissionComplete() {
    freeMissionDuration = 6.0f;
    show(freeMissionComplete, true);
}

void GameControl::showCountdown(float secondsLeft) {
    if (countdownText) countdownText->setText(countdownLabel(secondsLeft));
    show(countdown, true);
}

void GameControl::hideCountdown() {
    show(countdown, false);
}

std::string GameControl::countdownLabel(float secondsLeft) {
    constexpr double kMost = 99.0 * 60.0 + 59.0;
    const double s =
        std::isnan(secondsLeft) ? 0.0 : std::clamp(std::ceil(static_cast<double>(secondsLeft)), 0.0, kMost);
    const int whole = static_cast<int>(s);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void GameControl::updateSpeedButton() {
    if (GameData::lowQuality || !speedUpButton) return;
    // Each timeScale other than 1 shows the fast picture, slower ones and a full stop included.
    speedUpButton->setSprite(Time::timeScale != 1.0f ? kSpeedFastPicture : kSpeedNormalPicture);
}

void GameControl::update() {
    // Radio, with the follow-ups of two mission messages.
    if (radioDuration > 0.0f) {
        // Real time, so a message stays up equally long when the game runs fast or stands still.
        radioDuration -= Time::unscaledDeltaTime;
        if (radioDuration <= 0.0f) {
            const std::string shown = radioText ? radioText->text : std::string();
            // The label holds upper-cased text, so the phrases are matched against capitals. A
            // follow-up goes through updateRadioText and starts a new timer in place of hiding the
            // panel.
            if (shown.find(kPlaneLastSeen) != std::string::npos) updateRadioText(kPlaneLastSeenFollowUp, 10.0f);
            else if (shown.find(kCollectTheStar) != std::string::npos)
                updateRadioText(kCollectTheStarFollowUp, 3.0f);
            else show(radioObject, false);
        }
    }

    if (freeMissionDuration > 0.0f) {
        // Game time, unlike the radio: the panel waits while the game stands still.
        freeMissionDuration -= Time::deltaTime;
        if (freeMissionDuration <= 0.0f) show(freeMissionComplete, false);
    }

    if (Aircraft* a = Aircraft::activeAircraft.get()) {
        const int n = armorPips(a->armor, a->armorMax);
        // Slot 0 is skipped and slot i lights when i <= n, so 4 pips light slots 1 to 4.
        for (std::size_t i = 1; i < armorIcon.size(); ++i)
            if (armorIcon[i]) armorIcon[i]->setSprite(static_cast<int>(i) <= n ? kArmorOnPicture : kArmorOffPicture);
    }

    if (countTimer > 0.0f) {
        if (addProgress < 0.5f) {
            addProgress += Time::unscaledDeltaTime;
            const float f = std::clamp(2.0f * addProgress, 0.0f, 1.0f);
            // Each frame closes the fraction f of the gap that is left, and f grows to 1 within
            // half a second. From 100 to 200 in frames of 0.1 s the count shows 120, then 152, and
            // reaches 200 in the last one.
            currentCoin = static_cast<int>(static_cast<float>(currentCoin) +
                                           static_cast<float>(GameData::currency - currentCoin) * f);
            if (coinText) coinText->setText(std::to_string(currentCoin));
            if (addedCoinText)
                addedCoinText->setText(addProgress >= 0.5f ? std::string()
                                                           : "+" + std::to_string(GameData::currency - currentCoin));
        } else {
            // Runs only once the count is done: one second at full opacity, then a second in which
            // the time left is the alpha.
            countTimer -= Time::unscaledDeltaTime;
            if (countTimer <= 1.0f) {
                const float alpha = std::max(countTimer, 0.0f);
                if (coinSprite) coinSprite->setAlpha(alpha);
                if (coinText) coinText->setAlpha(alpha);
                if (addedCoinText) addedCoinText->setAlpha(alpha);
            }
        }
    }

    // The landing-gear button shows the picture the aircraft chose.
    if (landingButton)
        if (auto* s = landingButton->GetComponent<Sprite>()) s->setSprite(landingButtonPicture);
}

// --- The shared accessors the HUD answers.

RadarObject* shared::addRadarBlip(Transform* target, int icon, bool important) {
    GameControl* h = shared::hud();
    RadarObject* blip = h && target ? h->addRadarObject(target, icon) : nullptr;
    if (blip) blip->important = important;
    return blip;
}

}  // namespace aero
