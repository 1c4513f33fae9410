#pragma once
// Steps the game's sound with the frame: after all the frame's work, every playing source's volume
// by distance, pitch and pan reach the backend, and the silent clock moves on. Audio adds it to the
// engine on the first sound that plays.

#include "platform/engine/Engine.h"

namespace aero {

class AudioSystem final : public EngineSystem {
public:
    void frameEnd() override;
};

}  // namespace aero
