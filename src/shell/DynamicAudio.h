#pragma once
// An ambient sound that follows the game camera: its pitch rises with the camera's speed, and it
// stands off to one side of the camera close to the ground, moving onto the camera as the active
// aircraft climbs through a band of heights. Its volume is the sound-effect switch.

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace aero {

class DynamicAudio : public Component {
    AERO_COMPONENT(DynamicAudio)
public:
    Ref<AudioSource> audio;
    float addedPitch = 1.0f;  // pitch added per 20 units the camera moves in a frame (up to 1)
    float minHeight = 0.0f;   // the height band over which the sound moves onto the camera
    float maxHeight = 100.0f;
    float limitHeight = 1000.0f;  // above this the sound stays where it was
    float distanceMax = 50.0f;    // how far off the camera it stands at the ground
    float distanceMin = 0.0f;
    float angle = 0.0f;  // radians: the direction it stands off in, in the world's x-z plane
    // Worked out when it starts.
    float sin = 0.0f, cos = 1.0f;
    float heightRange = 0.0f, distanceRange = 0.0f;
    Vec3 prevCamPos{0.0f};  // the camera's position in the previous frame

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    // One frame's work with the camera at `camera` and the active aircraft `height` above the
    // ground (none when there is no active aircraft).
    void follow(const Vec3& camera, const float* height);
};

}  // namespace aero
