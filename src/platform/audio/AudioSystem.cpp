/*
 * Passes unscaled time to Audio, so sound ignores slowed game time.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Time.h"

namespace aero {

void AudioSystem::frameEnd() { Audio::update(Time::unscaledDeltaTime); }

}  // namespace aero
