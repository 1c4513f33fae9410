#pragma once
// The aircraft catalogue: content/aircraft.json lists every aircraft with its item id, the
// dimensions its procedural template is built from and its authored tuning values. Each entry
// becomes a template: body, wings and tail with their colliders, the wheels below the landing
// gear, and the child transforms the flight reads (model, subModel, landingGear, camPosTarget,
// camLookTarget, bottomFire, backAnchor).

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero::content {

// The aircraft sets of the hangar, one per kind of mission, by their AircraftSet names.
inline const std::vector<std::string>& aircraftSetNames() {
    static const std::vector<std::string> names = {"Dogfight", "Water",     "CropDuster", "PassengerSmall",
                                                   "PassengerLarge", "Racing", "Cargo", "Formation",
                                                   "MilitaryCargo", "jet"};
    return names;
}

struct CatalogueAircraft {
    std::string itemID;
    std::string name;
    GameObject* templ = nullptr;  // the aircraft template, outside the live scene
    std::vector<std::string> sets;  // the hangar sets it is offered in (aircraftSetNames)
    // The shop data of its catalogue entry: unlockMethod (Purchase, Unlock, Lottery,
    // AlwaysAvailable), normalPrice, unlockPage, spriteID, cameraDistance, cameraClamp.
    nlohmann::json shop;
};

class AircraftCatalogue {
public:
    // Reads and builds every entry; a fault throws ContentError naming the file, the entry and
    // the field.
    static AircraftCatalogue load(const std::filesystem::path& file);
    static AircraftCatalogue fromJson(const nlohmann::json& j, const std::string& file);

    const std::vector<CatalogueAircraft>& aircraft() const { return aircraft_; }
    // The sky-diver template (an Aircraft with skyDiver set, controlled by its SkyDiverControl);
    // null when the file has none.
    GameObject* skyDiver() const { return skyDiver_; }
    // The entries of one hangar set, in catalogue order.
    std::vector<const CatalogueAircraft*> set(const std::string& name) const;
    // Null when no entry has that id.
    const CatalogueAircraft* find(const std::string& itemID) const;
    // "plane1, plane2" for messages.
    std::string ids() const;

    // The authored settings of an aircraft template, as the flight reads them.
    static nlohmann::json tuning(const GameObject& templ);

private:
    std::vector<CatalogueAircraft> aircraft_;
    GameObject* skyDiver_ = nullptr;
};

// Builds one aircraft template from its catalogue entry; `where` names the file and entry.
GameObject* buildAircraftTemplate(const nlohmann::json& entry, const std::string& where);
// Builds the sky-diver template from the catalogue's "skyDiver" entry.
GameObject* buildSkyDiverTemplate(const nlohmann::json& entry, const std::string& where);

}  // namespace aero::content
