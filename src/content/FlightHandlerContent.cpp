// Reads the flight's authored values: see FlightHandlerContent.h.

#include "content/FlightHandlerContent.h"

#include <fmt/format.h>

#include "content/AircraftCatalogue.h"
#include "flight/SkyDiverControl.h"
#include "missions/AreaData.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/FieldCheck.h"
#include "platform/render/ParticleSystem.h"
#include "shell/GameHandler.h"

namespace aero::content {

using nlohmann::json;

namespace {

// A corner of the flying area: [x, z].
Vec2 corner(const ContentReader& r, const std::string& key) {
    return r.vec2(key, "expected a point [x, z]");
}

// The object a path names below the flight's object.
GameObject& below(const GameHandler& handler, const json& path, const std::string& key,
                  const std::string& where) {
    // The type is tested before get, which would throw the JSON library's own error on a number. A
    // non-string, an empty path and a path that finds nothing all end as null, and so in one
    // ContentError that quotes the value.
    Transform* t = path.is_string() && !path.get<std::string>().empty()
                       ? handler.transform().Find(path.get<std::string>())
                       : nullptr;
    if (!t) throw ContentError(fmt::format("{}: \"{}\": no object {} in the world", where, key, path.dump()));
    return t->gameObject();
}

// The component T of the object a path names.
template <class T>
T& componentBelow(const GameHandler& handler, const json& path, const std::string& key,
                  const std::string& where, const char* what) {
    T* c = below(handler, path, key, where).GetComponent<T>();
    if (!c) throw ContentError(fmt::format("{}: \"{}\": {} is not {}", where, key, path.dump(), what));
    return *c;
}

// Does not search: the catalogue offers one sky-diver, and the authored name has to match it. No
// sky-diver, another name, or a template without SkyDiverControl all give the same error, which
// adds the name the catalogue does have.
SkyDiverControl& skyDiverNamed(const ContentReader& r, const std::string& where,
                               const AircraftCatalogue& catalogue) {
    const std::string name = r.text("selectedSkyDiver");
    GameObject* templ = catalogue.skyDiver();
    SkyDiverControl* control =
        templ && templ->name == name ? templ->GetComponent<SkyDiverControl>() : nullptr;
    if (!control)
        throw ContentError(fmt::format("{}: \"selectedSkyDiver\": the catalogue has no sky-diver \"{}\"{}",
                                       where, name,
                                       templ ? fmt::format(" (it has \"{}\")", templ->name) : ""));
    return *control;
}

}  // namespace

// Must run after the world stands below the handler's object, since the paths are resolved there.
// The fields are written one by one, so a throw leaves the handler partly filled.
void loadFlightHandler(GameHandler& handler, const json& j, const std::string& where,
                       const AircraftCatalogue& catalogue) {
    const ContentReader r(j, where);
    r.onlyKeys({"maxHeight", "pointA", "pointB", "map", "horizon", "waterSplash", "deliveryAreas",
                "selectedSkyDiver"});
    handler.maxHeight = r.number("maxHeight");
    handler.pointA = corner(r, "pointA");
    handler.pointB = corner(r, "pointB");
    // The handler keeps the address of the found transform, not a copy.
    handler.map = &below(handler, r.member("map"), "map", where).transform();
    // When left out, the field keeps its earlier value; FlightScene::build fills a null horizon or
    // splash afterwards.
    if (j.contains("horizon")) handler.horizon = &below(handler, j["horizon"], "horizon", where).transform();
    if (j.contains("waterSplash"))
        handler.waterSplash = &componentBelow<ParticleSystem>(handler, j["waterSplash"], "waterSplash", where,
                                                              "a particle system");
    // Cleared even when the key is absent, so a second load replaces the list and does not add to
    // it.
    handler.deliveryAreas.clear();
    if (j.contains("deliveryAreas")) {
        const json& list = j["deliveryAreas"];
        if (!list.is_array())
            throw ContentError(fmt::format("{}: \"deliveryAreas\": expected a list of paths", where));
        for (const json& path : list)
            handler.deliveryAreas.emplace_back(
                &componentBelow<AreaData>(handler, path, "deliveryAreas", where, "a delivery area"));
    }
    if (j.contains("selectedSkyDiver")) handler.selectedSkyDiver = &skyDiverNamed(r, where, catalogue);
    // The registered range checks run once all values are in place, such as the limit of 1e5 on
    // maxHeight. They know only the field, so the error is thrown again with `where` in front.
    try {
        FieldChecks::run(handler);
    } catch (const ContentError& e) {
        throw ContentError(fmt::format("{}: {}", where, e.what()));
    }
}

}  // namespace aero::content
