#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/math/Math.h"

namespace aero {

namespace {

// A sound whose caller gets no handle to it. volume is the caller's, before any distance gain;
// positioned is false for 2D sounds, which update() leaves alone.
struct OneShot {
    VoiceId id;
    Vec3 position;
    float volume;
    SpatialSettings spatial;
    bool positioned;
};

struct State {
    std::unique_ptr<AudioBackend> backend;
    bool soundEnabled = true;
    bool musicEnabled = true;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    VoiceId music = 0;
    std::string musicClip;
    bool musicLoop = true;
    std::vector<OneShot> oneShots;
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioListener>> listeners;
    std::set<std::string, std::less<>> warned;
};

// Never destroyed: components may stop their sounds while the process exits.
State& state() {
    static State* s = new State;
    return *s;
}

// NaN and infinity become 0, as do negative values; values above 1 pass through, so 1.5 stays 1.5.
float sanitizeVolume(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }

// Switching a bus off only sets its gain to 0: the stored volume survives for switching on again,
// and music already started goes on unheard.
void applyBusGains(AudioBackend& b) {
    const State& s = state();
    b.setBusGain(AudioBus::Sound, s.soundEnabled ? s.soundVolume : 0.0f);
    b.setBusGain(AudioBus::Music, s.musicEnabled ? s.musicVolume : 0.0f);
}

void replaceBackend(std::unique_ptr<AudioBackend> next) {
    State& s = state();
    auto* from = dynamic_cast<MixingBackend*>(s.backend.get());
    auto* to = dynamic_cast<MixingBackend*>(next.get());
    // Voices move over before the assignment below destroys the old backend, or running sounds
    // would be lost with it. The voice ids held in State are not rewritten here.
    if (from && to) to->adoptVoices(*from);
    s.backend = std::move(next);
    applyBusGains(*s.backend);
}

const bool registeredReset = registerStaticReset([] { Audio::shutdown(); });

}  // namespace

// --- Backends ---------------------------------------------------------------------------------

AudioBackend& Audio::backend() {
    State& s = state();
    if (!s.backend) {
        s.backend = std::make_unique<SilentBackend>();
        applyBusGains(*s.backend);
    }
    return *s.backend;
}

void Audio::useSilentBackend() {
    State& s = state();
    if (s.backend && !s.backend->isDevice()) return;
    replaceBackend(std::make_unique<SilentBackend>());
}

bool Audio::openDevice() {
    State& s = state();
    if (s.backend && s.backend->isDevice()) return true;
    std::string error;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::open(error);
    if (!device) {
        log::warning("no sound ({}); playing silently", error);
        backend();
        return false;
    }
    log::info("sound: {} Hz, {} channels", device->deviceRate(), device->deviceChannels());
    replaceBackend(std::move(device));
    return true;
}

void Audio::shutdown() {
    State& s = state();
    s.backend.reset();
    s = State{};
    // These two live outside State, so the assignment above does not reset them.
    oneShotMinDistance = 1.0f;
    oneShotMaxDistance = 500.0f;
}

// --- Clips ------------------------------------------------------------------------------------

ClipPtr Audio::findClip(std::string_view name) {
    if (ClipPtr c = AudioClips::get(name)) return c;
    State& s = state();
    // One warning per name until shutdown(), so a sound asked for again and again does not flood
    // the log.
    if (s.warned.find(name) == s.warned.end()) {
        s.warned.emplace(name);
        log::warning("unknown audio clip '{}'", name);
    }
    return nullptr;
}

// --- One-shots --------------------------------------------------------------------------------

void Audio::playOneShot(const ClipPtr& clip, const Vec3& position, float volume, const SpatialSettings& sp) {
    State& s = state();
    // With sound off the one-shot is not started at all, so switching sound on later does not
    // bring it in halfway. Music differs: playMusic() starts it unheard and it becomes audible
    // when enabled.
    if (!clip || !s.soundEnabled) return;
    VoiceSettings v;
    const Heard h = heardFrom(position, sp);
    v.volume = sanitizeVolume(volume) * h.gain;
    v.pan = h.pan;
    const VoiceId id = backend().play(clip, v);
    if (id == 0) return;
    // The volume is stored without the distance gain because update() multiplies that in afresh
    // each frame: 0.8 at gain 0.5 plays at 0.4 but is kept as 0.8.
    s.oneShots.push_back({id, position, sanitizeVolume(volume), sp, true});
    ensureSystem();
}

void Audio::playOneShot(const ClipPtr& clip, const Vec3& position, float volume) {
    playOneShot(clip, position, volume, SpatialSettings{1.0f, oneShotMinDistance, oneShotMaxDistance});
}

void Audio::playOneShot(std::string_view clip, const Vec3& position, float volume) {
    if (!state().soundEnabled) return;
    if (ClipPtr c = findClip(clip)) playOneShot(c, position, volume);
}

void Audio::playOneShot2D(const ClipPtr& clip, float volume) {
    State& s = state();
    if (!clip || !s.soundEnabled) return;
    VoiceSettings v;
    v.volume = sanitizeVolume(volume);
    const VoiceId id = backend().play(clip, v);
    if (id == 0) return;
    s.oneShots.push_back({id, Vec3(0.0f), v.volume, SpatialSettings{0.0f, 1.0f, 1.0f}, false});
    ensureSystem();
}

void Audio::playOneShot2D(std::string_view clip, float volume) {
    if (!state().soundEnabled) return;
    if (ClipPtr c = findClip(clip)) playOneShot2D(c, volume);
}

int Audio::oneShotCount() {
    State& s = state();
    AudioBackend& b = backend();
    return static_cast<int>(std::count_if(s.oneShots.begin(), s.oneShots.end(),
                                          [&](const OneShot& o) { return b.isActive(o.id); }));
}

// --- Music ------------------------------------------------------------------------------------

void Audio::playMusic(std::string_view clip, bool loop) {
    State& s = state();
    AudioBackend& b = backend();
    // Asking for the track already running only resumes it, so a screen can ask again without
    // restarting the music. A different loop flag does restart it.
    if (s.music != 0 && b.isActive(s.music) && s.musicClip == clip && s.musicLoop == loop) {
        b.setPaused(s.music, false);
        return;
    }
    ClipPtr c = findClip(clip);
    // Checked before stopMusic(), so an unknown name leaves the current track playing.
    if (!c) return;
    stopMusic();
    VoiceSettings v;
    v.loop = loop;
    v.bus = AudioBus::Music;
    s.music = b.play(std::move(c), v);
    if (s.music == 0) return;
    s.musicClip = std::string(clip);
    s.musicLoop = loop;
    ensureSystem();
}

void Audio::stopMusic() {
    State& s = state();
    if (s.music != 0) backend().stop(s.music);
    s.music = 0;
    s.musicClip.clear();
}

bool Audio::isMusicPlaying() {
    State& s = state();
    return s.music != 0 && backend().isActive(s.music) && !backend().isPaused(s.music);
}

const std::string& Audio::musicClip() {
    State& s = state();
    if (s.music != 0 && !backend().isActive(s.music)) {
        s.music = 0;
        s.musicClip.clear();
    }
    return s.musicClip;
}

double Audio::musicTime() { return state().music != 0 ? backend().time(state().music) : 0.0; }

void Audio::setMusicVolume(float v) {
    state().musicVolume = sanitizeVolume(v);
    applyBusGains(backend());
}

float Audio::musicVolume() { return state().musicVolume; }

// --- Settings ---------------------------------------------------------------------------------

void Audio::setSoundEnabled(bool on) {
    state().soundEnabled = on;
    applyBusGains(backend());
}

bool Audio::soundEnabled() { return state().soundEnabled; }

void Audio::setMusicEnabled(bool on) {
    state().musicEnabled = on;
    applyBusGains(backend());
}

bool Audio::musicEnabled() { return state().musicEnabled; }

void Audio::setSoundVolume(float v) {
    state().soundVolume = sanitizeVolume(v);
    applyBusGains(backend());
}

float Audio::soundVolume() { return state().soundVolume; }

// --- Space ------------------------------------------------------------------------------------

float Audio::distanceGain(float distance, float minDistance, float maxDistance) {
    // The floor keeps the division below away from zero when minDistance is 0 or negative.
    const float lo = std::max(minDistance, 1e-3f);
    if (!(distance > lo)) return 1.0f;
    if (!(maxDistance > lo)) return 0.0f;
    if (distance >= maxDistance) return 0.0f;
    // Inverse-distance falloff times a linear fade that reaches 0 at maxDistance: with limits 10
    // and 110, a distance of 20 gives 0.5 x 0.9 = 0.45.
    return (lo / distance) * (maxDistance - distance) / (maxDistance - lo);
}

AudioListener* Audio::listener() {
    // Among the active listeners, the one added earliest wins.
    for (const auto& l : state().listeners)
        if (l && l->isActiveAndEnabled()) return l.get();
    return nullptr;
}

Heard Audio::heardFrom(const Vec3& position, const SpatialSettings& sp) {
    const float blend = math::clamp01(sp.spatialBlend);
    AudioListener* l = listener();
    if (blend <= 0.0f || !l) return {};
    const Transform& t = l->transform();
    const Vec3 offset = position - t.position();
    const float d = glm::length(offset);
    Heard h;
    // The blend mixes between no attenuation and the full one: a distance gain of 0.45 at blend
    // 0.5 gives 0.725.
    h.gain = 1.0f + (distanceGain(d, sp.minDistance, sp.maxDistance) - 1.0f) * blend;
    // The pan is the sideways share of the direction: an offset of 3 right and 4 ahead has length
    // 5 and pans to 0.6 at full blend. At the listener itself there is no direction to divide by.
    if (d > 1e-4f) h.pan = math::clamp(t.InverseTransformDirection(offset).x / d, -1.0f, 1.0f) * blend;
    return h;
}

void Audio::addListener(AudioListener& l) {
    auto& ls = state().listeners;
    // Removed first and then appended, so a listener is listed once, and adding it again puts it
    // last in line.
    std::erase_if(ls, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
    ls.emplace_back(&l);
}

void Audio::removeListener(AudioListener& l) {
    std::erase_if(state().listeners, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

// --- Frame ------------------------------------------------------------------------------------

void Audio::track(AudioSource& src) {
    auto& v = state().sources;
    for (const auto& r : v)
        if (r.get() == &src) return;
    v.emplace_back(&src);
}

void Audio::ensureSystem() {
    Engine& e = Engine::get();
    if (!e.system<AudioSystem>()) e.addSystem(std::make_unique<AudioSystem>());
}

void Audio::update(float realDt) {
    State& s = state();
    AudioBackend& b = backend();
    // New settings go in before b.update(), so that step works with the current positions; ended
    // voices are dropped after it.
    for (const auto& r : s.sources)
        if (AudioSource* src = r.get(); src && src->voice() != 0 && b.isActive(src->voice()))
            b.set(src->voice(), src->voiceSettings());
    for (const OneShot& o : s.oneShots) {
        if (!o.positioned) continue;
        VoiceSettings v;
        const Heard h = heardFrom(o.position, o.spatial);
        v.volume = o.volume * h.gain;
        v.pan = h.pan;
        b.set(o.id, v);
    }
    b.update(realDt);
    // A source dropped here has to be tracked again when it next plays.
    std::erase_if(s.sources, [&](const Ref<AudioSource>& r) {
        return !r || r->voice() == 0 || !b.isActive(r->voice());
    });
    std::erase_if(s.oneShots, [&](const OneShot& o) { return !b.isActive(o.id); });
}

}  // namespace aero
