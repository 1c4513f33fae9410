#pragma once
// The game's physics layers: what each numbered layer holds. The names are given to the physics
// layer table once, at start-up, and content files name layers by them.

namespace aero {

struct GameLayers {
    static constexpr int kLanding = 8;           // "Landing": runways and landing pads
    static constexpr int kEnemyProjectile = 10;  // "EnemyProjectile": shots and bombs of enemies
    static constexpr int kPlayer = 11;           // "Player": the player's aircraft
    static constexpr int kAI = 12;               // "AI": aircraft flown by the game
    static constexpr int kPlayerProjectile = 13;  // "PlayerProjectile": the player's shots
    static constexpr int kPickup = 14;           // "Pickup": what only the player collects (the gem)
    static constexpr int kSky = 16;              // "Sky": the dome, its stars and the sun and moon discs

    // Who touches whom in a fight: the player's shots pass through the player's aircraft and
    // each other, enemy shots through the enemies and each other, and the two kinds of shot
    // through each other. Called when a flight's scene is built.
    static void setupCombatCollisions();
    // The pickup layer touches the player's layer alone: no AI aircraft, shot or other pickup
    // takes what the player is meant to collect. Called when a flight's scene is built.
    static void setupPickupCollisions();
};

}  // namespace aero
