#pragma once
// A delivery or emergency destination of the free flight: a named circle on the map, with
// narrower areas inside it and the goods that can be delivered there.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class AreaData : public Component {
    AERO_COMPONENT(AreaData)
public:
    std::string AreaName;                       // shown to the player
    float radius = 500.0f;                      // world units around the object
    std::vector<Ref<AreaData>> subArea;         // narrower areas inside this one
    std::vector<std::string> deliveryItemName;  // goods that can be delivered here

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
