// The first scene: see Preloader.h.

#include "shell/Preloader.h"

#include <algorithm>
#include <clocale>

#include "core/GameData.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/PluginController.h"

namespace aero {

AERO_REGISTER_COMPONENT(PreloaderScene)
AERO_REGISTER_COMPONENT(PreloaderScript)
AERO_UI_OPERATION(PreloaderScript, addBonus)

namespace {

const bool registered = registerStaticReset([] {
    PreloaderScript::textQueue = 0;
    PreloaderScript::normalMode = true;
    PreloaderScene::targetFrameRate = -1;
});

}  // namespace

void PreloaderScene::fields(FieldVisitor& v) {
    v.field("consentTime", consentTime, Use::State);
    v.field("loadStarted", loadStarted, Use::State);
    v.field("activationAllowed", activationAllowed, Use::State);
}

void PreloaderScene::awake() {
    // Numbers and dates as the game writes them everywhere: a point before the decimals. The
    // screen never sleeps while the window runs (the window keeps the screen saver off).
    std::setlocale(LC_NUMERIC, "C");
    GameData::lowQuality = false;
}

void PreloaderScene::start() {
    startRoutine(startUp());
}

Routine PreloaderScene::startUp() {
    co_await nextFrame();
    PlatformServices::get().startAnalytics();
    co_await nextFrame();
    targetFrameRate = 120;
    PlatformServices::get().addConsentDismissedListener([] { PluginController::InitialiseAdverts(); });
    if (PlatformServices::get().canRequestAds()) {
        PluginController::InitialiseAdverts();
    } else {
        co_await seconds(3.0f);
        consentTime = 0.0f;
        auto decided = [] {
            PlatformServices& s = PlatformServices::get();
            return !s.canUpdateConsentStatus() || s.shouldShowConsentForm();
        };
        if (!decided()) {
            co_await seconds(0.25f);
            for (;;) {
                consentTime += 0.5f;
                if (consentTime > 4.0f || decided()) break;
                co_await seconds(0.25f);
            }
        }
    }
    if (PlatformServices::get().shouldShowConsentForm()) PlatformServices::get().showConsentForm();
    co_await nextFrame();
    loadStarted = true;
    if (loadGame) loadGame();
    co_await nextFrame();
    while (PlatformServices::get().consentFormShowing()) co_await nextFrame();
    activationAllowed = true;
}

void PreloaderScript::fields(FieldVisitor& v) {
    v.field("textList", textList);
    v.field("textTooLong", textTooLong);
    v.field("loadingText", loadingText);
    v.field("plusOne", plusOne);
    v.field("initColor", initColor, Use::State);
    v.field("targetColor", targetColor, Use::State);
    v.field("pos", pos, Use::State);
    v.field("fadeTimer", fadeTimer);
    v.field("timer", timer, Use::State);
    v.field("riseSpeed", riseSpeed);
}

void PreloaderScript::start() {
    if (TextMesh* effect = plusOne.get()) {
        pos = effect->transform().position();
        initColor = effect->color;
        targetColor = Color(initColor.r, initColor.g, initColor.b, 0.0f);
        effect->setColor(targetColor);
    }
    timer = 0.0f;
    startRoutine(hints());
}

std::string PreloaderScript::nextHint() {
    std::string hint;
    if (normalMode && !textList.empty()) {
        if (textQueue < 0 || textQueue >= static_cast<int>(textList.size())) textQueue = 0;
        hint = textList[static_cast<std::size_t>(textQueue)];
        if (++textQueue >= static_cast<int>(textList.size())) {
            textQueue = 0;
            normalMode = false;
        }
    } else if (!textTooLong.empty()) {
        normalMode = false;
        if (textQueue < 0 || textQueue >= static_cast<int>(textTooLong.size())) textQueue = 0;
        hint = textTooLong[static_cast<std::size_t>(textQueue)];
        textQueue = (textQueue + 1) % static_cast<int>(textTooLong.size());
    }
    return "Please wait...\n" + hint;
}

Routine PreloaderScript::hints() {
    for (;;) {
        const std::string text = nextHint();
        if (TextMesh* t = loadingText.get()) t->setText(text);
        co_await seconds(5.0f);
    }
}

void PreloaderScript::addBonus() {
    TextMesh* effect = plusOne.get();
    if (!effect) return;
    effect->transform().setPosition(pos);
    effect->setColor(initColor);
    timer = fadeTimer;
}

void PreloaderScript::update() {
    TextMesh* effect = plusOne.get();
    if (!effect) return;
    timer -= Time::deltaTime;
    const float f = fadeTimer > 0.0f ? std::clamp(timer / fadeTimer, 0.0f, 1.0f) : 0.0f;
    effect->setColor(targetColor + (initColor - targetColor) * f);
    effect->transform().setPosition(effect->transform().position() + Vec3(0.0f, riseSpeed * Time::deltaTime, 0.0f));
}

}  // namespace aero
