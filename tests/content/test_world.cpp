// The authored world and catalogue: the island world's landing areas, spawn points and delivery
// areas, and every catalogue aircraft flown from a runway (or put down on the sea) through the
// engine, as the player would fly it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "CommandLine.h"
#include "content/AircraftCatalogue.h"
#include "content/FlightScene.h"
#include "content/IslandWorld.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "flight/JetFlame.h"
#include "flight/LandingArea.h"
#include "flight/Propeller.h"
#include "flight/SpeedControl.h"
#include "flight/TrailHandler.h"
#include "missions/AreaData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "shell/GameHandler.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

// Puts the authored island world and the aircraft catalogue through the engine and checks that
// they hold together. The fixture builds a fresh FlightScene for each of its tests and steps it by
// hand, while takeOff flies one aircraft through the shared Input and the scene's throttle and
// hands back where it left the ground. Engine, Input and the active aircraft are shared statics,
// so state is reset around tests and a finished aircraft is destroyed before the next one flies.
// The later suites work without the fixture: they copy catalogue templates, parse command lines,
// run the game, and load deliberately damaged JSON to read the error.
constexpr float kDt = 0.02f;

class IslandWorldContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The old statics have to go before the scene is built, because the scene lives in the
        // shared engine that step() advances.
        resetStatics();
        Input::reset();
        scene = content::FlightScene::build();
        Engine::get().step(kDt);  // the landing areas tag themselves when they start
    }
    void TearDown() override {
        resetStatics();
        Input::reset();
    }
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i) Engine::get().step(kDt);
    }
    content::FlightScene scene;
};

// The box's size.x is the runway's width and size.z its length. The result is null when the area's
// object carries no box: the spawn point test asserts against that, while the other callers
// dereference it directly.
BoxCollider* runwayBox(const LandingArea& area) { return area.gameObject().GetComponent<BoxCollider>(); }

// Along the runway from its centre (negative toward the spawn end), and across it.
Vec2 onRunway(const LandingArea& area, const Vec3& p) {
    // Working in the area's own frame makes the result independent of the runway's heading. Note
    // the order: the returned x is the offset across the runway and the returned y the offset
    // along it.
    const Vec3 local = area.transform().InverseTransformPoint(p);
    return {local.x, local.z};
}

TEST_F(IslandWorldContent, SpawnPointsLieLevelOnTheirRunwayOnALandingSurface) {
    ASSERT_GE(scene.handler->landingAreas.size(), 10u);
    const int landing = Physics::nameToLayer("Landing");
    for (const auto& ref : scene.handler->landingAreas) {
        const LandingArea& area = *ref;
        SCOPED_TRACE(area.areaID);
        ASSERT_TRUE(area.spawnPoint);
        BoxCollider* box = runwayBox(area);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(area.gameObject().layer, landing);
        const Vec3 spawn = area.spawnPoint->position();
        const Vec2 at = onRunway(area, spawn);
        EXPECT_LT(std::fabs(at.x), box->size.x * 0.5f);
        EXPECT_LT(std::fabs(at.y), box->size.z * 0.5f);
        // At the start, facing along the runway, level.
        EXPECT_LT(at.y, -box->size.z * 0.4f);
        EXPECT_GT(glm::dot(area.spawnPoint->forward(), area.transform().forward()), 0.9999f);
        EXPECT_GT(area.spawnPoint->up().y, 0.9999f);
        // Straight below the spawn point the first thing is the runway, tagged "Landing", at the spawn's height.
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(spawn + Vec3(0.0f, 20.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 100.0f, ~0, &hit));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(&hit.collider->gameObject(), &area.gameObject());
        EXPECT_EQ(hit.collider->gameObject().tag, LandingArea::kTag);
        EXPECT_NEAR(hit.point.y, spawn.y, 0.01f);
        EXPECT_GT(hit.normal.y, 0.9999f);
        // The terrain lies under the runway deeper than a failed engine's glide sinks in a physics
        // step (wheels found in the runway are not in the ground beneath it as well), and a land
        // runway is not left hanging in the air.
        const float sinkInAStep = 20.0f * Time::fixedDeltaTime;
        for (float along = -0.5f; along <= 0.5f; along += 0.05f)
            for (float across : {-0.5f, 0.0f, 0.5f}) {
                const Vec3 p = area.transform().TransformPoint(
                    {across * box->size.x, 0.0f, along * box->size.z});
                const float ground = scene.terrain->heightAt(p.x, p.z);
                EXPECT_LT(ground, spawn.y - sinkInAStep) << along << " " << across;
                if (area.areaID != "lagoon") {
                    EXPECT_GT(ground, spawn.y - 1.0f) << along << " " << across;
                } else {
                    EXPECT_LT(ground, -2.0f) << "the water lane runs over land at " << along;
                }
            }
    }
}

TEST_F(IslandWorldContent, AreasAreUniqueAndTheFlyingAreaHoldsThemAll) {
    std::set<std::string> ids;
    int water = 0, grass = 0;
    float longest = 0.0f;
    for (const auto& ref : scene.handler->landingAreas) {
        // insert() reports false in its second member when the ID is already in the set, which is
        // how a duplicate shows up.
        EXPECT_TRUE(ids.insert(ref->areaID).second) << ref->areaID << " is used twice";
        // A single area with this text would still pass the uniqueness check, so it is refused
        // separately.
        EXPECT_NE(ref->areaID, "Unique Airport ID");
        EXPECT_FALSE(ref->missionTypeList.empty()) << ref->areaID;
        for (int t : ref->missionTypeList) EXPECT_TRUE(t >= 1 && t <= 3) << ref->areaID;
        const Vec3 p = ref->transform().position();
        // pointA and pointB are the low and high corners of the flying area as (x, z) pairs, so
        // their y is compared with world z. Each area's centre must stay more than 500 inside all
        // four edges.
        EXPECT_GT(p.x, scene.handler->pointA.x + 500.0f);
        EXPECT_LT(p.x, scene.handler->pointB.x - 500.0f);
        EXPECT_GT(p.z, scene.handler->pointA.y + 500.0f);
        EXPECT_LT(p.z, scene.handler->pointB.y - 500.0f);
        // Water and grass are recognised by shape here, not by a surface field: an area lower than
        // 1 counts as water, and a runway at most 30 wide counts as grass. A new land runway near
        // sea level would therefore break the count of exactly one water area.
        if (ref->gameObject().transform().position().y < 1.0f) ++water;
        longest = std::max(longest, runwayBox(*ref)->size.z);
        if (runwayBox(*ref)->size.x <= 30.0f) ++grass;
    }
    EXPECT_GE(ids.size(), 10u);
    EXPECT_EQ(water, 1);
    EXPECT_GE(grass, 3);
    EXPECT_GE(longest, 2500.0f);
    // The ceiling is well above the highest summit.
    EXPECT_GT(scene.handler->maxHeight, scene.terrain->maxHeight() + 1000.0f);

    ASSERT_GE(scene.handler->deliveryAreas.size(), 6u);
    std::set<std::string> names;
    for (const auto& ref : scene.handler->deliveryAreas) {
        ASSERT_TRUE(ref);
        EXPECT_TRUE(names.insert(ref->AreaName).second) << ref->AreaName;
        EXPECT_GT(ref->radius, 0.0f);
        EXPECT_FALSE(ref->deliveryItemName.empty()) << ref->AreaName;
        // On land, not out at sea.
        const Vec3 p = ref->transform().position();
        EXPECT_GT(scene.terrain->heightAt(p.x, p.z), 0.0f) << ref->AreaName;
        for (const auto& sub : ref->subArea) {
            ASSERT_TRUE(sub);
            // Distance plus the sub-area's own radius must stay below the outer radius, so the
            // sub-area fits inside completely. For example, a radius of 150 set 100 from the
            // centre reaches 250 and fits within 300. The distance is three-dimensional, so a
            // height difference uses up room too.
            EXPECT_LT(glm::length(sub->transform().position() - p) + sub->radius, ref->radius) << sub->AreaName;
        }
    }
}

// Full throttle from the spawn point; the stick pulled once the take-off run is done.
// Returns how far along the runway (from its centre) the aircraft was when it left the ground.
float takeOff(content::FlightScene& scene, const std::string& itemID, const std::string& areaID, float& height) {
    Aircraft* a = scene.fly(itemID, content::FlightStart{areaID, std::nullopt});
    const LandingArea& area = *scene.handler->getlandingArea(areaID);
    const float runwayY = area.transform().position().y;
    scene.throttle->setValue(1.0f);
    Engine::get().step(kDt);
    // The limit is 3000 steps of 0.02 s, one minute of flight; running out of it ends in the same
    // failure value as an overrun.
    for (int i = 0; i < 60 * 50; ++i) {
        // The pull stays in Input once set, even if the condition turns false again later; the
        // caller resets it before the next flight.
        if (a->groundTakeOff >= a->groundAccelTakeOff) Input::acceleration = Input::kRestingTilt + Vec3(0.0f, -0.3f, 0.0f);
        Engine::get().step(kDt);
        // 1e9 is larger than any runway's half-length, so the caller's single comparison also
        // fails for a destroyed aircraft, an overrun or a timeout.
        if (!a->gameObject().activeInHierarchy()) return 1e9f;  // destroyed
        // Written on each step rather than only on success, so that the caller's failure message
        // can show the last height reached.
        height = a->landingGear->position().y - runwayY;
        // A short hop does not count: the gear must also be more than 3 above the runway. The
        // position returned is thus where that height was passed, somewhat beyond the point where
        // the wheels left the ground.
        if (!a->onGround && height > 3.0f) return onRunway(area, a->transform().position()).y;
        if (onRunway(area, a->transform().position()).y > runwayBox(area)->size.z * 0.5f) break;
    }
    return 1e9f;
}

TEST_F(IslandWorldContent, EveryAircraftIsAirborneBeforeTheRunwayEnds) {
    // A standard 1300-unit runway for every aircraft; the water aerodrome for the sea planes.
    ASSERT_GE(scene.catalogue.aircraft().size(), 12u);
    std::vector<std::pair<std::string, bool>> fleet;
    for (const auto& entry : scene.catalogue.aircraft())
        fleet.emplace_back(entry.itemID, entry.templ->GetComponent<Aircraft>()->landOnWater);
    for (const auto& [itemID, seaPlane] : fleet) {
        // Sea planes have to manage both surfaces, so they fly twice, from harbour and from
        // lagoon.
        std::vector<std::string> runways = {"harbour"};
        if (seaPlane) runways.push_back("lagoon");
        for (const auto& runway : runways) {
            SCOPED_TRACE(itemID + " on " + runway);
            // One flight after the other in the same world: the last aircraft goes first.
            if (Aircraft* last = Aircraft::activeAircraft.get()) Engine::get().destroy(&last->gameObject());
            // The previous run ended with the stick pulled; without this reset the next aircraft
            // would begin its run with that tilt.
            Input::reset();
            step();
            float height = 0.0f;
            const float along = takeOff(scene, itemID, runway, height);
            // The limit is taken from the runway in use. Positions count from the centre, so the
            // end lies at half the length.
            const float half = runwayBox(*scene.handler->getlandingArea(runway))->size.z * 0.5f;
            EXPECT_LT(along, half) << "still on the ground (" << height << " up) at the runway's end";
        }
    }
}

// Full throttle without pulling up: the aircraft rolls the whole length of the international
// runway, its wheels on the runway all the way, unhurt; at the game's frame step and one more.
TEST_F(IslandWorldContent, TaxiingTheLengthOfTheRunwayHurtsNothing) {
    const LandingArea& area = *scene.handler->getlandingArea("intl");
    const float end = runwayBox(area)->size.z * 0.5f - 60.0f;
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        if (Aircraft* last = Aircraft::activeAircraft.get()) Engine::get().destroy(&last->gameObject());
        Input::reset();
        step();
        Aircraft* a = scene.fly("plane1", content::FlightStart{std::string("intl"), std::nullopt});
        scene.throttle->setValue(1.0f);
        float along = onRunway(area, a->transform().position()).y;
        for (int i = 0; i < 200 * 60 && along < end; ++i) {
            Engine::get().step(dt);
            ASSERT_TRUE(a->gameObject().activeInHierarchy()) << "destroyed " << along << " along the runway";
            along = onRunway(area, a->transform().position()).y;
        }
        EXPECT_GE(along, end);
        EXPECT_TRUE(a->onGround);
        EXPECT_EQ(a->armor, a->armorMax);
        EXPECT_EQ(a->currentLandArea.get(), &area);
    }
}

TEST_F(IslandWorldContent, SeaPlanesTouchDownOnWater) {
    std::vector<std::string> seaPlanes;
    for (const auto& entry : scene.catalogue.aircraft())
        if (entry.templ->GetComponent<Aircraft>()->landOnWater) seaPlanes.push_back(entry.itemID);
    EXPECT_GE(seaPlanes.size(), 2u);
    for (const auto& itemID : seaPlanes) {
        SCOPED_TRACE(itemID);
        // On the first pass there is no active aircraft and nothing is destroyed.
        if (Aircraft* last = Aircraft::activeAircraft.get()) Engine::get().destroy(&last->gameObject());
        Input::reset();
        step();
        // Open sea west of the main island: a gentle glide from 3 above the water, nose 3 degrees
        // down, throttle closed, gear (the floats) down.
        const Vec3 start(-12000.0f, 0.0f, -2000.0f);
        // Guards the chosen spot: if the terrain is reshaped so that land or shallows reach it,
        // the test stops here instead of failing later as a bad landing.
        ASSERT_LT(scene.terrain->heightAt(start.x, start.z), -20.0f);
        const Aircraft& tuned = *scene.catalogue.find(itemID)->templ->GetComponent<Aircraft>();
        // The gear hangs below the aircraft's origin, so its local y is negative and the sign is
        // turned. With a gear at -1.5, the origin starts at 4.5 and the floats are 3 above the
        // water at height 0. The template is read because the start height is needed before the
        // aircraft exists.
        const float gearDrop = -tuned.landingGear->localPosition.y;
        Aircraft* a = scene.fly(itemID, content::FlightStart{std::nullopt, std::array<float, 4>{
                                                                       start.x, gearDrop + 3.0f, start.z, 0.0f}});
        step();
        // ToggleWheel flips the state, so calling it with the gear already down would raise it.
        if (!a->wheelIsDown) a->ToggleWheel();
        ASSERT_TRUE(a->wheelIsDown);
        scene.throttle->setValue(0.0f);
        a->verticalAngle = 3.0f;
        bool down = false;
        // Allows 500 steps, 10 s of flight, and stops at the first step that reports ground
        // contact.
        for (int i = 0; i < 10 * 50 && !down; ++i) {
            Engine::get().step(kDt);
            ASSERT_TRUE(a->gameObject().activeInHierarchy()) << "destroyed on the water";
            down = a->onGround;
        }
        EXPECT_TRUE(down);
        // Two more seconds afloat show that the aircraft survives after the first touch and comes
        // to rest with its gear near the water level.
        step(100);
        EXPECT_TRUE(a->gameObject().activeInHierarchy());
        EXPECT_GT(a->armor, 0.0f);
        EXPECT_NEAR(a->landingGear->position().y, 0.0f, 1.0f);
    }
}

TEST(AircraftCatalogueContent, EverySetHasAnAircraftAndEveryModelItsParts) {
    // There is no fixture here, so the test clears the shared statics itself, at the start and
    // again at the end.
    resetStatics();
    auto cat = content::AircraftCatalogue::load(content::contentDir() / "aircraft.json");
    ASSERT_GE(cat.aircraft().size(), 12u);
    // IDs follow the position in the file, starting at plane1 for index 0. An entry inserted in
    // the middle shifts all later ones, which must then be renumbered.
    for (std::size_t i = 0; i < cat.aircraft().size(); ++i)
        EXPECT_EQ(cat.aircraft()[i].itemID, "plane" + std::to_string(i + 1));
    for (const auto& set : content::aircraftSetNames()) EXPECT_FALSE(cat.set(set).empty()) << set;
    EXPECT_EQ(cat.aircraft()[0].shop["unlockMethod"], "AlwaysAvailable");
    std::set<std::string> methods;
    std::set<int> sprites;
    for (const auto& entry : cat.aircraft()) {
        SCOPED_TRACE(entry.itemID);
        methods.insert(entry.shop["unlockMethod"].get<std::string>());
        EXPECT_TRUE(sprites.insert(entry.shop["spriteID"].get<int>()).second);
        EXPECT_FALSE(entry.sets.empty());
        // A live copy: its effects point at its own aircraft, not at the template's.
        GameObject* copy = instantiate(*entry.templ);
        auto* aircraft = copy->GetComponent<Aircraft>();
        ASSERT_NE(aircraft, nullptr);
        EXPECT_FALSE(aircraft->subModel->gameObject().GetComponentsInChildren<MeshRenderer>(true).empty());
        EXPECT_NE(aircraft->landingGear->gameObject().GetComponent<MeshRenderer>(), nullptr);
        const auto props = copy->GetComponentsInChildren<Propeller>(true);
        const auto flames = copy->GetComponentsInChildren<JetFlame>(true);
        // Taken together, these two checks demand exactly one kind of drive: propellers or jet
        // flames, never both and never neither.
        EXPECT_FALSE(props.empty() && flames.empty());
        EXPECT_TRUE(props.empty() || flames.empty());
        for (auto* p : props) EXPECT_EQ(p->plane.get(), aircraft);
        for (auto* f : flames) EXPECT_EQ(f->plane.get(), aircraft);
        const auto trails = copy->GetComponentsInChildren<TrailHandler>(true);
        ASSERT_EQ(trails.size(), 2u);
        for (auto* t : trails) {
            EXPECT_EQ(t->aircraft.get(), aircraft);
            EXPECT_NE(t->gameObject().GetComponent<TrailRenderer>(), nullptr);
        }
        // A jet's nose has no propeller; a sea plane floats.
        EXPECT_EQ(flames.empty(), std::find(entry.sets.begin(), entry.sets.end(), "jet") == entry.sets.end());
        // This one runs in one direction only: an aircraft may land on water without belonging to
        // the "Water" set.
        if (std::find(entry.sets.begin(), entry.sets.end(), "Water") != entry.sets.end()) {
            EXPECT_TRUE(aircraft->landOnWater);
        }
        // The copy goes at once, so that the copies do not pile up in the engine while the loop
        // runs.
        Engine::get().destroyImmediate(copy);
    }
    EXPECT_EQ(methods.size(), 4u);  // Purchase, Unlock, Lottery and AlwaysAvailable all occur
    ASSERT_NE(cat.skyDiver(), nullptr);
    EXPECT_TRUE(cat.skyDiver()->GetComponent<Aircraft>()->skyDiver);
    resetStatics();
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

struct CameraArg {
    const char* value;
    bool ok;
};

// The fixed camera of --camera: five numbers, or a message naming the option.
TEST(WorldCommandLine, CameraTakesFiveNumbers) {
    // The refused cases are four numbers, six numbers, a field that is no number, and nan, which
    // the standard float parsers accept as a value but which is no usable position.
    const CameraArg cases[] = {{"0,1000,-9000,0,8", true}, {"1.5,-2,3e3,-45,90", true}, {"0,1000,-9000,0", false},
                               {"0,1000,-9000,0,8,1", false}, {"0,1000,x,0,8", false}, {"0,nan,0,0,0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const char* argv[] = {"aerolumo", "--camera", c.value};
        app::ParseResult r = app::parseCommandLine(3, argv);
        // Has to be an assertion that stops the test, since the checks below read the result
        // according to the expected outcome.
        ASSERT_EQ(r.options.has_value(), c.ok) << r.message;
        if (!c.ok) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.message.find("--camera"), std::string::npos) << r.message;
        }
    }
    const char* argv[] = {"aerolumo", "--camera", "1,2,3,40,5"};
    app::ParseResult r = app::parseCommandLine(3, argv);
    // Both levels are checked before the dereference: the parse can fail, and a successful parse
    // can come without a camera.
    ASSERT_TRUE(r.options && r.options->camera);
    EXPECT_EQ(*r.options->camera, (std::array<float, 5>{1, 2, 3, 40, 5}));
    // A world value written as a path is refused with the same exit code as a bad camera.
    const char* bad[] = {"aerolumo", "--world", "../etc/passwd"};
    EXPECT_EQ(app::parseCommandLine(3, bad).exitCode, 2);
}

// A fixed camera inside a hill still runs, and says how far below the ground it is.
TEST(WorldCommandLine, ACameraBelowTheGroundIsWarnedOf) {
    struct Case {
        const char* camera;
        bool warned;
    };
    // The two cameras differ only in height over the same spot, 250 against 2500, so the ground at
    // x 2900, z 2500 must lie between the two. Reshaping that hill means choosing new numbers
    // here.
    for (const Case c : {Case{"2900,250,2500,0,2", true}, Case{"2900,2500,2500,0,2", false}}) {
        SCOPED_TRACE(c.camera);
        aero::testing::TempDir dir;
        const aero::testing::GameRun r = aero::testing::runGame(
            {"--headless", "--camera", c.camera, "--frames", "2", "--data-dir", (dir.path() / "data").string()}, dir);
        // The warning does not turn the run into a failure: both cameras must end with exit code
        // 0.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("below the ground") != std::string::npos, c.warned) << r.err;
    }
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// One damaged load: breakIt edits the parsed JSON of the named file in place. The trace reads the
// first two entries of named, so each case needs at least two.
struct BrokenWorld {
    const char* file;
    std::function<void(nlohmann::json&)> breakIt;
    std::vector<std::string> named;  // what the message must name
};

// Authoring faults in the world and the catalogue stop the load with the file, entry and field.
TEST(WorldContentFaults, BrokenEntriesAreNamed) {
    using nlohmann::json;
    // The edits address entries by index, so they depend on the order in the content files:
    // airport 0 must be intl for the duplicate ID to clash, airport 3 must be needle, and aircraft
    // index 4 is plane5. Reordering the files means updating these cases.
    const BrokenWorld cases[] = {
        {"world.json", [](json& j) { j["map"]["airports"][3]["surface"] = "lava"; }, {"needle", "surface"}},
        {"world.json", [](json& j) { j["map"]["airports"][1]["areaID"] = "intl"; }, {"intl", "areaID", "twice"}},
        {"world.json", [](json& j) { j["map"]["airports"][0]["missionTypeList"] = {1, 7}; }, {"intl", "missionTypeList"}},
        {"world.json", [](json& j) { j["map"]["airports"][2].erase("center"); }, {"tabletop", "center"}},
        {"world.json", [](json& j) { j["map"]["deliveryAreas"][0]["radius"] = -5; }, {"Harbour Town", "radius"}},
        {"world.json", [](json& j) { j["map"]["towns"][0]["people"] = 3; }, {"towns[0]", "people"}},
        {"aircraft.json", [](json& j) { j["aircraft"][4]["shop"]["unlockMethod"] = "Gift"; }, {"plane5", "unlockMethod", "Gift"}},
        {"aircraft.json", [](json& j) { j["aircraft"][1]["sets"] = {"Submarine"}; }, {"plane2", "sets", "Submarine"}},
        {"aircraft.json", [](json& j) { j["aircraft"][5]["shop"]["normalPrice"] = 0; }, {"plane6", "normalPrice"}},
        {"aircraft.json", [](json& j) { j["aircraft"][7]["style"]["engines"] = "rocket"; }, {"plane8", "engines"}},
        {"aircraft.json", [](json& j) { j["skyDiver"]["Aircraft"]["skyDiver"] = false; }, {"skyDiver", "skyDiver"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named[0] + " " + c.named[1]);
        // A load that throws midway can leave objects behind in the engine, so each case starts
        // from cleared statics.
        resetStatics();
        // The file is read afresh for each case, so that one fault never carries over into the
        // next.
        json j = content::readJsonFile(content::contentDir() / c.file);
        c.breakIt(j);
        try {
            if (std::string(c.file) == "world.json") {
                GameObject* parent = Engine::get().createObject("Game");
                content::buildIslandWorld(j["map"], "world.json: map", &parent->transform());
            } else {
                content::AircraftCatalogue::fromJson(j, "aircraft.json");
            }
            // Reached only when the loader accepted the damaged data. An exception of a type other
            // than ContentError is not caught below and fails the test as well.
            ADD_FAILURE() << "loaded without a fault";
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            // The message must contain the file name and each listed word as an exact substring,
            // so rewording a loader message is fine as long as these stay in it.
            EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
            for (const auto& n : c.named) EXPECT_NE(msg.find(n), std::string::npos) << "expected " << n << " in: " << msg;
        }
    }
    resetStatics();
}

}  // namespace
}  // namespace aero::test
