#include "flight/LandingArea.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(LandingArea)

void LandingArea::fields(FieldVisitor& v) {
    v.field("areaID", areaID);
    v.field("areaName", areaName);
    v.field("missionTypeList", missionTypeList);
    v.field("onWater", onWater);
    v.field("missionType", missionType);
    v.field("spawnPoint", spawnPoint);
}

void LandingArea::start() {
    gameObject().tag = kTag;
}

}  // namespace aero
