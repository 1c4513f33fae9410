/*
 * Puts one mutex around a Mixer, so that a device thread can render while the game starts, changes
 * and stops voices. The forwarding calls hold the lock from start to end, so a render sees a
 * change wholly or not at all. The silent backend has no rendering to move its voices, so its
 * update does that.
 */
#include "platform/audio/AudioBackend.h"

namespace aero {

VoiceId MixingBackend::play(ClipPtr clip, const VoiceSettings& s) {
    std::lock_guard lock(mutex_);
    return mixer_.play(std::move(clip), s);
}

void MixingBackend::set(VoiceId id, const VoiceSettings& s) {
    std::lock_guard lock(mutex_);
    mixer_.set(id, s);
}

void MixingBackend::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    mixer_.stop(id);
}

void MixingBackend::setPaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    mixer_.setPaused(id, paused);
}

bool MixingBackend::isActive(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return mixer_.isActive(id);
}

bool MixingBackend::isPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return mixer_.isPaused(id);
}

double MixingBackend::time(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return mixer_.time(id);
}

void MixingBackend::stopAll() {
    std::lock_guard lock(mutex_);
    mixer_.stopAll();
}

int MixingBackend::voiceCount() const {
    std::lock_guard lock(mutex_);
    return mixer_.voiceCount();
}

void MixingBackend::setBusGain(AudioBus bus, float gain) {
    std::lock_guard lock(mutex_);
    mixer_.setBusGain(bus, gain);
}

void MixingBackend::render(float* out, int frames, int channels, int rate) {
    std::lock_guard lock(mutex_);
    mixer_.render(out, frames, channels, rate);
}

void MixingBackend::adoptVoices(MixingBackend& from) {
    // Without this check, the same mutex would be locked twice.
    if (&from == this) return;
    // Takes both locks together without deadlock, even if two backends adopt from each other at
    // once.
    std::scoped_lock lock(mutex_, from.mutex_);
    mixer_ = std::move(from.mixer_);
    // Bus gains moved along with the voices; the source restarts with both at 1.
    from.mixer_ = Mixer{};
}

void SilentBackend::update(float realDt) {
    std::lock_guard lock(mutex_);
    mixer_.advance(realDt);
}

}  // namespace aero
