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

struct CatalogueAircraft {
    std::string itemID;
    std::string name;
    GameObject* templ = nullptr;  // the aircraft template, outside the live scene
};

class AircraftCatalogue {
public:
    // Reads and builds every entry; a fault throws ContentError naming the file, the entry and
    // the field.
    static AircraftCatalogue load(const std::filesystem::path& file);
    static AircraftCatalogue fromJson(const nlohmann::json& j, const std::string& file);

    const std::vector<CatalogueAircraft>& aircraft() const { return aircraft_; }
    // Null when no entry has that id.
    const CatalogueAircraft* find(const std::string& itemID) const;
    // "plane1, plane2" for messages.
    std::string ids() const;

    // The authored settings of an aircraft template, as the flight reads them.
    static nlohmann::json tuning(const GameObject& templ);

private:
    std::vector<CatalogueAircraft> aircraft_;
};

// Builds one aircraft template from its catalogue entry; `where` names the file and entry.
GameObject* buildAircraftTemplate(const nlohmann::json& entry, const std::string& where);

}  // namespace aero::content
