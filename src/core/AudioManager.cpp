#include "core/AudioManager.h"

#include <algorithm>

#include "core/Shared.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

AERO_REGISTER_COMPONENT(AudioManager)

namespace {
const bool registered = registerStaticReset([] { AudioManager::manager = nullptr; });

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
    shared::sfxVolumeChanged();
}

void AudioManager::toggleMusic() {
    musicMasterVol = flipped(musicMasterVol);
    if (mainAudio) mainAudio->volume = musicVolume * musicMasterVol;
}

// --- The shared accessors the sound service answers.

namespace shared {

void playAircraftSound(AircraftSound s, const Vec3& at) {
    AudioManager* a = AudioManager::manager.get();
    if (!a) return;
    switch (s) {
        case AircraftSound::WheelSkid:
            a->playSfx(a->wheelSkid, at);
            break;
        case AircraftSound::Explosion:
            a->playSfx(a->explode, at);
            break;
        case AircraftSound::Damage: {
            const int n = static_cast<int>(a->damaged.size());
            if (n > 0) a->playSfx(a->damaged[static_cast<std::size_t>(Random::range(0, n))], at);
            break;
        }
    }
}

void playBattleMusic() {
    if (AudioManager* a = AudioManager::manager.get()) a->playBattleMusic();
}

void playCheckpointSound() {
    AudioManager* a = AudioManager::manager.get();
    if (a && !a->checkpointSfx.empty()) a->playSfx2D(a->checkpointSfx);
}

float sfxVolume() {
    AudioManager* a = AudioManager::manager.get();
    return a ? a->sfxMasterVol : 1.0f;
}

// Every track request of the screens goes through here, so that the sound service's names for
// them are used in this one place.
void playMusic(Music music) {
    AudioManager* a = AudioManager::manager.get();
    if (!a) return;
    switch (music) {
        case Music::Menu:
            a->playMenuMusic();
            break;
        case Music::Victory:
            a->playVictoryMusic();
            break;
        case Music::Fail:
            a->playFailMusic();
            break;
        case Music::Day:
            a->playDayMusic();
            break;
        case Music::Stop:
            a->stopMusic();
            break;
    }
}

void playPickupSound() {
    AudioManager* a = AudioManager::manager.get();
    if (a && !a->boxPickupClip.empty()) a->playSfx2D(a->boxPickupClip);
}

}  // namespace shared

}  // namespace aero
