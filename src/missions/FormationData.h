#pragma once
// One figure of formation flying, held by the flight as a template. Its slot layout, name and
// durations come with formation flying.

#include "platform/engine/GameObject.h"

namespace aero {

class FormationData : public Component {
    AERO_COMPONENT(FormationData)
};

}  // namespace aero
