#pragma once
// The scene and its frame loop: owns every live object and every template,
// steps time, runs the hooks in frame order, routines and the destroy queue.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace aero {

struct RoutineState;

// A part of the engine stepped with the frame (physics, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // One physics step of exactly Time::fixedDeltaTime, after every fixedUpdate.
    virtual void fixedStep(float /*dt*/) {}
    // After lateUpdate and the destroy queue: the frame is complete.
    virtual void frameEnd() {}
};

class Engine {
public:
    static Engine& get();
    // Destroys the scene, the templates and every system, and resets the clock:
    // each test starts from nothing.
    static void reset();

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Objects.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    GameObject* createTemplate(std::string name, Transform* parent = nullptr);
    // Deep copy of a hierarchy into the live scene; references inside the copied
    // subtree are remapped into the copy, references outside keep their target.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // The same copy for short-lived things (shots, effects, one-shot sounds): once destroyed, its
    // objects wait out of the scene for the next spawn of the same original, which gets them
    // back as a new copy (new to references, fields and hooks as instantiate makes them) without
    // allocating. A copy whose shape changed while live, or with a component that cannot be
    // made again in place, is freed instead.
    GameObject* spawn(const GameObject& original, Transform* parent = nullptr);
    GameObject* spawn(const GameObject& original, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);
    // Destroyed copies of `original` waiting to be spawned again.
    std::size_t pooledCount(const GameObject& original) const;
    // Same copy, kept outside the live scene (a template made from a template).
    GameObject* instantiateTemplate(const GameObject& original, Transform* parent = nullptr);
    // Removal at the end of the frame, or once `delay` game seconds have passed.
    void destroy(GameObject* obj, float delay = 0.0f);
    void destroy(Component* c, float delay = 0.0f);
    // Removal now; for tests and tear-down.
    void destroyImmediate(GameObject* obj);

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::unique_ptr<GameObject>>& templates() const { return templates_; }
    std::vector<GameObject*> roots() const;
    GameObject* find(std::string_view path) const;  // live objects by path from a root
    GameObject* findTemplate(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    // Every live component of the given class name, in creation order.
    std::vector<Component*> componentsNamed(std::string_view typeName) const;
    // Every live component, in creation order.
    std::vector<Component*> liveComponents() const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->isDestroyed() &&
                                                 (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(t);
        return out;
    }
    template <class T>
    T* findObjectOfType() const {
        auto v = findObjectsOfType<T>();
        return v.empty() ? nullptr : v.front();
    }

    // One frame of `realDt` real seconds, in frame order.
    void step(float realDt);
    // Runs the given number of frames of `realDt` each.
    void run(int frames, float realDt);
    // Starts the clock again: the next frame is frame 1, at time 0, with no physics time left
    // over from before, so a scene started after a loading screen steps exactly as one started
    // first (the same physics steps fall in the same frames).
    void restartClock();
    // Tells every component that the application was paused or resumed.
    void applicationPause(bool paused);
    // Called at the start of each frame to read device input.
    std::function<void()> inputHook;

    // Systems are owned by the engine and destroyed after the scene.
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    EngineSystem* addSystem(std::unique_ptr<EngineSystem> s);

    // Routines.
    void addRoutine(Component* owner, std::unique_ptr<RoutineState> r);
    void stopRoutines(const Component* owner);
    // Routines still running; a stopped one is dropped in the next routine phase.
    std::size_t routineCount() const;

    // Lifecycle plumbing used by GameObject and Component.
    void componentAdded(Component* c);
    void activate(GameObject& obj, bool active);
    void enableChanged(Component& c);

private:
    void teardown();
    GameObject* newObject(std::string name, Transform* parent, bool isTemplate);
    GameObject* copyHierarchy(const GameObject& original, Transform* parent, bool isTemplate);
    void registerComponent(Component* c);
    void awakeAndEnable(GameObject& obj);
    void runFrame(float realDt);
    void runFixedStep();
    void runRoutines();
    void flushDestroyQueue();
    void destroyNow(GameObject* obj);
    void destroyComponentNow(Component* c);
    void collectGarbage();
    // Pools of spawned copies.
    struct Pool {
        const GameObject* original = nullptr;
        Ref<GameObject> alive;  // reads null once the original is gone
        std::vector<GameObject*> parked;
    };
    // The pool of a live original (compared by address only: the original may be gone).
    Pool* poolFor(const GameObject* original);
    // The copy, pooled or new, before its hooks run; null when the original is no template.
    GameObject* takeCopy(const GameObject& original, Transform* parent);
    void parkSpawned();
    // `root` and everything below it waiting in a pool (kept by collectGarbage), or no longer.
    void markParked(GameObject& root, bool parked);
    bool matchesOriginal(const GameObject& copy, const GameObject& original);
    void pairWithOriginal(const GameObject& original, GameObject& copy);
    void revive(const GameObject& original, GameObject& root, Transform* parent);
    // What a copy takes from its original besides the name and the components.
    static void copySettings(const GameObject& src, GameObject& dst);
    // The last steps of a copy whose objects and references are made: the template flag, the
    // parent, the active state and, for a live copy, the components' registration.
    void finishCopy(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs, GameObject& root,
                    Transform* parent, bool isTemplate);
    // Appends `root` and everything below it, depth first, to walk_; returns where it starts.
    std::size_t walkSubtree(GameObject& root);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Component*> components_;  // live components in creation order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  // the pending list being started this pass
    struct Pending {
        Ref<Object> target;
        double dueTime;
    };
    std::vector<Pending> destroyQueue_;
    std::vector<Pending> due_;  // the part of the queue being destroyed this pass
    std::vector<Pool> pools_;
    // Scratch lists kept between calls, so that steady frames allocate nothing. walk_ is used as
    // a stack: a hook that nests another walk appends after the outer one and cuts back.
    std::vector<GameObject*> walk_;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs_;
    std::vector<std::pair<const Object*, Object*>> remap_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    double fixedAccumulator_ = 0.0;
    bool garbage_ = false;
    int busy_ = 0;  // hooks are running over the scene: destroyed objects are freed afterwards
    bool tornDown_ = false;
};

// The engine's usual entry points, as free functions.
inline GameObject* instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::get().instantiate(original, parent);
}
inline GameObject* instantiate(const GameObject& original, const Vec3& pos, const Quat& rot,
                               Transform* parent = nullptr) {
    return Engine::get().instantiate(original, pos, rot, parent);
}
inline void destroy(GameObject* obj, float delay = 0.0f) { Engine::get().destroy(obj, delay); }
inline void destroy(Component* c, float delay = 0.0f) { Engine::get().destroy(c, delay); }

}  // namespace aero
