// The mission templates of the content: the island's missions.json builds, and every kind of
// broken mission entry is refused naming the file, the mission and the field.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/MissionContent.h"
#include "flight/LandingArea.h"
#include "missions/FreeMission.h"
#include "missions/MissionObject.h"
#include "platform/engine/ContentReader.h"
#include "platform/physics/Collider.h"
#include "shell/GameHandler.h"
#include "support/ContentFault.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using nlohmann::json;

// Feeds mission files to MissionContent and checks what it builds or how it refuses them. The
// shipped missions.json is loaded against a world with the full set of landing areas. The broken
// files all start from one small valid mission, which a table entry then damages in one way. The
// fixture supplies a game with two landing areas for that mission to refer to, and turns the
// thrown error into text that the table's expected fragments are searched in.
class MissionContentTest : public EngineFixture {
protected:
    // The base set-up runs first because make needs its engine. Both areas are placed below the
    // game object before GameHandler is added, in the order that the unknown start area case
    // expects to read back: "intl, harbour".
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* game = make("Game");
        for (const char* id : {"intl", "harbour"}) {
            auto* area = make(id, game)->AddComponent<LandingArea>();
            area->areaID = id;
        }
        flight = game->AddComponent<GameHandler>();
    }
    // A file of one mission with the given component values.
    static json oneMission(const json& values) {
        // These defaults form a valid component: the start area is one that SetUp creates. A key
        // in values replaces the default of the same name, and other keys are added.
        json component = {{"type", "MissionObject"}, {"missionID", 4}, {"LandingAreaID", "intl"}};
        component.update(values);
        // The extra braces make one-element arrays, so the table can reach the parts as
        // missions[0] and components[0]. The child "Cam" is the mission's only node, which leaves
        // names such as "Nowhere" and "CP9" unresolved.
        return {{"gem", {{"name", "Gem"}}},
                {"missions",
                 {{{"name", "Tour"}, {"components", {component}}, {"children", {{{"name", "Cam"}}}}}}}};
    }
    // Returns the error text, or an empty string when the file builds. An empty result fails the
    // caller's search for the file name, so an accepted file can't pass unnoticed. Exceptions of
    // other types are not caught here.
    std::string faultOf(const json& file) const {
        try {
            content::MissionContent::fromJson(file, "content/missions.json", *flight);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    GameHandler* flight = nullptr;
};

TEST_F(MissionContentTest, TheIslandMissionsBuild) {
    GameObject* game = make("Island");
    for (const char* id : {"intl", "harbour", "tabletop", "needle", "green", "palm", "north", "east", "south",
                           "west", "fareast", "lagoon"}) {
        auto* area = make(id, game)->AddComponent<LandingArea>();
        area->areaID = id;
    }
    auto* island = game->AddComponent<GameHandler>();
    const auto c = content::MissionContent::load(contentDir() / "missions.json", *island);
    ASSERT_NE(c.gem, nullptr);
    EXPECT_TRUE(c.gem->isTemplate());
    ASSERT_NE(c.find(0), nullptr);
    EXPECT_TRUE(c.find(0)->gameObject().isTemplate());
    EXPECT_TRUE(c.find(0)->gemLocation);
    EXPECT_EQ(c.list()[0]["missionID"], 0);
    EXPECT_EQ(c.list()[0]["targets"], json::array({"intl"}));
    // Four kinds of flight at least: a first flight, a route, a tour and an engine failure.
    ASSERT_GE(c.missions.size(), 4u);
    // Every mission that ends hides a gem (the free flight and the stunt mode go on until left).
    for (const MissionObject* m : c.missions)
        if (!dynamic_cast<const FreeMission*>(m)) {
            EXPECT_TRUE(m->gemLocation) << m->missionName;
        }
    // Each checkpoint is drawn: a ring, a light pillar and a trigger.
    Transform* cp = c.find(0)->transform().Find("Checkpoint1");
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp->Find("Ring"), nullptr);
    EXPECT_NE(cp->Find("Pillar"), nullptr);
    EXPECT_TRUE(cp->gameObject().GetComponent<Collider>()->isTrigger);
}

// The name only labels a case in failure output, except for "no gem", which the loop below
// compares against.
struct BadMission {
    std::string name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;
};

TEST_F(MissionContentTest, BrokenMissionsAreNamed) {
    const BadMission cases[] = {
        {"unknown start area",
         [](json& f) { f["missions"][0]["components"][0]["LandingAreaID"] = "atlantis"; },
         {"LandingAreaID", "\"atlantis\"", "intl, harbour"}},
        {"id above 99",
         [](json& f) { f["missions"][0]["components"][0]["missionID"] = 100; },
         {"missionID", "100"}},
        {"negative id",
         [](json& f) { f["missions"][0]["components"][0]["missionID"] = -1; },
         {"missionID", "-1"}},
        {"duplicate id",
         [](json& f) {
             // The copy keeps missionID 4 and changes only the name. The message has to name both
             // missions: "Again" is listed here, and the loop looks for "Tour" as well.
             json second = f["missions"][0];
             second["name"] = "Again";
             f["missions"].push_back(second);
         },
         {"\"Again\"", "missionID", "4", "used by"}},
        {"missing node",
         [](json& f) { f["missions"][0]["components"][0]["premissionCamPosition"] = "Nowhere"; },
         {"premissionCamPosition", "Nowhere"}},
        {"unknown field", [](json& f) { f["missions"][0]["components"][0]["stars"] = 3; }, {"stars"}},
        {"no mission component",
         [](json& f) {
             // The whole component is replaced, so the mission is left with a component of a known
             // type but none that is a mission.
             f["missions"][0]["components"][0] = {{"type", "LandingArea"}};
         },
         {"MissionObject"}},
        {"no gem", [](json& f) { f.erase("gem"); }, {"gem"}},
        {"unknown destination",
         [](json& f) {
             // The type changes along with the field, as a destination belongs to a landing
             // mission; the start area and missionID stay valid.
             f["missions"][0]["components"][0]["type"] = "LandingMission";
             f["missions"][0]["components"][0]["destinationID"] = "atlantis";
         },
         {"destinationID", "\"atlantis\""}},
        {"unknown tour stop",
         [](json& f) {
             // All three lists have two entries, so their lengths agree and the unknown second
             // stop is the only fault.
             json& c = f["missions"][0]["components"][0];
             c["type"] = "LandingMultipleMission";
             c["destinationID"] = {"harbour", "atlantis"};
             c["waitTime"] = {1, 1};
             c["announcements"] = {"", ""};
         },
         {"destinationID", "\"atlantis\""}},
        {"tour without waits",
         [](json& f) {
             // Here both stops exist, but there is one wait for two stops, so the message must
             // give the count as "2 stops".
             json& c = f["missions"][0]["components"][0];
             c["type"] = "LandingMultipleMission";
             c["destinationID"] = {"harbour", "intl"};
             c["waitTime"] = {1};
             c["announcements"] = {"", ""};
         },
         {"waitTime", "2 stops"}},
        {"landing with nothing to do",
         [](json& f) { f["missions"][0]["components"][0]["type"] = "LandingMission"; },
         {"destinationID", "checkpoints"}},
        {"checkpoint list naming a missing node",
         [](json& f) {
             json& c = f["missions"][0]["components"][0];
             c["type"] = "LandingMission";
             c["checkpoints"] = {"CP9"};
         },
         {"checkpoints", "CP9"}},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh file, so that one breakage cannot carry over into the next.
        json file = oneMission(json::object());
        c.breakIt(file);
        const std::string fault = faultOf(file);
        EXPECT_NE(fault.find("content/missions.json"), std::string::npos) << c.name << ": " << fault;
        // The gem stands at the top level of the file, outside the missions, so its fault has no
        // mission to name.
        if (c.name != "no gem") {
            EXPECT_NE(fault.find("\"Tour\""), std::string::npos) << c.name << ": " << fault;
        }
        for (const auto& n : c.named) EXPECT_NE(fault.find(n), std::string::npos) << c.name << ": " << fault;
    }
}

// The hangar badges the recommended aircraft and a mission started without a choice flies it: it is
// one of the catalogue's.
TEST_F(MissionContentTest, TheRecommendedAircraftIsOneOfTheCatalogue) {
    const auto catalogue = content::AircraftCatalogue::load(contentDir() / "aircraft.json");
    const auto faultWith = [&](const char* recommended) {
        return test::faultOf([&] {
            content::MissionContent::fromJson(oneMission({{"recommended", recommended}}),
                                              "content/missions.json", *flight, &catalogue);
        });
    };
    EXPECT_EQ(faultWith("plane3"), "");
    EXPECT_EQ(faultWith(""), "");  // none: the hangar's first
    EXPECT_EQ(
        faultWith("plane999").substr(0, 110),
        "content/missions.json: mission \"Tour\": recommended: no aircraft \"plane999\" in the catalogue "
        "(there are: plane1");
}

}  // namespace
}  // namespace aero::test
