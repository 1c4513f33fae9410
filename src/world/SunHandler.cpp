// The sky controller: see SunHandler.h.

#include "world/SunHandler.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace aero {

AERO_REGISTER_COMPONENT(SunHandler)
AERO_REGISTER_COMPONENT(ShootingStarScript)

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

Vec3 entry(const std::vector<Vec3>& palette, int i) {
    const int n = static_cast<int>(palette.size());
    return palette[static_cast<std::size_t>(((i % n) + n) % n)];
}

Color opaque(const Vec3& c) {
    return {c.r, c.g, c.b, 1.0f};
}

// The frame's clock: real time, so the day runs on while the flight is paused, capped as the
// game's own frame is.
float clockStep() {
    return std::min(Time::unscaledDeltaTime, Time::maximumDeltaTime);
}
}  // namespace

SunHandler::~SunHandler() {
    CameraFollower::leave(this);
}

void SunHandler::fields(FieldVisitor& v) {
    v.field("timeOfTheDay", timeOfTheDay);
    v.field("timeStep", timeStep);
    v.field("skies", skies);
    v.field("lights", lights);
    v.field("ambients", ambients);
    v.field("daySkyColor", daySkyColor);
    v.field("nightSkyColor", nightSkyColor);
    v.field("shootingStar", shootingStar);
    v.field("sky", sky);
    v.field("sunPosition", sunPosition);
    v.field("moonPosition", moonPosition);
    v.field("sun", sun);
    v.field("moon", moon);
    v.field("flare", flare);
    v.field("horizon", horizon);
    v.field("daySky", daySky);
    v.field("nightSky", nightSky);
    v.field("skyCamera", skyCamera);
    v.field("light", light, Use::State);
    v.field("lightDuration", lightDuration, Use::State);
    v.field("lightElapsed", lightElapsed, Use::State);
    v.field("currentSky", currentSky, Use::State);
    v.field("targetSky", targetSky, Use::State);
    v.field("currentLight", currentLight, Use::State);
    v.field("targetLight", targetLight, Use::State);
    v.field("currentAmbient", currentAmbient, Use::State);
    v.field("targetAmbient", targetAmbient, Use::State);
    v.field("currentDaySky", currentDaySky, Use::State);
    v.field("targetDaySky", targetDaySky, Use::State);
    v.field("currentNightSky", currentNightSky, Use::State);
    v.field("targetNightSky", targetNightSky, Use::State);
    v.field("currentTargetLightID", currentTargetLightID, Use::State);
}

void SunHandler::start() {
    init();
}

void SunHandler::onEnable() {
    RenderSystem::ensure();
    CameraFollower::join(this);
}

void SunHandler::onDisable() {
    CameraFollower::leave(this);
    if (Camera* main = Camera::main(); main && skyCamera) main->clearFlags = CameraClearFlags::SolidColor;
}

Vec3 SunHandler::lightPosition(float t) {
    const float a = kTwoPi * t;
    return {40000.0f * std::cos(a), -4000.0f + 40000.0f * std::fabs(std::sin(a)), 0.0f};
}

Vec3 SunHandler::discOffset(float elevation) {
    const float a = elevation * kPi;
    return {3.0f * std::cos(a), 3.0f * std::sin(a), 0.0f};
}

float SunHandler::domeLift(float cameraY, float horizonY) {
    return std::clamp(10.0f - (cameraY - horizonY) / 1000.0f, -3.0f, 10.0f);
}

SunHandler::Step SunHandler::stepAt(float t, int n) {
    if (n <= 0) return {0, 0.0f};
    const float duration = 1.0f / static_cast<float>(n);
    const int id = std::clamp(static_cast<int>(std::floor(t / duration)), 0, n - 1);
    return {id, t - duration * static_cast<float>(id)};
}

float SunHandler::curve(const std::vector<float>& s, float t) {
    if (s.empty()) return 0.0f;
    if (s.size() == 1 || t <= 0.0f) return s.front();
    if (t >= 1.0f) return s.back();
    const float x = t * static_cast<float>(s.size() - 1);
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= s.size()) return s.back();
    return s[i] + (s[i + 1] - s[i]) * (x - static_cast<float>(i));
}

void SunHandler::init() {
    light = gameObject().GetComponent<Light>();
    const int n = static_cast<int>(lights.size());
    lightDuration = n > 0 ? 1.0f / static_cast<float>(n) : 1.0f;
    const Step s = stepAt(timeOfTheDay, n);
    currentTargetLightID = s.id;
    lightElapsed = s.elapsed;
    setPalettes();
    updateScene();
}

void SunHandler::setPalettes() {
    const int id = currentTargetLightID;
    auto pair = [id](const std::vector<Vec3>& p, Vec3& current, Vec3& target) {
        if (p.empty()) return;
        current = entry(p, id);
        target = entry(p, id + 1);
    };
    pair(skies, currentSky, targetSky);
    pair(lights, currentLight, targetLight);
    pair(ambients, currentAmbient, targetAmbient);
    pair(daySkyColor, currentDaySky, targetDaySky);
    pair(nightSkyColor, currentNightSky, targetNightSky);
}

void SunHandler::update() {
    const float dt = timeStep * clockStep();
    timeOfTheDay += dt;
    lightElapsed += dt;
    if (timeOfTheDay > 1.0f) timeOfTheDay = 0.0f;
    stepped_ = false;
    if (lightElapsed >= lightDuration && !lights.empty()) {
        currentTargetLightID = (currentTargetLightID + 1) % static_cast<int>(lights.size());
        setPalettes();
        lightElapsed = 0.0f;
        stepped_ = true;
    }
    const Camera* cam = Camera::main();
    if (cam && !GameData::lowQuality && timeOfTheDay >= 0.6f && timeOfTheDay <= 0.8f && Random::value() < 0.001f)
        spawnShootingStar(cam->transform().position());
}

void SunHandler::spawnShootingStar(const Vec3& c) {
    if (!shootingStar || !sky) return;
    const float v = Random::value();
    GameObject* star = Engine::get().instantiate(*shootingStar, sky.get());
    const auto r = static_cast<float>(Random::range(80, 150));
    star->transform().setPosition(c + Vec3(std::sin(kTwoPi * v) * r, 70.0f, std::cos(kTwoPi * v) * r));
}

void SunHandler::followCameras() {
    Camera* cam = Camera::main();
    if (!stepped_) updateScene();
    stepped_ = false;
    if (!cam || !sky) return;
    if (Camera* dome = skyCamera.get()) {
        dome->transform().setPosition(cam->transform().position());
        dome->transform().setRotation(cam->transform().rotation());
        dome->fieldOfView = cam->fieldOfView;
        dome->rect = cam->rect;
        dome->depth = cam->depth - 1.0f;
        dome->backgroundColor = cam->backgroundColor;
        cam->clearFlags =
            dome->enabled() && dome->gameObject().activeInHierarchy() ? CameraClearFlags::DepthOnly
                                                                       : CameraClearFlags::SolidColor;
    }
    const Vec3 c = cam->transform().position();
    const float h = horizon ? horizon->position().y : 0.0f;
    sky->setPosition({c.x, c.y + domeLift(c.y, h), c.z});
    sky->Rotate(Vec3(0.0f, 20.0f * timeStep * clockStep(), 0.0f));
}

void SunHandler::updateScene() {
    const float t = timeOfTheDay;
    const float k = std::clamp(lightElapsed / lightDuration, 0.0f, 1.0f);
    Camera* cam = Camera::main();
    const bool hasCam = cam != nullptr;
    const Vec3 c = hasCam ? cam->transform().position() : Vec3(0.0f);
    if (hasCam) {
        transform().setPosition(lightPosition(t));
        transform().LookAt(c);
    }
    auto place = [&](Ref<Transform>& disc, const std::vector<float>& curveOf) {
        if (!disc || !hasCam) return Vec3(0.0f);
        const Vec3 off = discOffset(curve(curveOf, t));
        disc->setPosition(c + off);
        disc->LookAt(c);
        return off;
    };
    const Vec3 toSun = place(sun, sunPosition);
    place(moon, moonPosition);
    if (flare && hasCam) {
        const float len = glm::length(toSun);
        const Camera* lens = cam;
        const float far = lens ? lens->farClipPlane : 1000.0f;
        // A hair inside the far plane, and lifted by the world's bend so that it stays on the sun.
        Vec3 p = c + (len < 0.00001f ? Vec3(0.0f) : toSun / len * far * 0.95f);
        if (lens) p += p - CurvedWorld::bentPosition(p, *lens);
        flare->setPosition(p);
        flare->LookAt(c);
    }
    const Vec3 ambient = glm::mix(currentAmbient, targetAmbient, k);
    RenderSettings::ambientLight = opaque(ambient);
    const Color fog = opaque(glm::mix(currentSky, targetSky, k));
    if (CurvedWorld* cw = CurvedWorld::active())
        cw->fogColor = fog;
    else
        RenderSettings::fogColor = fog;
    if (hasCam) cam->backgroundColor = fog;
    if (Light* l = light.get()) l->color = opaque(glm::mix(currentLight, targetLight, k));
    if (Renderer* r = daySky.get()) r->material().setColor("_Color", opaque(glm::mix(currentDaySky, targetDaySky, k)));
    if (Renderer* r = nightSky.get()) {
        const Vec3 tint = glm::mix(currentNightSky, targetNightSky, k);
        r->material().setColor("_Color", opaque(tint));
        r->setEnabled(tint.r + tint.g + tint.b > 0.01f);
    }
}

// --- Shooting stars.

void ShootingStarScript::fields(FieldVisitor& v) {
    v.field("vertSpeed", vertSpeed, Use::State);
    v.field("horiSpeed", horiSpeed, Use::State);
}

void ShootingStarScript::start() {
    vertSpeed = static_cast<float>(Random::range(30, 150));
    horiSpeed = transform().right() * Random::range(5.0f, vertSpeed);
    if (const Camera* cam = Camera::main()) {
        Vec3 look = cam->transform().position();
        look.y = transform().position().y;
        if (glm::length(look - transform().position()) > 1e-4f) transform().LookAt(look);
    }
}

void ShootingStarScript::update() {
    const float dt = Time::deltaTime;
    Vec3 p = transform().localPosition + horiSpeed * dt;
    p.y -= vertSpeed * dt;
    transform().localPosition = p;
    transform().Rotate(Vec3(0.0f, 0.0f, 120.0f * dt));
    if (p.y <= -60.0f) Engine::get().destroy(&gameObject());
}

}  // namespace aero
