/*
 * Registers the area component and exposes its name, radius, sub-areas and deliverable goods to
 * the field visitor.
 */
#include "missions/AreaData.h"

#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(AreaData)

void AreaData::fields(FieldVisitor& v) {
    v.field("AreaName", AreaName);
    v.field("radius", radius);
    v.field("subArea", subArea);
    v.field("deliveryItemName", deliveryItemName);
}

}  // namespace aero
