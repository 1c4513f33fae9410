#pragma once
// The physics API seen by game code: contact reports, ray and shape queries, gravity,
// the 32 named layers and the layer collision matrix. The simulation itself lives in
// PhysicsWorld; nothing here exposes the physics library.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the object that receives the message.
struct ContactPoint {
    Vec3 point{0.0f};               // world position
    Vec3 normal{0.0f};              // points from the other collider toward this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;        // negative while penetrating
};

// What onCollisionEnter/Stay/Exit receive. Pointers are valid during the call only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other's body, null for a static collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // the other collider's transform
    // Velocity of this body minus the other's at the contact, measured before the
    // step resolved the contact (what an impact was, not what is left of it).
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // at least one on enter and stay, none on exit
    Vec3 impulse{0.0f};                  // total impulse the step applied to this side
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefaultLayer = 0;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // World gravity in units per second squared; read at every physics step.
    static inline Vec3 gravity{0.0f, -9.81f, 0.0f};

    // Layer names: empty for an unnamed layer. The engine names its own layers (0 "Default",
    // 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"); the game names the rest.
    static std::string layerName(int layer);
    // -1 when no layer has that name.
    static int nameToLayer(std::string_view name);
    // Bit mask of the named layers; unknown names are skipped.
    static int getMask(std::initializer_list<std::string_view> names);
    // Names a layer for good: the name is kept through every reset (the game's layer table).
    static void defineLayer(int layer, std::string name);
    // Renames a layer until the next reset brings back its defined name.
    static void setLayerName(int layer, std::string name);

    // The layer collision matrix: objects on an ignored pair of layers never touch or trigger.
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    // Bit mask of the layers that `layer` touches.
    static std::uint32_t collisionMask(int layer);

    // Queries. The direction need not be unit length; distances are along it in world units.
    // Triggers are skipped unless `hitTriggers`. A ray given a body to ignore passes through
    // that body's colliders (a body probing what lies beyond itself).
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr,
                        bool hitTriggers = false, const Rigidbody* ignore = nullptr);
    // Every collider the ray crosses (the nearest hit of each), nearest first.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    // A sphere swept along the ray; colliders it overlaps at the start are not reported.
    // `distance` is how far the centre travelled.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit = nullptr,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           bool hitTriggers = false);
    // Colliders that overlap the sphere, each once.
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                bool hitTriggers = false);

    // Queries always see where bodies are now (a body moved through its transform is
    // picked up before the query). Static colliders moved by game code are picked up at
    // the next physics step, or right away by this call.
    static void syncTransforms();
};

}  // namespace aero
