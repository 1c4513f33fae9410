// The mission templates of the content: see MissionContent.h.

#include "content/MissionContent.h"

#include <fmt/format.h>

#include "content/AircraftCatalogue.h"
#include "content/FormationContent.h"
#include "content/GuideModels.h"
#include "content/LowPoly.h"
#include "content/TemplateLoader.h"
#include "core/GameData.h"
#include "flight/LandingArea.h"
#include "missions/Checkpoints.h"
#include "missions/CubePickUp.h"
#include "missions/LandingMission.h"
#include "missions/MissionObject.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Serialize.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shell/GameHandler.h"

namespace aero::content {

using nlohmann::json;

namespace {

// A low-poly gem: an eight-sided double cone, pale blue, 20 units tall.
void dressGem(GameObject& gem) {
    LowPoly lp;
    const Color top(0.55f, 0.85f, 1.0f, 1.0f), bottom(0.25f, 0.55f, 0.95f, 1.0f);
    // Neither cone gets a base, because both bases would lie inside the closed gem.
    lp.cone(placeAt(Vec3(0.0f)), 7.0f, 10.0f, 8, top, false);
    // A half turn about x sends the tip from (0, 10, 0) to (0, -10, 0). Being a rotation and not a
    // mirroring, it keeps the triangles facing outwards, and the two eight-sided rims still meet.
    lp.cone(glm::rotate(glm::mat4(1.0f), glm::pi<float>(), Vec3(1.0f, 0.0f, 0.0f)), 7.0f, 10.0f, 8, bottom,
            false);
    auto material = std::make_shared<Material>(Color(1.0f));
    material->name = "Gem";
    material->vertexColors = true;
    gem.AddComponent<MeshRenderer>(lp.take("Gem"), material);
}

// Lists the area ids for the error texts below, separated by commas; null entries of the list are
// skipped.
std::string knownAreas(const GameHandler& flight) {
    std::string known;
    for (const auto& a : flight.landingAreas)
        if (a) known += (known.empty() ? "" : ", ") + a->areaID;
    return clipped(known, 300);  // an area id may itself be long
}

// Each id of a "destinationID" member (a text or a list of texts) of the mission's components
// must name a landing area.
void checkDestinations(const json& node, const std::string& where, const GameHandler& flight) {
    // Works on the JSON and not on the built components, so a "destinationID" is checked whatever
    // class of component carries it.
    for (const json& c : node.value("components", json::array())) {
        auto it = c.find("destinationID");
        if (it == c.end()) continue;
        std::vector<std::string> ids;
        if (it->is_string()) ids.push_back(it->get<std::string>());
        // Entries of a list that are not texts are passed over here; this function judges only
        // whether a named area exists.
        if (it->is_array())
            for (const json& id : *it)
                if (id.is_string()) ids.push_back(id.get<std::string>());
        // An empty id counts as no destination and passes. Whether a landing mission may go
        // without one is decided in checkLanding.
        for (const std::string& id : ids)
            if (!id.empty() && !flight.getlandingArea(id))
                throw ContentError(fmt::format("{}: destinationID: no landing area {} (there are: {})",
                                               where, quote(id), knownAreas(flight)));
    }
}

// What a landing mission needs to be set up: checkpoints or a target; a tour one wait and one
// announcement per stop.
void checkLanding(MissionObject& mission, const std::string& where) {
    // Missions of other classes fail both casts and leave this function unchecked. A landing
    // mission with checkpoints alone is accepted, as is one with a destination alone.
    if (auto* landing = dynamic_cast<LandingMission*>(&mission)) {
        if (landing->destinationID.empty() && landing->checkpoints.empty())
            throw ContentError(fmt::format(
                "{}: destinationID: a landing mission needs a destination, checkpoints or both", where));
    }
    auto* tour = dynamic_cast<LandingMultipleMission*>(&mission);
    if (!tour) return;
    const std::size_t stops = tour->destinationID.size();
    if (stops == 0)
        throw ContentError(fmt::format("{}: destinationID: a tour needs at least one stop", where));
    // Longer lists are accepted: a tour of 3 stops fails with 2 waits but passes with 4. The same
    // holds for the announcements.
    if (tour->waitTime.size() < stops)
        throw ContentError(fmt::format("{}: waitTime: expected one wait per stop ({} stops)", where, stops));
    if (tour->announcements.size() < stops)
        throw ContentError(
            fmt::format("{}: announcements: expected one text per stop ({} stops)", where, stops));
}

MissionObject* buildMission(const json& node, const std::string& file, std::size_t index,
                            const GameHandler& flight, const AircraftCatalogue* catalogue) {
    const std::string label = node.is_object() && node.contains("name") && node["name"].is_string()
                                  ? fmt::format("mission {}", quote(node["name"].get<std::string>()))
                                  : fmt::format("mission {}", index + 1);
    const std::string where = fmt::format("{}: {}", file, label);
    GameObject* root = buildNode(node, where);
    auto* mission = root->GetComponent<MissionObject>();
    if (!mission) throw ContentError(fmt::format("{}: expected a MissionObject component", where));
    if (mission->missionID < 0 || mission->missionID >= GameData::kMissions)
        throw ContentError(fmt::format("{}: missionID: {} is outside 0..{}", where, mission->missionID,
                                       GameData::kMissions - 1));
    if (!mission->LandingAreaID.empty() && !flight.getlandingArea(mission->LandingAreaID))
        throw ContentError(fmt::format("{}: LandingAreaID: no landing area {} (there are: {})", where,
                                       quote(mission->LandingAreaID), knownAreas(flight)));
    // The hangar badges it and a mission started without a choice flies it.
    if (catalogue && !mission->recommended.empty() && !catalogue->find(mission->recommended))
        throw ContentError(fmt::format("{}: recommended: no aircraft {} in the catalogue (there are: {})",
                                       where, quote(mission->recommended), clipped(catalogue->ids(), 300)));
    checkDestinations(node, where, flight);
    checkLanding(*mission, where);
    dressGuides(*root);
    dressCloseFlight(*root);
    return mission;
}

// A node of `what` built from content, which must carry a T.
template <class T>
GameObject* buildWith(const json& node, const std::string& where, const char* component) {
    GameObject* obj = buildNode(node, where);
    if (!obj->GetComponent<T>()) throw ContentError(fmt::format("{}: expected a {} component", where, component));
    return obj;
}

// The free flight's blimps and job templates, when the file has them.
void readFreeFlight(const ContentReader& r, const std::string& where, MissionContent& out) {
    if (const json* blimps = r.find("blimps")) {
        if (!blimps->is_array()) r.fail("blimps", "expected a list of blimp nodes");
        for (std::size_t i = 0; i < blimps->size(); ++i)
            out.blimps.push_back(
                buildWith<CubePickUp>((*blimps)[i], fmt::format("{}: blimps[{}]", where, i), "CubePickUp"));
    }
    if (const json* jobs = r.find("jobs")) {
        const ContentReader j(*jobs, where + ": jobs");
        j.onlyKeys({"landing", "dropPoint"});
        out.jobLanding = buildWith<LandingMission>(j.member("landing"), where + ": jobs: landing", "LandingMission");
        out.jobDropPoint =
            buildWith<NormalCheckpoint>(j.member("dropPoint"), where + ": jobs: dropPoint", "NormalCheckpoint");
        dressGuides(*out.jobDropPoint);
    }
}

}  // namespace

MissionContent MissionContent::load(const std::filesystem::path& file, const GameHandler& flight,
                                    const AircraftCatalogue* catalogue) {
    return fromJson(readJsonFile(file), file.string(), flight, catalogue);
}

MissionContent MissionContent::fromJson(const json& j, const std::string& where, const GameHandler& flight,
                                        const AircraftCatalogue* catalogue) {
    const ContentReader r(j, where);
    r.onlyKeys({"gem", "blimps", "jobs", "missions"});
    MissionContent out;
    out.gem = buildNode(r.member("gem"), where + ": gem");
    dressGem(*out.gem);
    readFreeFlight(r, where, out);
    const json& list = r.member("missions");
    if (!list.is_array()) r.fail("missions", "expected a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        MissionObject* m = buildMission(list[i], where, i, flight, catalogue);
        if (const MissionObject* earlier = out.find(m->missionID))
            throw ContentError(fmt::format("{}: mission {}: missionID: {} is used by mission {}", where,
                                           quote(m->gameObject().name), m->missionID,
                                           quote(earlier->gameObject().name)));
        out.missions.push_back(m);
    }
    return out;
}

MissionObject* MissionContent::find(int missionID) const {
    // A plain search in file order; fromJson keeps ids unique, so at most one of its templates
    // matches.
    for (MissionObject* m : missions)
        if (m->missionID == missionID) return m;
    return nullptr;
}

std::string MissionContent::ids() const {
    std::string out;
    // The separator goes before each id but the first, so no comma trails and an empty list gives
    // an empty text.
    for (const MissionObject* m : missions) out += (out.empty() ? "" : ", ") + std::to_string(m->missionID);
    return out;
}

json MissionContent::list() const {
    json out = json::array();
    for (MissionObject* m : missions) {
        // The target areas: the destinationID of a landing mission (one or a list), none otherwise.
        const json fields = dumpFields(*m);
        json targets = json::array();
        // The targets come from the dumped fields, so no cast to a mission class is needed. A list
        // is taken over as it stands, a single id "A" becomes ["A"], and an empty or absent id
        // leaves [].
        if (auto it = fields.find("destinationID"); it != fields.end()) {
            if (it->is_array())
                targets = *it;
            else if (it->is_string() && !it->get<std::string>().empty())
                targets.push_back(*it);
        }
        // The game mode is written as its enum number, not as a name.
        out.push_back({{"missionID", m->missionID},
                       {"missionName", m->missionName},
                       {"type", m->typeName()},
                       {"gameMode", static_cast<int>(m->gameMode)},
                       {"start", m->LandingAreaID},
                       {"targets", targets}});
    }
    return out;
}

}  // namespace aero::content
