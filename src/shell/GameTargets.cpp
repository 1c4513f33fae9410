// The running game's side of the script targets: see GameTargets.h.

#include "shell/GameTargets.h"

#include <fmt/format.h>

#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "flight/SpeedControl.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ScrollBar.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "ui/ButtonSignal.h"

namespace aero {

namespace {

// The finger scripts use, apart from the mouse's.
constexpr int kScriptFinger = 7;

// Lets scripts operate the running game and read its state back as JSON. The throttle and named
// taps become touches of one scripted finger at a screen position, while buttons skip the touch
// and are pressed on the control itself or sent on as a command id. The acting methods return an
// empty string on success and otherwise a sentence saying what is missing. The input source is
// looked up at each call and is null unless it is a ScriptedInput, so both touch methods test it
// first.
ScriptedInput* scriptedInput() { return dynamic_cast<ScriptedInput*>(Input::currentSource()); }

// Every member of the saved progress under its key; a per-mission array as one JSON array.
class GameDataDump final : public GameData::Visitor {
public:
    nlohmann::json fields = nlohmann::json::object();

    void field(std::string_view k, int& v, GameData::Kept, GameData::Range) override { put(k, v); }
    void field(std::string_view k, bool& v, GameData::Kept) override { put(k, v); }
    void field(std::string_view k, float& v, GameData::Kept) override { put(k, floatJson(v)); }
    void field(std::string_view k, std::string& v, GameData::Kept, std::string (*)(), std::size_t) override {
        put(k, v);
    }
    void field(std::string_view k, std::array<int, GameData::kMissions>& v, GameData::Kept,
               GameData::Range) override {
        put(k, v);
    }
    void field(std::string_view k, std::array<bool, GameData::kMissions>& v, GameData::Kept) override {
        put(k, v);
    }
    void storeOnly(std::string_view k) override { put(k, PreferenceStore::instance().getInt(k)); }

private:
    void put(std::string_view k, nlohmann::json v) { fields[std::string(k)] = std::move(v); }
};

nlohmann::json gameDataFields() {
    GameDataDump dump;
    GameData::fields(dump);
    return std::move(dump.fields);
}

Button* buttonWithCommand(const std::string& id) {
    for (UiControl* c : UiControl::all()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* signal = b->GetComponent<ButtonSignal>();
        if (signal && signal->ID == id) return b;
    }
    return nullptr;
}

}  // namespace

std::string GameTargets::throttle(float value) {
    GameControl* hud = shared::hud();
    SpeedControl* speed = hud ? hud->speedControl.get() : nullptr;
    // With no HUD or no speed control the base class handles the value instead.
    if (!speed) return ScriptTargets::throttle(value);
    ScrollBar* bar = speed->scrollBar.get();
    // A hidden slider is reported as an error rather than handed to the base class.
    if (!bar || !bar->isActiveAndEnabled()) return "the HUD throttle slider is not shown";
    Camera* cam = bar->viewCamera();
    ScriptedInput* input = scriptedInput();
    if (!cam || !input) return "no camera shows the HUD throttle slider";
    // The slider turns the value into a point on its track and its own camera projects that point
    // to the screen, so the touch lands correctly wherever the HUD is laid out. The depth in p.z
    // is not needed.
    const Vec3 p = cam->worldToScreenPoint(bar->pointAt(value));
    input->tap(Vec2(p.x, p.y), kScriptFinger);
    return {};
}

std::string GameTargets::button(ButtonAction action, const std::string& commandId) {
    if (Button* b = buttonWithCommand(commandId)) {
        // Before the first frame the button's signal has not started; subscribed now, it hears
        // this command too (subscribing twice adds nothing).
        if (auto* signal = b->GetComponent<ButtonSignal>()) signal->Init();
        // The pressed state guards Down and Up, so a repeated Down does not press twice and an Up
        // without a press does nothing; both still report success.
        switch (action) {
            case ButtonAction::Tap:
                b->sendDown();
                b->sendUp(true);
                break;
            case ButtonAction::Down:
                if (!b->isPressed()) b->sendDown();
                break;
            case ButtonAction::Up:
                if (b->isPressed()) b->sendUp(true);
                break;
        }
        return {};
    }
    // With neither a matching button nor a main controller, the base class gets the command.
    if (!shared::hasMainController()) return ScriptTargets::button(action, commandId);
    switch (action) {
        // Down, up and press go out in this order, as for a real tap. Up below sends the last two,
        // because a release over the button completes the tap.
        case ButtonAction::Tap:
            shared::buttonDown(commandId);
            shared::buttonUp(commandId);
            shared::buttonPress(commandId);
            break;
        case ButtonAction::Down:
            shared::buttonDown(commandId);
            break;
        case ButtonAction::Up:
            shared::buttonUp(commandId);
            shared::buttonPress(commandId);
            break;
    }
    return {};
}

std::string GameTargets::tap(const std::string& objectName) {
    ScriptedInput* input = scriptedInput();
    // Collects the names passed over during the search, so that a failed lookup can list what
    // could have been tapped, for example "play, settings".
    std::string known;
    for (UiControl* c : UiControl::all()) {
        GameObject& g = c->gameObject();
        if (g.name == objectName || g.path() == objectName) {
            // Tested only after a match, so a wrong name gets the list of names even when the
            // input is not scripted.
            if (!input) return "taps need the scripted input";
            std::optional<Vec2> at = uiScreenPosition(g);
            if (!at) return fmt::format("no camera shows {}", quote(objectName));
            input->tap(*at, kScriptFinger);
            return {};
        }
        known += (known.empty() ? "" : ", ") + g.name;
    }
    if (known.empty())
        return fmt::format("no UI object named {}: nothing on screen takes touches", quote(objectName));
    return fmt::format("no UI object named {} on screen (there are: {})", quote(objectName),
                       clipped(known, 300));
}

// Keep these names in step with the branches of dump(): a name accepted here without a branch
// there would give an empty array.
bool GameTargets::providesDump(const std::string& what) const {
    return what == "GameData" || what == "GameHandler" || what == "screens";
}

nlohmann::json GameTargets::dump(const std::string& what) {
    nlohmann::json items = nlohmann::json::array();
    if (what == "GameData") {
        items.push_back({{"path", "GameData"}, {"fields", gameDataFields()}});
    } else if (what == "screens") {
        items.push_back({{"path", "screens"}, {"fields", shared::openScreens()}});
    } else if (what == "GameHandler") {
        // One item for each flight found; with no flight the array stays empty.
        for (Component* c : Engine::get().componentsNamed(what)) {
            nlohmann::json item = dumpItem(*c);
            // The flag is static and shared by all flights, so it is added to each item by hand.
            item["fields"]["gameFinished"] = GameHandler::gameFinished;
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace aero
