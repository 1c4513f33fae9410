// The sounds of the fight: see CombatSounds.h.

#include "core/CombatSounds.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace aero {

namespace {

using namespace synth;

// A gun's bark: a burst of noise with a falling low body, `low` lowering both.
std::vector<float> bark(std::uint32_t seed, double low) {
    Noise nz(seed);
    LowPass lp;
    double phase = 0.0;
    return render({0.14, 0.0, 0.02, 0.8f}, [&, low](std::size_t, double t) {
        phase += kTwoPi * (180.0 * low + 400.0 * low * std::exp(-t / 0.01)) / kRate;
        const double crack = lp.step(nz.next(), 5000.0 * low) * std::exp(-t / 0.02);
        return 1.6 * crack + 0.8 * std::sin(phase) * std::exp(-t / 0.04);
    });
}

std::vector<float> gunShot() {
    return bark(0x6A11u, 1.0);
}

std::vector<float> enemyShot() {
    return bark(0xE4E1u, 0.6);
}

// Air cut by a spinning blade: band-passed noise that swells and fades, wobbling with the spin.
std::vector<float> axeThrow() {
    Noise nz(0xA8Eu);
    LowPass lp;
    HighPass hp;
    return render({0.45, 0.05, 0.2, 0.7f}, [&](std::size_t, double t) {
        const double wobble = 0.6 + 0.4 * std::sin(kTwoPi * 18.0 * t);
        return hp.step(lp.step(nz.next(), 2500.0), 700.0) * wobble;
    });
}

// A rocket motor lighting: a bright hiss that settles into a roar.
std::vector<float> dartLaunch() {
    Noise nz(0xDA47u);
    LowPass lp;
    return render({0.7, 0.01, 0.3, 0.75f}, [&](std::size_t, double t) {
        const double fc = 1200.0 + 4000.0 * std::exp(-t / 0.15);
        return lp.step(nz.next(), fc) * (1.0 + 0.5 * std::exp(-t / 0.05));
    });
}

// The release hook: a metallic clunk.
std::vector<float> bombRelease() {
    return render({0.25, 0.0, 0.05, 0.8f}, [&](std::size_t, double t) {
        const double body = std::sin(kTwoPi * 140.0 * t) * std::exp(-t / 0.05);
        const double ring = 0.4 * std::sin(kTwoPi * 910.0 * t) * std::exp(-t / 0.03);
        return body + ring;
    });
}

// Water let go: a low rushing noise with bubbling.
std::vector<float> waterDrop() {
    Noise nz(0x3A7Eu), bubbles(0xB0Bu);
    LowPass lp;
    double phase = 0.0;
    return render({1.2, 0.05, 0.5, 0.7f}, [&](std::size_t, double) {
        phase += kTwoPi * (300.0 + 200.0 * bubbles.next()) / kRate;
        return 1.5 * lp.step(nz.next(), 900.0) + 0.15 * std::sin(phase);
    });
}

// A shot's end: a tiny pop.
std::vector<float> impact() {
    Noise nz(0x1A9u);
    LowPass lp;
    return render({0.1, 0.0, 0.02, 0.6f},
                  [&](std::size_t, double t) { return lp.step(nz.next(), 2000.0) * std::exp(-t / 0.015); });
}

const bool registered = [] {
    AudioClips::addRecipe(CombatSounds::kGunShot, gunShot);
    AudioClips::addRecipe(CombatSounds::kEnemyShot, enemyShot);
    AudioClips::addRecipe(CombatSounds::kAxeThrow, axeThrow);
    AudioClips::addRecipe(CombatSounds::kDartLaunch, dartLaunch);
    AudioClips::addRecipe(CombatSounds::kBombRelease, bombRelease);
    AudioClips::addRecipe(CombatSounds::kWaterDrop, waterDrop);
    AudioClips::addRecipe(CombatSounds::kImpact, impact);
    return true;
}();

}  // namespace

}  // namespace aero
