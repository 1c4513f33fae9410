#include "shell/GameLayers.h"

#include "platform/physics/Physics.h"

namespace aero {

namespace {

const bool defined = [] {
    Physics::defineLayer(GameLayers::kLanding, "Landing");
    Physics::defineLayer(GameLayers::kEnemyProjectile, "EnemyProjectile");
    Physics::defineLayer(GameLayers::kPlayer, "Player");
    Physics::defineLayer(GameLayers::kAI, "AI");
    return true;
}();

}  // namespace

}  // namespace aero
