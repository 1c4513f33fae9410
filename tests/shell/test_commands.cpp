// The main controller's command table: one entry per id, the shipped buttons and keyboard
// shortcuts all sending ids of it, and the flight's commands each answering on its own event of a
// button (tap, or press-down and release for the held ones) and only while there is an aircraft.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "combat/MachineGun.h"
#include "flight/FlightFixture.h"
#include "platform/engine/ContentReader.h"
#include "shell/GameTargets.h"
#include "shell/Main.h"
#include "world/SunHandler.h"

namespace aero::test {
namespace {

using nlohmann::json;

TEST(CommandTable, EachIdOnceWithATapOrAHold) {
    std::set<std::string_view> seen;
    for (const Main::Command& c : Main::commands()) {
        EXPECT_FALSE(c.id.empty());
        EXPECT_TRUE(seen.insert(c.id).second) << c.id << " twice: the second entry is never reached";
        // A held command answers press-down and release, a tap command the tap alone.
        const bool held = c.down || c.up;
        EXPECT_EQ(held, c.down && c.up) << c.id;
        EXPECT_NE(held, c.press != nullptr) << c.id;
        EXPECT_NE(c.where, 0u) << c.id << " acts nowhere";
        EXPECT_EQ(Main::command(c.id), &c);
    }
    EXPECT_EQ(Main::command("toggleRadarZoom"), nullptr);
}

// Every ButtonSignal's id in an object of a content file, with the object's name.
void collectSignals(const json& j, const std::string& name,
                    std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_object()) {
        const std::string here =
            j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : name;
        if (j.value("type", "") == "ButtonSignal") out.emplace_back(here, j.value("ID", ""));
        for (const auto& [key, value] : j.items())
            collectSignals(value, key == "components" ? name : here, out);
    } else if (j.is_array()) {
        for (const json& e : j) collectSignals(e, name, out);
    }
}

// Read from the files, not from a built scene: the builder's own check is not what is tested here.
TEST(CommandTable, EveryButtonOfTheShippedContentSendsACommand) {
    std::map<std::string, int> signalsPerFile;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const json j = json::parse(in);
        std::vector<std::pair<std::string, std::string>> signals;
        collectSignals(j, "", signals);
        const std::string file = entry.path().filename().string();
        for (const auto& [object, id] : signals)
            EXPECT_NE(Main::command(id), nullptr) << file << ": " << object << " sends " << quote(id);
        signalsPerFile[file] = static_cast<int>(signals.size());
    }
    for (const char* file : {"menus.json", "hud.json", "hangar.json", "missionmenu.json"})
        EXPECT_GT(signalsPerFile[file], 0) << file;
}

// The digit keys are kept for commands to come: they send their own digit, which nothing answers.
TEST(CommandTable, EveryKeyboardShortcutButTheDigitsSendsACommand) {
    std::ifstream in(contentDir() / "keys.json");
    const json shortcuts = json::parse(in).at("shortcuts");
    ASSERT_FALSE(shortcuts.empty());
    for (const auto& [key, command] : shortcuts.items()) {
        const std::string id = command.get<std::string>();
        const bool digit = key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]));
        if (digit && id == key) continue;
        EXPECT_NE(Main::command(id), nullptr) << key << " sends " << quote(id);
    }
}

class FlightCommands : public FlightFixture {
protected:
    enum class Event { Down, Up, Press };
    void send(const std::string& id, Event e) {
        switch (e) {
            case Event::Down:
                scene.main->onButtonDown(id);
                break;
            case Event::Up:
                scene.main->onButtonUp(id);
                break;
            case Event::Press:
                scene.main->onButtonPress(id);
                break;
        }
    }
    void SetUp() override {
        FlightFixture::SetUp();
        // The development world has no sky of its own.
        if (!scene.main->sun) scene.main->sun = Engine::get().createObject("Sky")->AddComponent<SunHandler>();
    }
    // In the air with the machine gun, at the speed of an air start.
    void flyArmed() {
        const content::CatalogueWeapon* gun = scene.combat.find("gun1");
        ASSERT_TRUE(gun);
        scene.handler->selectedAircraftWeapon = gun->weapon();
        inAir(0.0f, 300.0f, 0.0f);
        ASSERT_TRUE(dynamic_cast<MachineGun*>(a->weapon1.get()));
        ASSERT_GE(a->speed, a->minAirSpeed);
    }
};

struct FlightCommand {
    const char* id;
    bool held;  // acts on press-down and is undone on release; otherwise acts on a tap, undone by the next
    std::function<float(Aircraft&, Main&)> state;
    float before, after;  // the state at an air start, and once the command has acted
};

// Commands sent in a flight that no other test sends through the controller. The HUD's gear button
// also shows the gear; the key's gear command only flips it.
const FlightCommand kFlightCommands[] = {
    {"fire weapon 1", true,
     [](Aircraft& a, Main&) { return static_cast<MachineGun*>(a.weapon1.get())->firing ? 1.0f : 0.0f; }, 0,
     1},
    {"toggleLandingGear", false,
     [](Aircraft& a, Main&) {
         return (a.wheelIsDown ? 1.0f : 0.0f) + (a.landingGear->gameObject().activeSelf() ? 2.0f : 0.0f);
     },
     0, 3},
    {"LandingGear", false,
     [](Aircraft& a, Main&) {
         return (a.wheelIsDown ? 1.0f : 0.0f) + (a.landingGear->gameObject().activeSelf() ? 2.0f : 0.0f);
     },
     0, 1},
    // The camera chases the seat behind the aircraft, or while held the one ahead of it, looking back.
    {"lookBack", true,
     [](Aircraft& a, Main& m) { return m.cam->seatPosition(a) == a.camPosTarget->position() ? -1.0f : 1.0f; }, -1,
     1},
    {"toggleTime", false, [](Aircraft&, Main& m) { return m.sun->timeStep; }, 0, 0.02f},
};

TEST_F(FlightCommands, EachAnswersItsOwnEventOfTheButton) {
    struct Step {
        Event sent;
        bool acted;  // the command has acted once this event is sent
    };
    // A held button: a tap alone does nothing. A tap button: press-down and release do nothing, and
    // the next tap takes back what the first did.
    const std::vector<Step> held = {{Event::Press, false}, {Event::Down, true}, {Event::Up, false}};
    const std::vector<Step> tapped = {
        {Event::Down, false}, {Event::Up, false}, {Event::Press, true}, {Event::Press, false}};
    flyArmed();
    for (const FlightCommand& c : kFlightCommands) {
        ASSERT_EQ(c.state(*a, *scene.main), c.before) << c.id;
        int step = 0;
        for (const Step& s : c.held ? held : tapped) {
            send(c.id, s.sent);
            EXPECT_EQ(c.state(*a, *scene.main), s.acted ? c.after : c.before) << c.id << ", step " << ++step;
        }
    }
}

// The day's clock starts at 0.02 of a day a second, and stops from any pace, also a mission's own.
TEST_F(FlightCommands, TheClockStartsAtItsOwnPaceAndStopsFromAny) {
    inAir(0.0f, 300.0f, 0.0f);
    SunHandler& sky = *scene.main->sun;
    struct Case {
        float from, to;
    };
    for (const Case c : {Case{0.0f, 0.02f}, Case{0.003f, 0.0f}}) {
        sky.timeStep = c.from;
        scene.main->onButtonPress("toggleTime");
        EXPECT_EQ(sky.timeStep, c.to) << c.from;
    }
}

// The look-back button and its key, as the window sends them through the HUD's button: the view
// looks back from ahead of the aircraft while held, at once, and is behind it again once let go
// (a tap leaves it behind), at the game's frame step and at a coarser one.
TEST_F(FlightCommands, LookBackLooksBackWhileHeldAndReturnsOnRelease) {
    GameTargets targets;
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        inAir(0.0f, 300.0f, 0.0f);
        auto run = [dt](float s) {
            for (int i = 0; i < static_cast<int>(std::lround(s / dt)); ++i) Engine::get().step(dt);
        };
        // How far ahead of the aircraft the camera stands, along its heading.
        auto ahead = [&] {
            return glm::dot(scene.main->cam->transform().position() - a->transform().position(),
                            a->transform().forward());
        };
        run(1.0f);
        EXPECT_LT(ahead(), 0.0f) << dt;
        ASSERT_EQ(targets.button(ButtonAction::Down, "lookBack"), "");
        run(dt);
        EXPECT_GT(ahead(), 0.0f) << "the first frame held, dt " << dt;
        run(1.0f);
        EXPECT_GT(ahead(), 0.0f) << "still held, dt " << dt;
        ASSERT_EQ(targets.button(ButtonAction::Up, "lookBack"), "");
        run(dt);
        EXPECT_LT(ahead(), 0.0f) << "let go, dt " << dt;
        run(1.0f);
        EXPECT_LT(ahead(), 0.0f) << "after the release, dt " << dt;
        ASSERT_EQ(targets.button(ButtonAction::Tap, "lookBack"), "");
        run(1.0f);
        EXPECT_LT(ahead(), 0.0f) << "after a tap, dt " << dt;
    }
}

// Out of a flight there is no aircraft for the aircraft's commands to reach, on any event.
TEST_F(FlightCommands, OutOfAFlightTheAircraftsCommandsReachNothing) {
    ASSERT_EQ(Aircraft::activeAircraft.get(), nullptr);
    for (const char* id : {"fire weapon 1", "booster", "toggleLandingGear", "LandingGear", "lookBack"})
        for (const Event e : {Event::Down, Event::Up, Event::Press}) send(id, e);
    EXPECT_EQ(Aircraft::activeAircraft.get(), nullptr);
}

}  // namespace
}  // namespace aero::test
