// Payload hooks: see CustomAction.h.

#include "combat/CustomAction.h"

#include "core/AudioManager.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "platform/engine/Serialize.h"

namespace aero {

// Sounds the bomb drop at once, then leaves a coroutine to shake the view after the fall time.
AERO_REGISTER_COMPONENT(CustomAction)
AERO_REGISTER_COMPONENT(BombTriggerObject)

void BombTriggerObject::trigger() {
    if (AudioManager* audio = AudioManager::manager.get()) audio->playSfx2D(audio->bombDrop);
    startRoutine(landing());
}

Routine BombTriggerObject::landing() {
    co_await seconds(kFallTime);
    // Looked up after the wait, because the active aircraft may have changed or gone meanwhile.
    Aircraft* a = Aircraft::activeAircraft.get();
    if (AircraftControl* control = a ? a->controller.get() : nullptr) control->shakeCam(1.0f, 1.0f);
}

}  // namespace aero
