#pragma once
// Inside the physics world (included by the physics sources only): the touching pairs of
// colliders that the contact pass compares from one step to the next, and the buffers it
// keeps between steps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace aero::detail {

struct PhysicsPart;

// A touching pair of colliders, seen from `a`.
struct PairKey {
    const Collider* lo;
    const Collider* hi;
    bool trigger;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        std::size_t h = std::hash<const void*>()(k.lo);
        h ^= std::hash<const void*>()(k.hi) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h ^ static_cast<std::size_t>(k.trigger);
    }
};

struct PairRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Ref<Collider> aRef, bRef;
    bool trigger = false;
    bool awake = true;
    std::vector<ContactPoint> points;  // seen from a: on b's surface, normals from b toward a
    std::vector<Vec3> pointsOnA;       // the same points on a's surface, for b's view
    Vec3 relativeVelocity{0.0f};       // a minus b
    Vec3 impulse{0.0f};                // on a
    float deepest = 1e30f;
    Vec3 deepestPoint{0.0f};
    PhysicsPart* pa = nullptr;  // valid while gathering only
    PhysicsPart* pb = nullptr;
    PairKey key() const { return a < b ? PairKey{a, b, trigger} : PairKey{b, a, trigger}; }
    bool alive() const { return aRef.get() == a && bRef.get() == b && a && b; }
};

enum class Phase { Enter, Stay, Exit };

// Pair key to record index, open addressing in a buffer kept between steps: emptied at
// every step, grown when needed, never freed, so a steady step allocates nothing.
class PairIndex {
public:
    void clear() {
        if (slots_.empty()) slots_.assign(16, Slot{});
        else std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }
    // The index stored for `k`, and whether `value` was stored for it just now.
    std::pair<std::size_t, bool> emplace(const PairKey& k, std::size_t value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        Slot& s = slots_[probe(k)];
        if (s.used) return {s.value, false};
        s = Slot{k, value, true};
        ++count_;
        return {value, true};
    }
    const std::size_t* find(const PairKey& k) const {
        if (slots_.empty()) return nullptr;
        const Slot& s = slots_[probe(k)];
        return s.used ? &s.value : nullptr;
    }
    bool contains(const PairKey& k) const { return find(k) != nullptr; }

private:
    struct Slot {
        PairKey key{nullptr, nullptr, false};
        std::size_t value = 0;
        bool used = false;
    };
    std::size_t probe(const PairKey& k) const {
        std::uint64_t h = PairKeyHash()(k);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 32;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (slots_[i].used && !(slots_[i].key == k)) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) {
                slots_[probe(s.key)] = s;
                ++count_;
            }
    }
    std::vector<Slot> slots_;  // size a power of two, at most half used
    std::size_t count_ = 0;
};

struct ContactEvent {
    Phase phase;
    std::size_t index;  // into the previous step's pairs for exits, into this step's otherwise
};

// A predictive contact's point, with its place in the world's list (the first one counts).
struct PredictivePoint {
    const btPersistentManifold* manifold;
    std::size_t order;
    btVector3 point;
};

}  // namespace aero::detail
