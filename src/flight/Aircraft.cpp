#include "flight/Aircraft.h"

#include <algorithm>
#include <cmath>

#include "core/Armament.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/AircraftControl.h"
#include "flight/AutoAircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/PilotInput.h"
#include "flight/SpeedControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(Aircraft)

namespace {

// Statics outlive the aircraft that use them, so their defaults are put back through this
// registered function. With all four bounds at zero every position counts as outside, so the
// flying area must be written before update first runs, or step 17 destroys the aircraft.
const bool registered = registerStaticReset([] {
    Aircraft::invert = 1.0f;
    Aircraft::maxHeight = 0.0f;
    Aircraft::maxX = Aircraft::maxZ = Aircraft::minX = Aircraft::minZ = 0.0f;
    Aircraft::battleTimer = 0.0f;
    Aircraft::activeAircraft = nullptr;
});

const Vec3 kRight(1.0f, 0.0f, 0.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

void showObject(const Ref<GameObject>& obj, bool show) {
    if (obj) obj->SetActive(show);
}

}  // namespace

void Aircraft::fields(FieldVisitor& v) {
    v.field("model", model);
    v.field("subModel", subModel);
    v.field("landingGear", landingGear);
    v.field("camPosTarget", camPosTarget);
    v.field("camLookTarget", camLookTarget);
    v.field("centerOfMass", centerOfMass);
    v.field("bottomFire", bottomFire);
    v.field("backAnchor", backAnchor);
    v.field("controller", controller);
    v.field("bias", bias, Use::Setting);
    v.field("turnSpeedAirAngleMax", turnSpeedAirAngleMax, Use::Setting);
    v.field("horizontalAngleAirPerSecond", horizontalAngleAirPerSecond, Use::Setting);
    v.field("turnSpeedGroundAngleMax", turnSpeedGroundAngleMax, Use::Setting);
    v.field("horizontalAngleGroundPerSecond", horizontalAngleGroundPerSecond, Use::Setting);
    v.field("turnRollAngleAirMax", turnRollAngleAirMax, Use::Setting);
    v.field("turnRollAngleGroundMax", turnRollAngleGroundMax, Use::Setting);
    v.field("verticalSpeed", verticalSpeed, Use::Setting);
    v.field("upAngleMax", upAngleMax, Use::Setting);
    v.field("downAngleMax", downAngleMax, Use::Setting);
    v.field("airAcceleration", airAcceleration, Use::Setting);
    v.field("airDeceleration", airDeceleration, Use::Setting);
    v.field("boostPower", boostPower, Use::Setting);
    v.field("minAirSpeed", minAirSpeed, Use::Setting);
    v.field("topAirSpeed", topAirSpeed, Use::Setting);
    v.field("groundAccelTakeOff", groundAccelTakeOff, Use::Setting);
    v.field("groundAcceleration", groundAcceleration, Use::Setting);
    v.field("groundDeceleration", groundDeceleration, Use::Setting);
    v.field("minGroundSpeed", minGroundSpeed, Use::Setting);
    v.field("topGroundSpeed", topGroundSpeed, Use::Setting);
    v.field("armorMax", armorMax, Use::Setting);
    v.field("landingAngle", landingAngle, Use::Setting);
    v.field("seats", seats, Use::Setting);
    v.field("landOnWater", landOnWater, Use::Setting);
    v.field("landingHelper", landingHelper, Use::Setting);
    v.field("skyDiver", skyDiver, Use::Setting);
    v.field("hangarMode", hangarMode);
    v.field("fixedWheel", fixedWheel, Use::Setting);
    v.field("smoke", smoke);
    v.field("engineAudio", engineAudio);
    v.field("explodeParticle", explodeParticle);
    v.field("explodeObject", explodeObject);
    v.field("destroyAble", destroyAble);
    v.field("groundHeightRaycast", groundHeightRaycast, Use::Setting);
    v.field("barrelRollValue", barrelRollValue, Use::Setting);
    v.field("backFlipValue", backFlipValue, Use::Setting);
    v.field("boosterBoostTimer", boosterBoostTimer, Use::Setting);

    v.field("armor", armor, Use::State);
    v.field("throttle", throttle, Use::State);
    v.field("speed", speed, Use::State);
    v.field("speedMultiplier", speedMultiplier, Use::State);
    v.field("verticalAngle", verticalAngle, Use::State);
    v.field("horizontalSpeed", horizontalSpeed, Use::State);
    v.field("rollAngle", rollAngle, Use::State);
    v.field("groundHeight", groundHeight, Use::State);
    v.field("recoverTime", recoverTime, Use::State);
    v.field("stallTimer", stallTimer, Use::State);
    v.field("groundTakeOff", groundTakeOff, Use::State);
    v.field("groundTimer", groundTimer, Use::State);
    v.field("controlAlter", controlAlter, Use::State);
    v.field("skidDelay", skidDelay, Use::State);
    v.field("inputY", inputY, Use::State);
    v.field("onGround", onGround, Use::State);
    v.field("wheelIsDown", wheelIsDown, Use::State);
    v.field("boosterOn", boosterOn, Use::State);
    v.field("enableControl", enableControl, Use::State);
    v.field("engineFail", engineFail, Use::State);
    v.field("almostOutBound", almostOutBound, Use::State);
    v.field("haveWeapon", haveWeapon, Use::State);
    v.field("weapon1", weapon1, Use::State);
    v.field("currentLandArea", currentLandArea, Use::State);
    v.field("rBody", rBody);  // wired with the template
    v.field("rotationEuler", rotationEuler, Use::State);
    v.field("groundRot", groundRot, Use::State);
}

// --- Statics and small helpers.

void Aircraft::InBattleMode() {
    // fixedUpdate can call this on every step of an engine failure; the test keeps the music from
    // starting again each time.
    if (battleTimer <= 0.0f) shared::playBattleMusic();
    battleTimer = 25.0f;
}

float Aircraft::pitchEstimate() const {
    Vec3 f = model ? model->forward() : transform().forward();
    // The vertical part of the unit forward vector is the sine of the pitch, and it is scaled to
    // 90 rather than turned into an angle. A true pitch of 10 degrees therefore reads about 15.6,
    // and the default landingAngle of 15 is reached at about 9.6 true degrees. Values compared
    // with this result must be on the same scale.
    return std::fabs(glm::dot(f, kUp)) * 90.0f;
}

void Aircraft::shake(float magnitude, float duration) {
    if (controller) controller->shakeCam(magnitude, duration);
}

void Aircraft::setLandingButton() {
    if (GameControl* h = shared::hud())
        h->landingButtonPicture = wheelIsDown ? GameControl::kGearDownPicture : GameControl::kGearUpPicture;
}

// fixedUpdate overwrites the body's rotation from rotationEuler on every step, so a rotation given
// to the aircraft from elsewhere lasts only if this is called after it.
void Aircraft::readRotation() {
    Quat q = rBody ? rBody->rotation() : transform().rotation();
    rotationEuler = math::eulerAngles(q);
}

// --- Engine hooks.

void Aircraft::awake() {
    rBody = GetComponent<Rigidbody>();
}

void Aircraft::start() {
    float gearX = landingGear ? landingGear->localEulerAngles().x : 0.0f;
    // The bank transform rests at the opposite of the gear's tilt about x: a gear angle of 10
    // gives a rest angle of -10.
    groundRot = math::angleAxis(-gearX, kRight);
    if (smoke) smoke->gameObject().SetActive(false);
    if (engineAudio) {
        engineAudio->volume = shared::sfxVolume();
        engineAudio->play();
    }
    if (GameData::lowQuality)
        for (std::size_t i = 0; i < destroyAble.size(); ++i)
            if (GameObject* g = destroyAble[i].get()) {
                // The parts disappear at once, but their destruction is spread out by 0.3 per
                // entry, so the third gets a delay of 0.6.
                g->SetActive(false);
                destroy(g, static_cast<float>(i) * 0.3f);
            }
    // Otherwise the first physics step would write the default zero angles and turn the aircraft
    // to heading 0.
    readRotation();
}

void Aircraft::update() {
    if (shared::flightPaused()) return;
    const float dt = Time::deltaTime;

    // Skid sound gap.
    skidDelay -= dt;

    // Engine sound.
    if (engineAudio && rBody) engineAudio->pitch = glm::length(rBody->velocity()) * 0.6f / topAirSpeed + 0.7f;

    // Height of the wheels above the ground. The ray starts at the aircraft's own height
    // straight above the gear, and passes through the aircraft's own colliders: from the wheels
    // themselves it would start on the very face they rest on and miss it (and with the gear
    // hidden, below the runway).
    if (landingGear) {
        const Vec3 gear = landingGear->position();
        const Vec3 from(gear.x, std::max(gear.y, transform().position().y), gear.z);
        RaycastHit hit;
        if (Physics::raycast(from, -kUp, Physics::kInfinity, groundHeightRaycast, &hit, false, rBody.get()))
            groundHeight = gear.y - hit.point.y;
    }

    // The law's frame: pitch, turn, bank and heading from the tilt.
    FlightFrameInput in;
    in.pitchTarget = PilotInput::pitchTarget();
    in.turnTilt = PilotInput::turnTilt();
    in.pilotInControl = enableControl;
    in.position = transform().position();
    in.area = FlightArea{maxHeight, minX, maxX, minZ, maxZ};
    if (model) in.modelRotation = model->localRotation;
    if (subModel) in.subModelRotation = subModel->localRotation;
    const FlightFrameEvents out = FlightLaw::frame(*this, in, *this, dt);

    if (out.shake) shake(out.shake->magnitude, out.shake->duration);
    if (model) model->localRotation = out.modelRotation;
    if (subModel) subModel->localRotation = out.subModelRotation;

    // Battle music countdown.
    if (battleTimer >= 0.0f) battleTimer -= dt;

    if (out.outOfArea) Kill();
    if (GameControl* h = shared::hud()) showObject(h->outboundWarning, almostOutBound);
}

void Aircraft::fixedUpdate() {
    if (!rBody) return;
    // The body never tumbles: it takes the stored rotation.
    rBody->setRotation(math::euler(rotationEuler));

    // Paused: the body holds still.
    if (shared::flightPaused()) {
        if (!rBody->isKinematic) {
            rBody->setVelocity(Vec3(0.0f));
            rBody->setAngularVelocity(Vec3(0.0f));
            rBody->sleep();
        }
        return;
    }
    // The autopilot or a stopped aircraft.
    if (rBody->isKinematic) return;

    // One physics step of game time. The engine already runs more steps when the game runs
    // faster, so the step is not scaled again: at double speed the flight plays twice as fast.
    FlightStepInput in;
    in.throttle = throttle;
    in.nose = model ? model->forward() : transform().forward();
    in.bodyVelocity = rBody->velocity();
    in.bodyAngularVelocity = rBody->angularVelocity();
    in.engineFailed = engineFail;
    const FlightStepEvents out = FlightLaw::step(*this, in, *this, Time::fixedDeltaTime);

    if (out.liftOff) rBody->useGravity = false;
    if (out.battle) InBattleMode();
    if (out.shake) shake(out.shake->magnitude, out.shake->duration);
    if (GameControl* hd = shared::hud(); hd && out.stallWarning)
        showObject(hd->stallingWarning, *out.stallWarning);
    if (out.velocity) rBody->setVelocity(*out.velocity);
    if (out.boosted && controller) controller->boosterActivated();
    if (out.angularVelocity) rBody->setAngularVelocity(*out.angularVelocity);
    if (out.force) rBody->addForce(*out.force);

    // Smoke streams faster with speed.
    if (smoke && smoke->gameObject().activeInHierarchy())
        smoke->playbackSpeed = glm::length(rBody->velocity()) / topAirSpeed + 1.0f;
}

// --- Contacts.

void Aircraft::onCollisionEnter(const Collision& c) {
    if (shared::flightPaused() || hangarMode) return;
    recoverTime = 0.3f;
    GameObject* other = c.gameObject;
    if (!other) return;
    const Shot* shot = other->GetComponent<Shot>();
    if (!shot && c.rigidbody) shot = c.rigidbody->gameObject().GetComponent<Shot>();
    if (shot) {
        Damaged(static_cast<float>(shot->hitDamage()));
        return;
    }
    const float impact = glm::length(c.relativeVelocity);
    if (other->CompareTag("Damage")) {
        Damaged(impact / 30.0f + 90.0f);
        return;
    }
    if (!landOnWater && other->CompareTag("Water")) {
        Damaged(impact / 60.0f + 60.0f);
        return;
    }
    // At the wheels the pitch decides; anywhere else the contact counts as steep. The point lies on
    // the surface met, and the part of the aircraft that touched is as far into it as the physics
    // step found it gone (a glide with a failed engine sinks 0.4 in a step, a diver under the
    // canopy 0.24): the height compared with the gear's is that part's. The surface is taken to
    // be met from above whichever way the normal points, which a contact on a heightfield's
    // triangle now and then turns round.
    float q = 999.0f;
    if (!c.contacts.empty() && landingGear) {
        const ContactPoint& p = c.contacts.front();
        const float touched = p.point.y - std::max(-p.separation, 0.0f) * std::fabs(p.normal.y);
        if (touched - landingGear->position().y <= 0.15f) q = pitchEstimate();
    }
    if (!wheelIsDown) {
        Damaged(9999.0f);
        return;
    }
    const bool runway = other->CompareTag(LandingArea::kTag);
    if (q < landingAngle) {
        if (!runway && !landOnWater) {
            Damaged(9999.0f);
            return;
        }
        PlaySkidAudio();
        currentLandArea = other->GetComponent<LandingArea>();
        recoverTime = 0.0f;
        onGround = true;
        if (rBody) rBody->useGravity = true;
        groundTimer = 0.7f;
        return;
    }
    if (runway)
        Damaged((q - landingAngle) * impact / 400.0f + 10.0f);
    else
        Damaged((q - landingAngle) * impact / 100.0f + 60.0f);
}

void Aircraft::onCollisionStay(const Collision&) {
    if (shared::flightPaused() || hangarMode || !wheelIsDown) return;
    // A level aircraft in lasting contact is held in ground mode whatever the surface is, and
    // groundTimer is set to 0.3 again each time. A steep one is left to the damage already taken
    // in onCollisionEnter.
    if (pitchEstimate() >= landingAngle) return;
    if (speed >= 1.0f) {
        shake(speed / 100.0f, 0.1f);
        PlaySkidAudio();
    }
    if (rBody) rBody->useGravity = true;
    onGround = true;
    groundTimer = 0.3f;
}

void Aircraft::PlaySkidAudio() {
    if (skyDiver || skidDelay > 0.0f || throttle != 0.0f) return;
    shared::playAircraftSound(shared::AircraftSound::WheelSkid,
                              landingGear ? landingGear->position() : transform().position());
    skidDelay = 0.2f;
}

// --- Damage and destruction.

void Aircraft::Damaged(float num) {
    if (shared::gameFinished()) return;
    // An aircraft already destroyed (or not in the flight) takes no more damage: a crash that
    // touches two surfaces in one physics step explodes once.
    if (!gameObject().activeInHierarchy()) return;
    armor -= num;
    if (armor <= 30.0f && smoke) smoke->gameObject().SetActive(true);
    if (armor <= 0.0f) {
        shared::playAircraftSound(shared::AircraftSound::Explosion, transform().position());
        Kill();
        armor = 0.0f;
    } else {
        shared::playAircraftSound(shared::AircraftSound::Damage, transform().position());
    }
    shake(num / 50.0f + 1.0f, 0.2f);
}

void Aircraft::Kill() {
    StopFireWeapon1();
    Transform* worldRoot = shared::worldRoot();
    if (explodeObject) shared::createExplodeObject(explodeObject.get(), worldRoot);
    if (explodeParticle) {
        // The effect is parented to the world root, because a child of the aircraft would vanish
        // when the aircraft is deactivated below.
        GameObject* fx = instantiate(explodeParticle->gameObject(), transform().position(),
                                     transform().rotation(), worldRoot);
        fx->transform().localScale = transform().localScale;
        destroy(fx, 0.9f);
    }
    shared::initFailedScreen(kCrashReason);
    if (GameCamera* cam = shared::gameCamera()) {
        const Vec3 p = transform().position();
        // The camera is set 40 behind and 100 above the crash and turned to look at it.
        cam->transform().setPosition(p - 40.0f * transform().forward() + 100.0f * kUp);
        cam->transform().LookAt(p);
    }
    // Deactivated rather than destroyed, so that Respawn can bring the same aircraft back. The
    // inactive state is also what makes Damaged ignore later hits.
    gameObject().SetActive(false);
}

void Aircraft::EngineFailInit() {
    if (smoke) smoke->gameObject().SetActive(true);
    // The flag outlasts this crash or flight phase until it is cleared, as Respawn does.
    engineFail = true;
}

// --- Weapons.

void Aircraft::RefreshWeapon() {
    haveWeapon = false;
    if (weapon1) destroy(&weapon1->gameObject());
    weapon1 = nullptr;
    FittedWeapon* source = shared::chosenWeapon(skyDiver);
    GameControl* h = shared::hud();
    if (!source) {
        if (h) {
            showObject(h->weaponIndicator1, false);
            showObject(h->manualTarget, false);
        }
        return;
    }
    Transform* mount = bottomFire ? bottomFire.get() : &transform();
    GameObject* copy = instantiate(source->gameObject(), mount);
    weapon1 = copy->GetComponent<FittedWeapon>();
    if (!weapon1) return;
    if (h) showObject(h->weaponIndicator1, skyDiver || !weapon1->firedByActionOnly());
    copy->transform().localPosition = Vec3(0.0f);
    copy->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    weapon1->fitTo(gameObject(), h ? h->weaponIndicator1.get() : nullptr);
    haveWeapon = true;
}

void Aircraft::FireWeapon1() {
    if (haveWeapon && weapon1) weapon1->fire();
}

void Aircraft::StopFireWeapon1() {
    if (haveWeapon && weapon1) weapon1->stopFire();
}

// --- Starting, resetting and handing over.

void Aircraft::Init() {
    controlAlter = 0.0f;
    // The player's aircraft flies by the HUD's slider, from where it stands now.
    if (GameControl* h = shared::hud(); h && h->speedControl) throttle = h->speedControl->value;
    battleTimer = 0.0f;
    gameObject().SetActive(true);
    activeAircraft = this;
    RefreshWeapon();
    if (smoke) smoke->gameObject().SetActive(false);
    armor = armorMax;
    GameCamera* cam = shared::gameCamera();
    if (cam && camPosTarget) cam->transform().setPosition(camPosTarget->position());
    // Without an authored centre of mass the bank transform stands in for it.
    if (!centerOfMass) centerOfMass = subModel;
    if (centerOfMass && rBody) rBody->setCenterOfMass(centerOfMass->localPosition);
    if (camPosTarget && camLookTarget) camPosTarget->LookAt(camLookTarget->position());
}

void Aircraft::UpdateGround() {
    // The heading the aircraft was placed with is the one it flies on.
    readRotation();
    if (onGround) {
        const float gearX = landingGear ? landingGear->localEulerAngles().x : 0.0f;
        // The same angle as groundRot, applied at once instead of eased in by update.
        if (subModel) subModel->localRotation = math::angleAxis(-gearX, kRight);
        // A standing aircraft needs its gear down, because onCollisionEnter treats a ground
        // contact with the gear up as a crash.
        wheelIsDown = true;
        groundTakeOff = 0.0f;
        groundTimer = 1.0f;
        speed = 0.0f;
        // For half a second the physics settles the wheels before fixedUpdate starts writing
        // velocities; groundTimer covers this with a full second.
        recoverTime = 0.5f;
        if (rBody) {
            rBody->useGravity = true;
            rBody->isKinematic = false;
            rBody->setVelocity(Vec3(0.0f));
            rBody->setAngularVelocity(Vec3(0.0f));
        }
    } else {
        // In the air only fixed gear starts lowered; retractable gear starts raised.
        wheelIsDown = fixedWheel;
        if (rBody) rBody->useGravity = false;
        speed = minAirSpeed;
    }
    if (!fixedWheel) setLandingButton();
    if (landingGear) landingGear->gameObject().SetActive(wheelIsDown);
}

void Aircraft::Respawn() {
    armor = armorMax;
    if (subModel) subModel->localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (model) model->localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (smoke) smoke->gameObject().SetActive(false);
    // This must come before UpdateGround and ForceStart, which both branch on it; here they have
    // to take the air side.
    onGround = false;
    engineFail = false;
    speed = minAirSpeed;
    rollAngle = verticalAngle = horizontalSpeed = 0.0f;
    if (controller) controller->suppressShake();
    UpdateGround();
    ToggleControl(true);
    ForceStart();
    if (rBody && !rBody->isKinematic) {
        // The leftover motion of the crash is removed; fixedUpdate then builds the velocity from
        // speed, now minAirSpeed.
        rBody->setVelocity(Vec3(0.0f));
        rBody->setAngularVelocity(Vec3(0.0f));
    }
    gameObject().SetActive(true);
}

void Aircraft::ToggleControl(bool controlEnabled) {
    // While this is false, update feeds zero pitch and turn, leaving the steering to the
    // autopilot, and the HUD is hidden.
    enableControl = controlEnabled;
    if (auto* autopilot = GetComponent<AutoAircraftControl>()) {
        if (enableControl)
            autopilot->setEnabled(false);
        else
            autopilot->init();
    }
    if (GameControl* h = shared::hud()) h->gameObject().SetActive(enableControl);
}

void Aircraft::ForceStart() {
    setEnabled(true);
    if (!rBody) return;
    // fixedUpdate returns early on a kinematic body, so the aircraft would not fly without this.
    rBody->isKinematic = false;
    if (onGround) {
        recoverTime = 0.5f;
        rBody->setVelocity(Vec3(0.0f, 0.1f, 0.0f));
        rBody->setAngularVelocity(Vec3(0.0f));
    }
}

void Aircraft::standOn(const Transform& spawn) {
    Transform& t = transform();
    onGround = true;
    if (Rigidbody* body = rBody.get()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
        body->sleep();
    }
    const Vec3 gearOffset = landingGear ? landingGear->position() - t.position() : Vec3(0.0f);
    t.setPosition(spawn.position() - gearOffset);
    t.setRotation(spawn.rotation());
}

void Aircraft::ForceStop() {
    setEnabled(false);
    if (!rBody) return;
    // The velocity is cleared while the body is still dynamic, before it becomes kinematic. speed
    // is kept, so ForceStart in the air continues from it.
    if (!rBody->isKinematic) rBody->setVelocity(Vec3(0.0f));
    rBody->isKinematic = true;
}

void Aircraft::ToggleWheel() {
    // There is no check for flight here. Raising the gear while rolling makes onCollisionStay
    // ignore the ground, and a new ground contact then counts as a crash.
    wheelIsDown = !wheelIsDown;
    setLandingButton();
    if (landingGear) landingGear->gameObject().SetActive(wheelIsDown);
}

void Aircraft::ToggleLandingGear() {
    if (speed >= minAirSpeed && !onGround) wheelIsDown = !wheelIsDown;
}

void Aircraft::ToggleLookBack() {
    // Mirrors the seat along z, from behind the aircraft to ahead of it or back, so a second call
    // restores the first view.
    if (camPosTarget) camPosTarget->localPosition.z = -camPosTarget->localPosition.z;
}

// --- The shared accessors the aircraft answers.

void shared::sfxVolumeChanged() {
    if (Aircraft* a = Aircraft::activeAircraft.get())
        if (AudioSource* engine = a->engineAudio.get()) engine->volume = shared::sfxVolume();
}

}  // namespace aero
