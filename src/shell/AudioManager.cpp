/*
 * Plays music on one lasting source and each sound effect on a fresh copy of a template object.
 * The clip name on the music source acts as a gate: swapMusic() assigns a track only when it is
 * empty, playBattleMusic() empties it, and stopMusic() leaves it set. The two switches are volume
 * factors, so music that is off keeps playing silently.
 */
#include "shell/AudioManager.h"

#include <algorithm>

#include "flight/Aircraft.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

AERO_REGISTER_COMPONENT(AudioManager)

namespace {
const bool registered = registerStaticReset([] { AudioManager::manager = nullptr; });

// Any value but 0 becomes 0, and 0 becomes 1: a volume of 0.4 switched off and on again comes back
// as 1.
float flipped(float v) { return v == 0.0f ? 1.0f : 0.0f; }
}  // namespace

void AudioManager::fields(FieldVisitor& v) {
    v.field("musicVolume", musicVolume);
    v.field("musicMasterVol", musicMasterVol);
    v.field("sfxMasterVol", sfxMasterVol);
    v.field("audioObject", audioObject);
    v.field("menuMusic", menuMusic);
    v.field("victoryMusic", victoryMusic);
    v.field("failMusic", failMusic);
    v.field("checkpointSfx", checkpointSfx);
    v.field("boxPickupClip", boxPickupClip);
    v.field("damaged", damaged);
    v.field("wheelSkid", wheelSkid);
    v.field("explode", explode);
    v.field("bombDrop", bombDrop);
    v.field("mainAudio", mainAudio);
    v.field("playOnce", playOnce);
}

void AudioManager::awake() {
    manager = this;
}

AudioObject* AudioManager::makeOneShot(const std::string& clip) {
    if (!audioObject) return nullptr;
    GameObject* copy = Engine::get().spawn(audioObject->gameObject());
    auto* obj = copy->GetComponent<AudioObject>();
    if (!obj) return nullptr;
    if (obj->source) obj->source->volume = sfxMasterVol;
    // Has to be set before the copy's start() runs, which reads it and removes the object if it is
    // empty.
    obj->clip = clip;
    return obj;
}

AudioObject* AudioManager::playSfx2D(const std::string& clip) {
    AudioObject* obj = makeOneShot(clip);
    if (obj && obj->source) obj->source->spatialBlend = 0.0f;
    return obj;
}

AudioObject* AudioManager::playSfx(const std::string& clip, const Vec3& position) {
    AudioObject* obj = makeOneShot(clip);
    if (!obj) return nullptr;
    obj->transform().setPosition(position);
    return obj;
}

void AudioManager::swapMusic(const std::string& newClip) {
    if (newClip.empty() || !mainAudio) return;
    if (mainAudio->clip == newClip) {
        if (!mainAudio->isPlaying()) mainAudio->play();
    } else if (mainAudio->clip.empty()) {
        mainAudio->clip = newClip;
        // Tracks listed in playOnce don't loop.
        mainAudio->loop = std::find(playOnce.begin(), playOnce.end(), newClip) == playOnce.end();
        mainAudio->volume = musicMasterVol * musicVolume;
        mainAudio->play();
    }
}

void AudioManager::stopMusic() {
    if (mainAudio) mainAudio->stop();
}

void AudioManager::playBattleMusic() {
    if (!mainAudio) return;
    mainAudio->stop();
    mainAudio->clip.clear();
}

void AudioManager::toggleSfx() {
    sfxMasterVol = flipped(sfxMasterVol);
    // The engine sound is already playing, so its volume is set here directly.
    if (Aircraft* a = Aircraft::activeAircraft.get())
        if (AudioSource* engine = a->engineAudio.get()) engine->volume = sfxMasterVol;
}

void AudioManager::toggleMusic() {
    musicMasterVol = flipped(musicMasterVol);
    if (mainAudio) mainAudio->volume = musicVolume * musicMasterVol;
}

}  // namespace aero
