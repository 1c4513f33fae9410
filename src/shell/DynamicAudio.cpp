#include "shell/DynamicAudio.h"

#include <algorithm>
#include <cmath>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "platform/engine/FieldCheck.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(DynamicAudio)

void DynamicAudio::fields(FieldVisitor& v) {
    v.field("audio", audio);
    v.field("addedPitch", addedPitch);
    v.field("minHeight", minHeight);
    v.field("maxHeight", maxHeight);
    v.field("limitHeight", limitHeight);
    v.field("distanceMax", distanceMax);
    v.field("distanceMin", distanceMin);
    v.field("angle", angle);
    v.field("sin", sin, Use::State);
    v.field("cos", cos, Use::State);
    v.field("heightRange", heightRange, Use::State);
    v.field("distanceRange", distanceRange, Use::State);
    v.field("prevCamPos", prevCamPos, Use::State);
}

void DynamicAudio::start() {
    sin = std::sin(angle);
    cos = std::cos(angle);
    heightRange = std::abs(maxHeight - minHeight);
    distanceRange = std::abs(distanceMax - distanceMin);
    // The first frame sees no movement, wherever the camera starts.
    if (GameCamera* cam = shared::gameCamera()) prevCamPos = cam->transform().position();
}

void DynamicAudio::update() {
    GameCamera* cam = shared::gameCamera();
    Aircraft* aircraft = Aircraft::activeAircraft.get();
    if (!cam) {
        if (audio) audio->volume = shared::sfxVolume();
        return;
    }
    follow(cam->transform().position(), aircraft ? &aircraft->groundHeight : nullptr);
}

void DynamicAudio::follow(const Vec3& p, const float* height) {
    // Outside minHeight to limitHeight, or without an aircraft, pitch and position stay as they
    // were; volume and prevCamPos are still updated.
    if (audio && height && minHeight <= *height && *height <= limitHeight) {
        // Uses the distance moved since the last call, not a speed. With addedPitch 2 and 5 units
        // moved, c is 0.5 and the pitch 1.5; the pitch never exceeds 2.
        const float c = addedPitch * glm::length(p - prevCamPos) / 20.0f;
        audio->pitch = c < 0.0f ? 1.0f : std::min(c, 1.0f) + 1.0f;
        // With heights 0 to 100, a height of 25 gives t = 0.25 and a = 0.75, so a distanceRange of
        // 40 puts the source 30 units away. From maxHeight upwards, or with an empty range, a is 0
        // and it sits at the camera.
        const float t = heightRange > 0.0f ? (*height - minHeight) / heightRange : 1.0f;
        const float a = t < 0.0f ? 1.0f : 1.0f - std::min(t, 1.0f);
        audio->transform().setPosition(
            Vec3(p.x + a * cos * distanceRange, p.y, p.z + a * distanceRange * sin));
    }
    if (audio) audio->volume = shared::sfxVolume();
    prevCamPos = p;
}

// Heights and distances within the world's reach, up to ten turns of angle, a pitch rise up to 100
// per 20 units moved.
AERO_CHECK_FIELDS(DynamicAudio, [](const DynamicAudio& d, const FieldCheck& k) {
    k.range("addedPitch", d.addedPitch, 0.0f, 100.0f);
    k.range("minHeight", d.minHeight, -1e5f, 1e6f);
    k.range("maxHeight", d.maxHeight, -1e5f, 1e6f);
    k.range("limitHeight", d.limitHeight, -1e5f, 1e6f);
    k.range("distanceMax", d.distanceMax, 0.0f, 1e5f);
    k.range("distanceMin", d.distanceMin, 0.0f, 1e5f);
    k.range("angle", d.angle, -63.0f, 63.0f);
})

}  // namespace aero
