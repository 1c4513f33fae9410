// Colours in the game's content files: the world's land and sea, the sky, the aircraft's paint and
// the sky-diver's all take "#rrggbb", "#rrggbbaa" or a list of 3 or 4 numbers, and a wrong one is
// named by its file, entry and field.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/AircraftCatalogue.h"
#include "content/FlightScene.h"
#include "content/IslandWorld.h"
#include "content/TemplateLoader.h"
#include "flight/GameCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using nlohmann::json;

// Checks that colours in the content files are read in each accepted form and that a wrong one
// gives exactly the expected message, whose common ending is kept here. The tests read the game's
// own JSON, change a few fields in memory and pass it to the loader, so the rest of the data stays
// valid. faultOf turns a load into text, either the fault or "loaded". The sky is tested through a
// copied folder, because FlightScene::build reads from disk.
const std::string kColourFault =
    "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1";

class ContentColourFields : public ::testing::Test {
protected:
    // The engine's objects are global, so they are cleared both before and after each test.
    void SetUp() override {
        resetStatics();
        Input::reset();
    }
    void TearDown() override {
        resetStatics();
        Input::reset();
    }
    static json file(const char* name) { return content::readJsonFile(content::contentDir() / name); }
    // Only ContentError becomes text; another exception escapes and fails the test. A load without
    // a fault returns "loaded", which can never match an expected message.
    static std::string faultOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "loaded";
    }
};

TEST_F(ContentColourFields, TheWorldsSeaAndLandTakeEveryForm) {
    json j = file("world.json");
    // Six digits, eight digits with alpha, and a list of four numbers are used side by side in one
    // map.
    j["map"]["sea"]["color"] = "#ff0000";
    j["map"]["colors"]["sand"] = "#e0cc99ff";
    j["map"]["colors"]["snow"] = {0.9, 0.9, 1.0, 1.0};
    GameObject* parent = Engine::get().createObject("Game");
    content::buildIslandWorld(j["map"], "world.json: map", &parent->transform());
    // The sea's squares are shades of its colour.
    Transform* sea = parent->transform().Find("Map/Sea/SeaSurface");
    ASSERT_NE(sea, nullptr);
    const Mesh& mesh = *sea->gameObject().GetComponent<MeshRenderer>()->mesh;
    // Without colours the loop below would pass without checking anything.
    ASSERT_FALSE(mesh.colors().empty());
    for (const Color& c : mesh.colors()) {
        // The shades may move red by up to 0.03, but a zero channel stays exactly zero when it is
        // scaled.
        EXPECT_NEAR(c.r, 1.0f, 0.03f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 0.0f);
    }
}

TEST_F(ContentColourFields, AWrongColourIsNamedByFileEntryAndField) {
    struct Case {
        const char* file;
        std::function<void(json&)> breakIt;
        std::string message;  // the whole message
    };
    // The wrong values are five hex digits, a list of two numbers, a colour name and a number
    // above 1. The entry "plane1" is the itemID of the first aircraft in the file, so reordering
    // the file changes that message.
    const Case cases[] = {
        {"world.json", [](json& j) { j["map"]["sea"]["color"] = "#12345"; },
         "world.json: map: sea: color: " + kColourFault},
        {"world.json",
         [](json& j) {
             j["map"]["colors"]["rock"] = {0.5, 0.5};
         },
         "world.json: map: colors: rock: " + kColourFault},
        {"aircraft.json", [](json& j) { j["aircraft"][0]["style"]["colors"]["body"] = "white"; },
         "aircraft.json: plane1: style.colors.body: " + kColourFault},
        {"aircraft.json",
         [](json& j) {
             j["skyDiver"]["colors"]["suit"] = {1.2, 0, 0};
         },
         "aircraft.json: skyDiver: style.colors.suit: " + kColourFault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The case before may have thrown halfway through building its world, so its objects are
        // cleared first.
        resetStatics();
        json j = file(c.file);
        c.breakIt(j);
        const std::string got = faultOf([&] {
            // The std::string makes this compare the text, not two pointers.
            if (std::string(c.file) == "world.json") {
                GameObject* parent = Engine::get().createObject("Game");
                content::buildIslandWorld(j["map"], "world.json: map", &parent->transform());
            } else {
                content::AircraftCatalogue::fromJson(j, "aircraft.json");
            }
        });
        // A load that wrongly succeeds gives "loaded" and fails here as well.
        EXPECT_EQ(got, c.message);
    }
}

TEST_F(ContentColourFields, TheAircraftsPaintTakesEveryForm) {
    json j = file("aircraft.json");
    // This replaces the whole colour table, so only these three keys are left. The wing has an
    // alpha of 0x80, and the trim mixes a whole number with fractions.
    j["aircraft"][0]["style"]["colors"] = {
        {"body", "#f0f0f0"}, {"wing", "#20408080"}, {"trim", {0.8, 0.1, 0.1, 1}}};
    j["skyDiver"]["colors"]["suit"] = "#ff7f00";
    // Only the absence of a fault is checked, not the colours that come out.
    EXPECT_EQ(faultOf([&] { content::AircraftCatalogue::fromJson(j, "aircraft.json"); }), "loaded");
}

// The sky of a world file: a copy of the content folder whose small world has one.
class SkyColours : public ContentColourFields {
protected:
    // Copies the content's JSON files into the temporary folder, then writes the small world with
    // the given sky over its copy. The order matters: copy_file throws if the destination already
    // exists.
    std::filesystem::path worldWithSky(const json& sky) {
        for (const auto& f : std::filesystem::directory_iterator(content::contentDir()))
            if (f.path().extension() == ".json")
                std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
        json world = file("devworld.json");
        world["sky"] = sky;
        return dir.write("devworld.json", world.dump());
    }
    aero::testing::TempDir dir;
};

TEST_F(SkyColours, TakeEveryForm) {
    worldWithSky(
        json::parse(R"({"color": "#336699", "ambient": [0.2, 0.3, 0.4], "sunColor": [1, 0.9, 0.8, 1]})"));
    content::FlightScene scene = content::FlightScene::build(dir.path(), "devworld.json");
    // 0x33, 0x66 and 0x99 are 51, 102 and 153, so the sky comes out near 0.2, 0.4 and 0.6. Six
    // digits carry no alpha, which then becomes 1, as it does for the three numbers of the ambient
    // light.
    const Color sky = scene.camera->GetComponent<Camera>()->backgroundColor;
    EXPECT_NEAR(sky.r, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(sky.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(sky.b, 0x99 / 255.0f, 1e-6f);
    EXPECT_EQ(sky.a, 1.0f);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.2f, 0.3f, 0.4f, 1.0f));
}

TEST_F(SkyColours, AWrongOneIsNamed) {
    const std::filesystem::path world = worldWithSky(json::parse(R"({"sunColor": "blue"})"));
    // The message opens with the full path of the file that was read, which is why it is built
    // from the path worldWithSky returned.
    EXPECT_EQ(faultOf([&] { content::FlightScene::build(dir.path(), "devworld.json"); }),
              world.string() + ": sky: sunColor: " + kColourFault);
}

}  // namespace
}  // namespace aero::test
