#pragma once
// The sounds of the fight: the name of every clip the weapons and targets play. Each is
// synthesised from a recipe of its own (CombatSounds.cpp registers them with the clip library at
// start-up, as GameSounds does); content files name clips by these names. Hits and the blast of a
// destroyed target use GameSounds' hit and explosion clips.

namespace aero {

struct CombatSounds {
    static constexpr const char* kGunShot = "gunShot";          // a short bark of the machine gun
    static constexpr const char* kEnemyShot = "enemyShot";      // a lower, duller bark
    static constexpr const char* kAxeThrow = "axeThrow";        // a swishing whoosh
    static constexpr const char* kDartLaunch = "dartLaunch";    // a rocket's hiss
    static constexpr const char* kBombRelease = "bombRelease";  // a clunk of the release hook
    static constexpr const char* kWaterDrop = "waterDrop";      // a gush of falling water
    static constexpr const char* kImpact = "impact";            // a shot's small burst
};

}  // namespace aero
