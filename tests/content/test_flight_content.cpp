// The flight's authored values from a world file's "GameHandler" block, read into a small world,
// with the faults an author can make; and the flight scene of the island world as the content
// gives it: the flight's values, the sky, the hangar's list of the catalogue and the sky-diver.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/FlightHandlerContent.h"
#include "content/FlightScene.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/SkyDiverControl.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/AreaData.h"
#include "platform/render/ParticleSystem.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "world/SunHandler.h"

namespace aero::test {
namespace {

using nlohmann::json;

// Reads a flight's settings from JSON into a GameHandler and checks that values, scene objects and
// faults come out as the content says. SetUp builds a small world whose object names match the
// paths in block(), and read() passes a block to the loader along with the catalogue that knows
// the sky-diver. Tests change their own copy of that block, to leave out optional keys or to break
// one field. The last test builds the real island scene and checks how its handler, camera, main
// controller and hangar are linked.
class FlightContent : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        catalogue = content::AircraftCatalogue::load(content::contentDir() / "aircraft.json");
        GameObject* game = make("Game");
        GameObject* map = make("Map", game);
        GameObject* areas = make("DeliveryAreas", map);
        harbour = make("Harbour", areas)->AddComponent<AreaData>();
        farm = make("Farm", areas)->AddComponent<AreaData>();
        horizon = &make("Horizon", map)->transform();
        splash = make("Splash", map)->AddComponent<ParticleSystem>();
        // Rock is a plain object without AreaData, there to be wrongly named as a delivery area.
        make("Rock", map);
        handler = game->AddComponent<GameHandler>();
    }
    // The text passed here is what fault messages are expected to contain, so it must match the
    // one the fault test searches for.
    void read(const json& j) {
        content::loadFlightHandler(*handler, j, "world.json: GameHandler", catalogue);
    }

    // Paths start below "Game", the object that holds the handler. The areas are listed in the
    // opposite order to their creation, so the test can tell the list's order from the tree's.
    // Each call parses a fresh copy that a test may change freely.
    static json block() {
        return json::parse(R"({"maxHeight": 3000, "pointA": [100, -50], "pointB": [-100, 50], "map": "Map",
            "horizon": "Map/Horizon", "waterSplash": "Map/Splash",
            "deliveryAreas": ["Map/DeliveryAreas/Farm", "Map/DeliveryAreas/Harbour"],
            "selectedSkyDiver": "SkyDiver"})");
    }

    content::AircraftCatalogue catalogue;
    GameHandler* handler = nullptr;
    AreaData *harbour = nullptr, *farm = nullptr;
    Transform* horizon = nullptr;
    ParticleSystem* splash = nullptr;
};

TEST_F(FlightContent, EveryValueReachesTheFlight) {
    read(block());
    EXPECT_EQ(handler->maxHeight, 3000.0f);
    EXPECT_EQ(handler->pointA, Vec2(100.0f, -50.0f));
    EXPECT_EQ(handler->pointB, Vec2(-100.0f, 50.0f));
    // The engine looks from the root, so this path includes "Game", unlike the one in the block.
    EXPECT_EQ(handler->map.get(), &engine().find("Game/Map")->transform());
    EXPECT_EQ(handler->horizon.get(), horizon);
    EXPECT_EQ(handler->waterSplash.get(), splash);
    ASSERT_EQ(handler->deliveryAreas.size(), 2u);
    // Farm comes first because the block lists it first, although Harbour was created before it.
    EXPECT_EQ(handler->deliveryAreas[0].get(), farm);
    EXPECT_EQ(handler->deliveryAreas[1].get(), harbour);
    // The name in the block must lead to the component on the catalogue's own template.
    EXPECT_EQ(handler->selectedSkyDiver.get(), catalogue.skyDiver()->GetComponent<SkyDiverControl>());
}

TEST_F(FlightContent, OptionalValuesMayBeLeftOut) {
    json j = block();
    // What remains is the required part: maxHeight, the two corner points and the map.
    for (const char* k : {"horizon", "waterSplash", "deliveryAreas", "selectedSkyDiver"}) j.erase(k);
    read(j);
    EXPECT_FALSE(handler->horizon);
    EXPECT_FALSE(handler->waterSplash);
    EXPECT_TRUE(handler->deliveryAreas.empty());
    EXPECT_FALSE(handler->selectedSkyDiver);
}

// One way to spoil a good block. breakIt edits a valid copy, and every text in named must appear
// somewhere in the message, in any order.
struct BlockFault {
    const char* name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> named;  // what the message must name besides the block
};
// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const BlockFault& f, std::ostream* os) {
    *os << f.name;
}

class FlightContentFault : public FlightContent, public ::testing::WithParamInterface<BlockFault> {};

TEST_P(FlightContentFault, IsNamed) {
    json j = block();
    GetParam().breakIt(j);
    try {
        read(j);
        // Reached only if the read throws nothing, which would otherwise let the test pass in
        // silence.
        ADD_FAILURE() << "read without a fault";
    } catch (const ContentError& e) {
        const std::string msg = e.what();
        // Only parts of the message are compared, so its wording may change as long as the block,
        // the field and the wrong value are still named.
        EXPECT_NE(msg.find("world.json: GameHandler"), std::string::npos) << msg;
        for (const auto& n : GetParam().named)
            EXPECT_NE(msg.find(n), std::string::npos) << n << " in: " << msg;
    }
}

// Each case breaks a single field, so the fault can come from nowhere else. The wrong targets do
// exist where the kind is at issue: Map/Rock is an object without AreaData, and Map/Horizon one
// without a particle system, so those faults are about the component and not the path.
INSTANTIATE_TEST_SUITE_P(
    Faults, FlightContentFault,
    ::testing::Values(
        BlockFault{"UnknownKey", [](json& j) { j["sun"] = "Sun"; }, {"sun"}},
        BlockFault{"CeilingNotANumber", [](json& j) { j["maxHeight"] = "high"; }, {"maxHeight"}},
        BlockFault{"CornerOfOneNumber", [](json& j) { j["pointA"] = {100}; }, {"pointA", "[x, z]"}},
        BlockFault{"NoMap", [](json& j) { j.erase("map"); }, {"map", "missing"}},
        BlockFault{"MapNowhere", [](json& j) { j["map"] = "Nowhere"; }, {"map", "Nowhere"}},
        BlockFault{"NotADeliveryArea",
                   [](json& j) { j["deliveryAreas"] = {"Map/Rock"}; },
                   {"deliveryAreas", "Map/Rock", "delivery area"}},
        BlockFault{"DeliveryAreasNotAList",
                   [](json& j) { j["deliveryAreas"] = "Map/DeliveryAreas"; },
                   {"deliveryAreas", "list"}},
        BlockFault{"SplashWithoutParticles",
                   [](json& j) { j["waterSplash"] = "Map/Horizon"; },
                   {"waterSplash", "Map/Horizon", "particle system"}},
        BlockFault{"UnknownSkyDiver",
                   [](json& j) { j["selectedSkyDiver"] = "Parachutist"; },
                   {"selectedSkyDiver", "Parachutist", "SkyDiver"}}),
    ByName{});

// The island world as authored: the flight's values, wired on to the main controller and the
// camera; the sky controller; the hangar's list in catalogue order with each unlock kind.
TEST(IslandFlight, TheContentGivesTheFlightItsValues) {
    // This test has no fixture, so it clears the global state itself, here and at the end.
    resetStatics();
    content::FlightScene scene = content::FlightScene::build();
    GameHandler& h = *scene.handler;
    EXPECT_EQ(h.map.get(), &scene.map->transform());
    EXPECT_EQ(scene.main->map.get(), h.map.get());
    // A lower bound, so that more areas can be added to the island without changing the test.
    EXPECT_GE(h.deliveryAreas.size(), 6u);
    ASSERT_NE(scene.catalogue.skyDiver(), nullptr);
    EXPECT_EQ(h.selectedSkyDiver.get(), scene.catalogue.skyDiver()->GetComponent<SkyDiverControl>());
    // The link must run both ways: the sky-diver has an aircraft, and that aircraft's controller
    // is the same sky-diver.
    EXPECT_EQ(h.selectedSkyDiver->aircraft->controller.get(), h.selectedSkyDiver.get());
    // No horizon or splash is authored yet; the camera gets what the flight has.
    EXPECT_EQ(scene.camera->horizon.get(), h.horizon.get());
    EXPECT_EQ(scene.camera->waterSplash.get(), h.waterSplash.get());
    // Checked first, because two empty references would also be equal on the next line.
    ASSERT_TRUE(h.sun);
    EXPECT_EQ(scene.main->sun.get(), h.sun.get());

    ASSERT_EQ(scene.main->hangarHandler.get(), scene.hangar);
    const auto& all = scene.hangar->aircraftsAll;
    // The loop below uses one index for both lists, so their sizes must agree before it runs.
    ASSERT_EQ(all.size(), scene.catalogue.aircraft().size());
    const std::map<std::string, ShopItem::unlockType> kinds = {
        {"Purchase", ShopItem::unlockType::Purchase},
        {"Unlock", ShopItem::unlockType::Unlock},
        {"Lottery", ShopItem::unlockType::Lottery},
        {"AlwaysAvailable", ShopItem::unlockType::AlwaysAvailable}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const content::CatalogueAircraft& entry = scene.catalogue.aircraft()[i];
        SCOPED_TRACE(entry.itemID);
        EXPECT_EQ(all[i]->itemID, entry.itemID);
        // at() throws for an unlockMethod that is not in the table, so an unknown name in the
        // content fails the test instead of passing as a default kind.
        EXPECT_EQ(all[i]->unlockMethod, kinds.at(entry.shop["unlockMethod"].get<std::string>()));
        // The shop item must point to the aircraft on the catalogue's template itself, not to a
        // copy of it.
        EXPECT_EQ(all[i]->aircraft.get(), entry.templ->GetComponent<Aircraft>());
    }
    resetStatics();
}

}  // namespace
}  // namespace aero::test
