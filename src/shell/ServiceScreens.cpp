// The panels of the local platform services: see ServiceScreens.h.

#include "shell/ServiceScreens.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(ConsentForm)
AERO_REGISTER_COMPONENT(RewardedVideoCard)
AERO_UI_OPERATION(ConsentForm, accept)
AERO_UI_OPERATION(ConsentForm, decline)
AERO_UI_OPERATION(ConsentForm, openPolicy)
AERO_UI_OPERATION(RewardedVideoCard, close)

void ConsentForm::fields(FieldVisitor& v) {
    v.field("panel", panel);
    v.field("policyPage", policyPage);
}

void ConsentForm::awake() {
    Ref<ConsentForm> self = this;
    PlatformServices::consentFormPresenter = [self] {
        if (ConsentForm* f = self.get()) f->show();
    };
}

void ConsentForm::onDestroy() {
    PlatformServices::consentFormPresenter = nullptr;
}

void ConsentForm::show() {
    if (GameObject* p = panel.get()) p->SetActive(true);
}

void ConsentForm::accept() {
    if (GameObject* p = panel.get()) p->SetActive(false);
    PlatformServices::get().answerConsent(true);
}

void ConsentForm::decline() {
    if (GameObject* p = panel.get()) p->SetActive(false);
    PlatformServices::get().answerConsent(false);
}

void ConsentForm::openPolicy() {
    if (!policyPage.empty()) PlatformServices::get().openUrl(policyPage);
}

void RewardedVideoCard::fields(FieldVisitor& v) {
    v.field("panel", panel);
    v.field("countdownText", countdownText);
    v.field("tipText", tipText);
    v.field("tips", tips);
    v.field("seconds", seconds);
    v.field("remaining", remaining, Use::State);
    v.field("placement", placement, Use::State);
    v.field("nextTip", nextTip, Use::State);
}

void RewardedVideoCard::awake() {
    Ref<RewardedVideoCard> self = this;
    PlatformServices::rewardedVideoPresenter = [self](const std::string& where, std::function<void(bool)> done) {
        RewardedVideoCard* card = self.get();
        if (!card || card->isOpen()) {
            if (done) done(false);
            return;
        }
        card->open(where, std::move(done));
    };
}

void RewardedVideoCard::onDestroy() {
    PlatformServices::rewardedVideoPresenter = nullptr;
}

bool RewardedVideoCard::isOpen() const {
    const GameObject* p = panel.get();
    return p && p->activeSelf();
}

std::string RewardedVideoCard::countdownLabel(float left) {
    return fmt::format("Reward in {}", std::max(1, static_cast<int>(std::ceil(left))));
}

void RewardedVideoCard::open(const std::string& placementName, std::function<void(bool)> finished) {
    placement = placementName;
    finished_ = std::move(finished);
    remaining = seconds;
    if (TextMesh* t = tipText.get(); t && !tips.empty()) {
        if (nextTip < 0 || nextTip >= static_cast<int>(tips.size())) nextTip = 0;
        t->setText(tips[static_cast<std::size_t>(nextTip)]);
        nextTip = (nextTip + 1) % static_cast<int>(tips.size());
    }
    if (TextMesh* t = countdownText.get()) t->setText(countdownLabel(remaining));
    if (GameObject* p = panel.get()) p->SetActive(true);
}

void RewardedVideoCard::update() {
    if (!isOpen()) return;
    remaining -= Time::unscaledDeltaTime;
    if (remaining <= 0.0f) {
        finish(true);
        return;
    }
    if (TextMesh* t = countdownText.get()) t->setText(countdownLabel(remaining));
}

void RewardedVideoCard::close() {
    if (isOpen()) finish(false);
}

void RewardedVideoCard::finish(bool toTheEnd) {
    if (GameObject* p = panel.get()) p->SetActive(false);
    remaining = 0.0f;
    std::function<void(bool)> done = std::move(finished_);
    finished_ = nullptr;
    if (done) done(toTheEnd);
}

}  // namespace aero
