#include "shell/AudioManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

AERO_REGISTER_COMPONENT(AudioObject)
AERO_REGISTER_COMPONENT(AudioManager)

namespace {
const bool registered = registerStaticReset([] { AudioManager::manager = nullptr; });
}  // namespace

void AudioObject::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("source", source);
}

void AudioObject::start() {
    ClipPtr c = clip.empty() ? nullptr : AudioClips::get(clip);
    if (!c || !source) {
        destroy(&gameObject());
        return;
    }
    source->clip = clip;
    source->play();
    destroy(&gameObject(), static_cast<float>(c->length()));
}

void AudioManager::fields(FieldVisitor& v) {
    v.field("musicVolume", musicVolume);
    v.field("musicMasterVol", musicMasterVol);
    v.field("sfxMasterVol", sfxMasterVol);
    v.field("audioObject", audioObject);
    v.field("failMusic", failMusic);
    v.field("damaged", damaged);
    v.field("wheelSkid", wheelSkid);
    v.field("explode", explode);
    v.field("checkpointSfx", checkpointSfx);
    v.field("mainAudio", mainAudio);
}

void AudioManager::awake() {
    manager = this;
}

AudioObject* AudioManager::playSfx2D(const std::string& clip) {
    if (!audioObject) return nullptr;
    GameObject* copy = instantiate(audioObject->gameObject());
    auto* obj = copy->GetComponent<AudioObject>();
    if (!obj) return nullptr;
    if (obj->source) obj->source->volume = sfxMasterVol;
    obj->clip = clip;
    return obj;
}

AudioObject* AudioManager::playSfx(const std::string& clip, const Vec3& position) {
    AudioObject* obj = playSfx2D(clip);
    if (!obj) return nullptr;
    if (obj->source) obj->source->volume = sfxMasterVol;
    obj->transform().setPosition(position);
    return obj;
}

void AudioManager::swapMusic(const std::string& newClip) {
    if (newClip.empty() || !mainAudio) return;
    if (mainAudio->clip == newClip) {
        if (!mainAudio->isPlaying()) mainAudio->play();
    } else if (mainAudio->clip.empty()) {
        mainAudio->clip = newClip;
        mainAudio->volume = musicMasterVol * musicVolume;
        mainAudio->play();
    }
}

void AudioManager::playBattleMusic() {
    if (!mainAudio) return;
    mainAudio->stop();
    mainAudio->clip.clear();
}

}  // namespace aero
