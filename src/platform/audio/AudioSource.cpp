/*
 * Ties a scene object to at most one voice of the current backend. play() looks up the clip,
 * starts the voice and hands the source to Audio for its frame updates; from then on the stored id
 * is how the voice is paused, queried and stopped, with 0 for none. Disabling or destroying the
 * source ends the voice. Listeners are known to Audio only between being enabled and disabled.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(AudioSource)
AERO_REGISTER_COMPONENT(AudioListener)

void AudioSource::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("volume", volume);
    v.field("pitch", pitch);
    v.field("loop", loop);
    v.field("playOnAwake", playOnAwake);
    v.field("spatialBlend", spatialBlend);
    v.field("minDistance", minDistance);
    v.field("maxDistance", maxDistance);
}

void AudioSource::awake() {
    // Content loaders check clip names when they read a file (AudioClips::require); a source that
    // still names an unknown clip says which object it is on and stays silent.
    if (!clip.empty() && !AudioClips::has(clip))
        log::error("AudioSource on '{}': unknown audio clip '{}' (known clips: {})", gameObject().path(), clip,
                   fmt::join(AudioClips::names(), ", "));
}

void AudioSource::onEnable() {
    if (!playOnAwake) return;
    // With no clip name yet, the wish to play is kept for start(), which gives the code that
    // creates the source time to set one.
    if (clip.empty()) awakePlayPending_ = true;
    else play();
}

void AudioSource::start() {
    if (awakePlayPending_ && !clip.empty()) play();
    // Cleared even when there is still no clip: a name set after start() needs its own play().
    awakePlayPending_ = false;
}

void AudioSource::onDisable() {
    awakePlayPending_ = false;
    stop();
}

void AudioSource::onDestroy() { stop(); }

VoiceSettings AudioSource::voiceSettings() const {
    VoiceSettings s;
    const Heard h = Audio::heardFrom(transform().position(), spatial());
    // A negative volume counts as 0. Volume 0.8 with a distance gain of 0.5 gives the voice 0.4.
    s.volume = std::max(0.0f, volume) * h.gain;
    s.pan = h.pan;
    s.pitch = pitch;
    s.loop = loop;
    s.bus = AudioBus::Sound;
    return s;
}

void AudioSource::play() {
    // An explicit play() before start() uses up the pending one, which would otherwise restart the
    // sound.
    awakePlayPending_ = false;
    // Comes before the checks, so a call that cannot start anything still ends the previous sound.
    stop();
    if (!isActiveAndEnabled() || clip.empty()) return;
    ClipPtr c = Audio::findClip(clip);
    if (!c) return;
    voice_.id = Audio::backend().play(std::move(c), voiceSettings());
    // The mixer returns 0 for a clip without samples, or when it is full and no voice can make
    // room.
    if (voice_.id == 0) return;
    Audio::track(*this);
    Audio::ensureSystem();
}

void AudioSource::stop() {
    if (voice_.id == 0) return;
    Audio::backend().stop(voice_.id);
    voice_.id = 0;
}

void AudioSource::pause() {
    if (voice_.id != 0) Audio::backend().setPaused(voice_.id, true);
}

void AudioSource::unPause() {
    if (voice_.id != 0) Audio::backend().setPaused(voice_.id, false);
}

bool AudioSource::isPlaying() const {
    // The id stays set after a clip runs out, so the backend has to say whether the voice still
    // exists.
    return voice_.id != 0 && Audio::backend().isActive(voice_.id) && !Audio::backend().isPaused(voice_.id);
}

bool AudioSource::isPaused() const { return voice_.id != 0 && Audio::backend().isPaused(voice_.id); }

double AudioSource::time() const { return voice_.id != 0 ? Audio::backend().time(voice_.id) : 0.0; }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    // No id is kept here, so stop() and disabling the source do not reach this sound.
    if (ClipPtr c = Audio::findClip(clipName))
        Audio::playOneShot(c, transform().position(), std::max(0.0f, volume) * volumeScale, spatial());
}

void AudioListener::onEnable() { Audio::addListener(*this); }

void AudioListener::onDisable() { Audio::removeListener(*this); }

// A volume from silent to full; a playback rate up to ten times; heard from near to far.
AERO_CHECK_FIELDS(AudioSource, [](const AudioSource& a, const FieldCheck& k) {
    k.range("volume", a.volume, 0.0f, 1.0f);
    k.positive("pitch", a.pitch, 10.0f);
    k.range("spatialBlend", a.spatialBlend, 0.0f, 1.0f);
    k.positive("minDistance", a.minDistance, 1e6f);
    k.positive("maxDistance", a.maxDistance, 1e7f);
    k.ordered("minDistance", a.minDistance, "maxDistance", a.maxDistance);
})

}  // namespace aero
