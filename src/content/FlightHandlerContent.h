#pragma once
// The flight's authored values, from the "GameHandler" block of a world file:
//
//   "GameHandler": { "maxHeight": 3000, "pointA": [-29000, -29000], "pointB": [29000, 29000],
//                    "map": "Map", "horizon": "Map/Horizon", "waterSplash": "Map/Splash",
//                    "deliveryAreas": ["Map/DeliveryAreas/Harbour Town"],
//                    "selectedSkyDiver": "SkyDiver" }
//
// maxHeight is the ceiling and pointA, pointB two opposite corners [x, z] of the flying area; map,
// horizon, waterSplash and deliveryAreas are paths of objects below the flight's own object (the
// world is built there first); selectedSkyDiver names the catalogue's sky-diver. horizon,
// waterSplash, deliveryAreas and selectedSkyDiver may be left out.

#include <nlohmann/json.hpp>
#include <string>

namespace aero {
class GameHandler;
}

namespace aero::content {

class AircraftCatalogue;

// Gives `handler` the values of `j`; a fault throws ContentError naming `where` and the key.
void loadFlightHandler(GameHandler& handler, const nlohmann::json& j, const std::string& where,
                       const AircraftCatalogue& catalogue);

}  // namespace aero::content
