#pragma once
// The world's horizon and water splash, built from a world file's "horizon" and "waterSplash"
// below the world root; the flight hands them to the game camera. The horizon is an object at
// sea level whose band (a ring of sea just inside the camera's far clip plane) hides where the
// drawn world ends; the splash is a spray particle system, authored as a node.
//
//   "horizon": {"seaLevel": 0, "color": [0.16, 0.46, 0.64], "farClipShare": 0.95,
//               "minHeight": 20, "fade": 2, "segments": 96},
//   "waterSplash": {"name": "WaterSplash", "components": [{"type": "ParticleSystem", ...}]}

#include <nlohmann/json.hpp>

#include "platform/engine/ContentReader.h"
#include "platform/engine/GameObject.h"

namespace aero {
class ParticleSystem;
}

namespace aero::content {

struct HorizonAndSplash {
    Transform* horizon = nullptr;           // null when the world has none
    ParticleSystem* waterSplash = nullptr;  // null when the world has none
};

// Builds what the world file `world` authors of the two below `parent`; a fault throws
// ContentError naming the file, the entry and the field.
HorizonAndSplash buildHorizonAndSplash(const ContentReader& world, Transform* parent);

}  // namespace aero::content
