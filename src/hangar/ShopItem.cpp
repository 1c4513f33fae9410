// The catalogue entries and the hangar's display model: see ShopItem.h.

#include "hangar/ShopItem.h"

#include "combat/Weapon.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/JetFlame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"

namespace aero {

// Builds the hangar's display model from an aircraft template, stands it on the floor and keeps a
// mirrored copy below. awake makes the copy under the anchor, start places and freezes it and then
// makes the reflection, and lateUpdate re-poses the reflection each frame. All three share
// display, so an entry with no aircraft or anchor gets no model, and the later steps skip
// themselves.
AERO_REGISTER_COMPONENT(ShopItem)
AERO_REGISTER_COMPONENT(ShopItemAircraft)
AERO_REGISTER_COMPONENT(ShopItemWeapon)

namespace {

void destroyJetFlames(GameObject& root) {
    for (JetFlame* f : root.GetComponentsInChildren<JetFlame>(true)) destroy(&f->gameObject());
}

void removeColliders(GameObject& root) {
    // Only the collider component goes; the objects that carry the mirrored model stay.
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) destroy(c);
}

}  // namespace

void ShopItem::fields(FieldVisitor& v) {
    v.field("itemID", itemID);
    v.field("unlocked", unlocked);
    v.field("unlockMethod", unlockMethod);
    v.field("spriteID", spriteID);
    v.field("normalPrice", normalPrice);
    v.field("unlockPage", unlockPage);
}

void ShopItemAircraft::fields(FieldVisitor& v) {
    ShopItem::fields(v);
    v.field("aircraft", aircraft);
    v.field("display", display, Use::State);
    v.field("anchor", anchor);
    v.field("shadow", shadow, Use::State);
    v.field("cameraDistance", cameraDistance);
    v.field("cameraClamp", cameraClamp);
}

void ShopItemAircraft::awake() {
    if (!aircraft || !anchor) return;
    GameObject* copy = instantiate(aircraft->gameObject(), anchor.get());
    copy->transform().localPosition = Vec3(0.0f);
    copy->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    // A model to look at: nobody flies it, and it makes no sound.
    for (AircraftControl* c : copy->GetComponents<AircraftControl>()) c->setEnabled(false);
    display = copy->GetComponent<Aircraft>();
    if (display) display->setEnabled(false);
}

void ShopItemAircraft::start() {
    if (Aircraft* d = display.get()) {
        // Resting on its wheels on the hangar floor, the anchor's plane. Held in place: the model
        // is looked at, never pushed.
        const Vec3 g = d->landingGear ? d->landingGear->localPosition : Vec3(0.0f);
        Transform& t = d->transform();
        // Moving the model by the negated gear offset puts the gear at the anchor's origin: gear
        // at (0, -2, 1) gives a model position of (0, 2, -1).
        t.localPosition = Vec3(-g.x, -g.y, -g.z);
        t.localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        if (Rigidbody* rb = d->GetComponent<Rigidbody>()) {
            rb->isKinematic = true;
            rb->useGravity = false;
            rb->setVelocity(Vec3(0.0f));
            rb->setAngularVelocity(Vec3(0.0f));
        }
        d->hangarMode = true;
        if (d->subModel) destroyJetFlames(d->subModel->gameObject());
        makeReflection();
    }
    // The stored value can only add ownership: an entry authored or copied as unlocked stays so
    // whatever the store holds.
    if (!unlocked && PreferenceStore::instance().getInt(itemID) == 1) unlocked = true;
}

void ShopItemAircraft::makeReflection() {
    Aircraft* d = display.get();
    if (!d || !d->subModel || !anchor) return;
    GameObject* mirror = instantiate(d->subModel->gameObject(), anchor.get());
    mirror->name = "Reflection";
    // The negative y scale turns the model upside down; lateUpdate supplies the matching position
    // and rotation.
    mirror->transform().localScale = Vec3(1.0f, -1.0f, 1.0f);
    removeColliders(*mirror);
    destroyJetFlames(*mirror);
    shadow = &mirror->transform();
    // Posed at once, so the reflection does not wait for the next late update to be in place.
    lateUpdate();
}

void ShopItemAircraft::lateUpdate() {
    if (!shadow || !display || !display->subModel || !anchor) return;
    // Mirrored through the floor: the anchor's plane y = 0, in the anchor's frame.
    const Transform& model = *display->subModel;
    const Vec3 p = anchor->InverseTransformPoint(model.position());
    const Quat q = glm::inverse(anchor->rotation()) * model.rotation();
    shadow->localPosition = Vec3(p.x, -p.y, p.z);
    // Mirroring in y keeps a turn about y and reverses turns about x and z, so a 30 degree roll
    // about z becomes -30. All four signs are flipped compared with the usual (w, -x, y, -z),
    // which is the same rotation.
    shadow->localRotation = Quat(-q.w, q.x, -q.y, q.z);
}

void ShopItemWeapon::fields(FieldVisitor& v) {
    ShopItem::fields(v);
    v.field("weapon", weapon);
}

}  // namespace aero
