// The staged loader: see MainLoader.h.

#include "shell/MainLoader.h"

#include <chrono>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(MainLoader)

void MainLoader::fields(FieldVisitor& v) {
    v.field("activationList", activationList);
    v.field("UI", UI, Use::State);
    v.field("gameHandler", gameHandler, Use::State);
    v.field("gameCamera", gameCamera, Use::State);
    v.field("hangarHandler", hangarHandler, Use::State);
    v.field("main", main, Use::State);
    v.field("audioWait", audioWait);
    v.field("UIWait", UIWait);
    v.field("gameHandlerWait", gameHandlerWait);
    v.field("cameraWait", cameraWait);
    v.field("hangarWait", hangarWait);
    v.field("mainWait", mainWait);
    v.field("activationWait", activationWait);
    v.field("done", done, Use::State);
    v.field("error", error, Use::State);
}

void MainLoader::start() {
    for (float* w : {&audioWait, &UIWait, &gameHandlerWait, &cameraWait, &hangarWait, &mainWait, &activationWait})
        *w *= 0.15f;
    startRoutine(load());
}

bool MainLoader::run(const std::function<void()>& step) {
    if (!step) return true;
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool MainLoader::make(const std::function<GameObject*()>& part, Ref<GameObject>* into, bool switchOff) {
    GameObject* made = nullptr;
    const auto began = std::chrono::steady_clock::now();
    if (!run([&] { made = part ? part() : nullptr; })) return false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    if (made) log::info("loading: {} made in {:.0f} ms", made->name, ms);
    if (made && switchOff) made->SetActive(false);
    if (into) *into = made;
    return true;
}

Routine MainLoader::load() {
    if (!make(parts.audio, nullptr, false)) co_return;
    co_await seconds(audioWait);
    if (!make(parts.ui, &UI, true)) co_return;
    co_await seconds(UIWait);
    if (parts.gameHandlerSteps) {
        const auto began = std::chrono::steady_clock::now();
        GameObject* made = nullptr;
        for (;;) {
            if (!run([&] { made = parts.gameHandlerSteps(); })) co_return;
            if (made) break;
            co_await nextFrame();
        }
        made->SetActive(false);
        gameHandler = made;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        log::info("loading: {} made in shares over {:.0f} ms", made->name, ms);
    } else if (!make(parts.gameHandler, &gameHandler, true)) {
        co_return;
    }
    co_await seconds(gameHandlerWait);
    co_await seconds(gameHandlerWait);
    if (!make(parts.gameCamera, &gameCamera, true)) co_return;
    co_await seconds(cameraWait);
    // The hangar stays as built: the main menu's screens switch it as they need it.
    if (!make(parts.hangar, &hangarHandler, false)) co_return;
    co_await seconds(hangarWait);
    co_await seconds(hangarWait);
    if (!make(parts.main, &main, true)) co_return;
    co_await seconds(mainWait);
    for (const Ref<GameObject>& obj : activationList) {
        if (obj) obj->SetActive(true);
        co_await seconds(activationWait);
    }
    while (parts.mayActivate && !parts.mayActivate()) co_await nextFrame();
    if (!run(parts.wire)) co_return;
    for (Ref<GameObject>* part : {&gameCamera, &gameHandler, &main, &UI})
        if (GameObject* obj = part->get()) obj->SetActive(true);
    if (!run(parts.loaded)) co_return;
    done = true;
    Engine::get().destroy(&gameObject());
}

}  // namespace aero
