#pragma once
// One figure of formation flying, held by the flight as a template (GameHandler::formations, one
// per FormationFlyingMission::FormationType, in that order). Its slots are children of the figure,
// laid out in the figure's own space (+z ahead): entries 0 .. m-1 of `positions` are the AI
// members' slots, the last one is the player's. A mission flying m members needs at least m + 1
// slots; the content loader refuses a figure that has fewer than its mission asks for.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class FormationData : public Component {
    AERO_COMPONENT(FormationData)
public:
    float validDuration = 2.0f;       // seconds the player must hold the slot
    std::string formationName;        // the figure's name in the radio messages
    std::vector<Ref<Transform>> positions;  // the members' slots, then the player's

    void fields(FieldVisitor& v) override;

    // The player's slot: the last entry of `positions`; null when there is none.
    Transform* playerSlot() const;
    // How many AI members the figure has slots for besides the player's (0 when it has none).
    int memberSlots() const;
};

}  // namespace aero
