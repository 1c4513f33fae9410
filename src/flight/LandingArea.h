#pragma once
// Marks a runway or landing pad: names the area for the missions and tags its surface "Landing",
// so that touchdowns on it are valid.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class LandingArea : public Component {
    AERO_COMPONENT(LandingArea)
public:
    static constexpr const char* kTag = "Landing";

    std::string areaID = "Unique Airport ID";  // what the missions look the area up by
    std::string areaName = "Airport";          // shown on a destination's lock marker
    // Free-mission kinds offered here and the area's own kind, as the free missions'
    // FreeMissionType values.
    std::vector<int> missionTypeList;
    int missionType = 0;
    Ref<Transform> spawnPoint;  // where an aircraft is placed on this area
    bool onWater = false;       // a water runway: only an aircraft that lands on water stands on it

    // Whether an aircraft that can (or cannot) land on water can stand on this area.
    bool takes(bool landOnWater) const { return landOnWater || !onWater; }

    void fields(FieldVisitor& v) override;
    void start() override;
};

}  // namespace aero
