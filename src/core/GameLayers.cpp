#include "core/GameLayers.h"

#include "platform/physics/Physics.h"

namespace aero {

namespace {

const bool defined = [] {
    Physics::defineLayer(GameLayers::kLanding, "Landing");
    Physics::defineLayer(GameLayers::kEnemyProjectile, "EnemyProjectile");
    Physics::defineLayer(GameLayers::kPlayer, "Player");
    Physics::defineLayer(GameLayers::kAI, "AI");
    Physics::defineLayer(GameLayers::kPlayerProjectile, "PlayerProjectile");
    Physics::defineLayer(GameLayers::kPickup, "Pickup");
    Physics::defineLayer(GameLayers::kSky, "Sky");
    return true;
}();

}  // namespace

void GameLayers::setupCombatCollisions() {
    Physics::ignoreLayerCollision(kPlayerProjectile, kPlayer);
    Physics::ignoreLayerCollision(kPlayerProjectile, kPlayerProjectile);
    Physics::ignoreLayerCollision(kEnemyProjectile, kAI);
    Physics::ignoreLayerCollision(kEnemyProjectile, kEnemyProjectile);
    Physics::ignoreLayerCollision(kEnemyProjectile, kPlayerProjectile);
}

void GameLayers::setupPickupCollisions() {
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
        Physics::ignoreLayerCollision(kPickup, layer, layer != kPlayer);
}

}  // namespace aero
