#pragma once
// The game's physics layers: what each numbered layer holds. The names are given to the physics
// layer table once, at start-up, and content files name layers by them.

namespace aero {

struct GameLayers {
    static constexpr int kLanding = 8;           // "Landing": runways and landing pads
    static constexpr int kEnemyProjectile = 10;  // "EnemyProjectile": shots and bombs of enemies
    static constexpr int kPlayer = 11;           // "Player": the player's aircraft
    static constexpr int kAI = 12;               // "AI": aircraft flown by the game
};

}  // namespace aero
