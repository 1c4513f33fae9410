#include "shell/GameHandler.h"

#include <algorithm>

#include "combat/Weapon.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/LandingArea.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

AERO_REGISTER_COMPONENT(GameHandler)

namespace {
const bool registered = registerStaticReset([] { GameHandler::gameFinished = false; });
}  // namespace

void GameHandler::fields(FieldVisitor& v) {
    v.field("selectedAircraftWeapon", selectedAircraftWeapon);
    v.field("selectedSkyDiverWeapon", selectedSkyDiverWeapon);
    v.field("airplane", airplane, Use::State);
    v.field("landingAreas", landingAreas, Use::State);
    v.field("map", map);
    v.field("maxHeight", maxHeight);
    v.field("pointA", pointA);
    v.field("pointB", pointB);
    v.field("isPaused", isPaused, Use::State);
}

void GameHandler::awake() {
    landingAreas.clear();
    for (LandingArea* a : gameObject().GetComponentsInChildren<LandingArea>()) landingAreas.emplace_back(a);
}

void GameHandler::start() {
    Aircraft::maxHeight = maxHeight;
    Aircraft::maxX = std::max(pointA.x, pointB.x);
    Aircraft::maxZ = std::max(pointA.y, pointB.y);
    Aircraft::minX = std::min(pointA.x, pointB.x);
    Aircraft::minZ = std::min(pointA.y, pointB.y);
}

LandingArea* GameHandler::getlandingArea(const std::string& id) const {
    for (const auto& a : landingAreas)
        if (a && a->areaID == id) return a.get();
    return nullptr;
}

}  // namespace aero
