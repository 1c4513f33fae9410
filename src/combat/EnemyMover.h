#pragma once
// An AI aircraft's mover. This holds what the race rings read and write: the progress counter,
// the number of the furthest ring it has passed. Its flying comes with the targets and enemies.

#include "platform/engine/GameObject.h"

namespace aero {

class EnemyMover : public Component {
    AERO_COMPONENT(EnemyMover)
public:
    int intValue = 0;  // the furthest race ring passed

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
