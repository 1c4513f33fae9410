#include "platform/engine/Engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Routine.h"
#include "platform/engine/Serialize.h"

namespace aero {

namespace {
// Held inside a function so that it is built on first use, whatever the order in which other
// statics are set up.
std::unique_ptr<Engine>& slot() {
    static std::unique_ptr<Engine> e;
    return e;
}

// References read null from now on, even while the memory waits to be freed.
void forget(const Object& o) { o.handle()->target = nullptr; }

// Marks a stretch in which hooks run over the scene: nothing is freed during it.
struct Busy {
    // A count and not a flag, because stretches nest: a hook run by step() may destroy an object,
    // which opens another one. Copying is ruled out so that every increment has one decrement.
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};
}  // namespace

// Creates the engine on demand, so a call after reset() starts an empty one.
Engine& Engine::get() {
    auto& e = slot();
    if (!e) e = std::make_unique<Engine>();
    return *e;
}

void Engine::reset() {
    // Tear down while still installed: hooks that reach Engine::get() during the
    // tear-down must find this engine, not create a new one.
    if (slot()) slot()->teardown();
    // The destructor calls teardown() again, which returns at once through tornDown_. The clock is
    // reset last, so hooks of the tear-down still read the old time.
    slot().reset();
    Time::reset();
}

Engine::Engine() = default;

Engine::~Engine() { teardown(); }

void Engine::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    // Needed because destroyImmediate frees memory when busy_ is 0, which would remove entries
    // from objects_ during the index loops.
    Busy busy(busy_);  // a hook's destroyImmediate frees nothing under these loops
    routines_.clear();
    // Tear the scene down the way a scene unload does: every component hears it.
    // Index loops: a hook may still create objects while this runs.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            // Destroyed objects are skipped: their hooks have run already. This includes copies
            // parked in a pool, which stay in objects_ with destroyed_ set.
            GameObject* o = objects_[i].get();
            if (o->destroyed_) continue;
            for (std::size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (c->destroyed_) continue;
                // Pass 0 disables the whole scene before pass 1 destroys any of it, so an
                // onDestroy does not meet neighbours still waiting for their onDisable from this
                // loop. The flags change before the hook is called, so a hook that comes back here
                // cannot trigger itself twice. A component that never awoke hears no onDestroy.
                if (pass == 0 && c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                } else if (pass == 1 && c->awoken_) {
                    c->destroyed_ = true;
                    c->onDestroy();
                }
            }
        }
    // Cleared a second time because hooks may have started routines. The lists of plain pointers,
    // components_ and the pools, go before objects_, which owns what they point to.
    routines_.clear();
    components_.clear();
    pools_.clear();
    objects_.clear();
    templates_.clear();
    systems_.clear();
}

// The object is held by its own unique_ptr, so its address stays the same when the owning list
// grows; parents, children and components_ rely on that. No hook runs, as the object has no
// components yet.
GameObject* Engine::newObject(std::string name, Transform* parent, bool isTemplate) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), isTemplate));
    GameObject* o = owned.get();
    (isTemplate ? templates_ : objects_).push_back(std::move(owned));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return o;
}

GameObject* Engine::createObject(std::string name, Transform* parent) {
    // A child of a template must be a template as well, or a live object would hang in a tree that
    // is kept silent.
    if (parent && parent->gameObject().isTemplate()) return createTemplate(std::move(name), parent);
    return newObject(std::move(name), parent, false);
}

GameObject* Engine::createTemplate(std::string name, Transform* parent) {
    return newObject(std::move(name), parent, true);
}

// Builds the copy in three steps: objects and components, then references, then parent and
// registration. It runs neither awake nor onEnable; instantiate() and spawn() do that through
// awakeAndEnable() once the copy is complete.
GameObject* Engine::copyHierarchy(const GameObject& original, Transform* parent, bool isTemplate) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;

    // Copy the objects first, each component without running any of its hooks.
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* p) {
        GameObject* dst = newObject(src.name, nullptr, isTemplate);
        // While template_ is set, componentAdded() returns early, so addComponent() below neither
        // registers nor wakes the clone. finishCopy() sets the final value.
        dst->template_ = true;  // silent while being built
        copySettings(src, *dst);
        if (p) {
            dst->transform_.parent_ = p;
            p->children_.push_back(&dst->transform_);
        }
        map[&src] = dst;
        map[&src.transform_] = &dst->transform_;
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            Component* cc = dst->addComponent(c->clone());
            map[c.get()] = cc;
        }
        // Added before the children are visited, so a parent comes before its children in pairs.
        // finishCopy() depends on this order.
        pairs.emplace_back(&src, dst);
        for (Transform* child : src.transform_.children_)
            if (!child->gameObject_->destroyed_) copy(*child->gameObject_, &dst->transform_);
        return dst;
    };
    // Copied without the requested parent. If that parent lies inside the original, attaching now
    // would add to a child list that the copying is walking through. References wait until the map
    // is full, since a component of the first object may refer to the last.
    GameObject* root = copy(original, nullptr);

    // References into the copied subtree now point into the copy.
    for (auto& [src, dst] : pairs)
        for (auto& c : dst->components_) remapReferences(*c, map);
    finishCopy(pairs, *root, parent, isTemplate);
    return root;
}

// Leaves out the name, which copyHierarchy() gives the constructor and revive() sets itself, and
// activeInHierarchy_, which depends on the new parent and is worked out by finishCopy().
void Engine::copySettings(const GameObject& src, GameObject& dst) {
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.activeSelf_ = src.activeSelf_;
    dst.transform_.localPosition = src.transform_.localPosition;
    dst.transform_.localRotation = src.transform_.localRotation;
    dst.transform_.localScale = src.transform_.localScale;
}

void Engine::finishCopy(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs, GameObject& root,
                        Transform* parent, bool isTemplate) {
    for (auto& [src, dst] : pairs) dst->template_ = isTemplate;
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    }
    // Goes from parents to children, so the parent's value is already final when a child reads it.
    // With an inactive root and a child whose activeSelf_ is true, the root gets false first and
    // the child then gets false too.
    for (auto& [src, dst] : pairs) {
        const Transform* p = dst->transform_.parent_;
        dst->activeInHierarchy_ = dst->activeSelf_ && (!p || p->gameObject_->activeInHierarchy_);
    }
    // Components of templates stay out of components_ and pendingStart_, and so get no start or
    // update.
    if (isTemplate) return;
    for (auto& [src, dst] : pairs)
        for (auto& c : dst->components_) registerComponent(c.get());
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = copyHierarchy(original, parent, false);
    awakeAndEnable(*root);
    return root;
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    GameObject* root = copyHierarchy(original, parent, false);
    // Placed after the parent is attached and before any hook, so awake() and onEnable() find the
    // object where it was asked for.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    awakeAndEnable(*root);
    return root;
}

GameObject* Engine::instantiateTemplate(const GameObject& original, Transform* parent) {
    return copyHierarchy(original, parent, true);
}

// Does what instantiate() does, but takes a parked copy when there is one. A null from takeCopy()
// means that the original cannot be pooled, and a plain copy is made.
GameObject* Engine::spawn(const GameObject& original, Transform* parent) {
    GameObject* root = takeCopy(original, parent);
    if (!root) return instantiate(original, parent);
    awakeAndEnable(*root);
    return root;
}

GameObject* Engine::spawn(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent) {
    GameObject* root = takeCopy(original, parent);
    if (!root) return instantiate(original, position, rotation, parent);
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    awakeAndEnable(*root);
    return root;
}

// Returns a copy that is registered but not yet awake, so that the caller can place it first. The
// newest parked copy is used first.
GameObject* Engine::takeCopy(const GameObject& original, Transform* parent) {
    // Only a template stays as it was copied; a copy of a live object is an ordinary one.
    if (!original.template_ || original.destroyed_) return nullptr;
    Pool* pool = poolFor(&original);
    if (!pool) {
        pools_.push_back(Pool{&original, Ref<GameObject>(&original), {}});
        pool = &pools_.back();
    }
    GameObject* root = nullptr;
    if (pool->parked.empty()) {
        root = copyHierarchy(original, parent, false);
        // Marks the root as a pooled copy. parkSpawned() looks for this mark when the object is
        // destroyed; objects below the root do not get it here.
        root->spawnedFrom_ = &original;
    } else {
        root = pool->parked.back();
        pool->parked.pop_back();
        revive(original, *root, parent);
    }
    return root;
}

std::size_t Engine::pooledCount(const GameObject& original) const {
    for (const Pool& p : pools_)
        if (p.original == &original && p.alive) return p.parked.size();
    return 0;
}

Engine::Pool* Engine::poolFor(const GameObject* original) {
    // The address alone is not enough: a new object may get the address of a freed original. The
    // alive reference tells the two apart.
    for (Pool& p : pools_)
        if (p.original == original && p.alive) return &p;
    return nullptr;
}

// Appends the subtree to walk_, parents first, and returns where it starts. walk_ works as a stack
// shared by nested calls: a caller works on its own stretch and then cuts walk_ back to start. If
// an outer destruction holds entries 0 to 2, a hook destroying two more objects uses 3 and 4 and
// cuts back to 3. Keep indices, not references, across hooks, as the vector may move when it
// grows.
std::size_t Engine::walkSubtree(GameObject& root) {
    const std::size_t start = walk_.size();
    walk_.push_back(&root);
    for (Transform* t : root.transform_.children_) walkSubtree(*t->gameObject_);
    return start;
}

// Compares structure, not values: the same component types in the same order, all reusable, and
// the same children below. Values need no test because revive() writes them anew. If the original
// has two components and the copy gained a third, k ends at 2 against 3, and the copy is freed
// instead of parked.
bool Engine::matchesOriginal(const GameObject& copy, const GameObject& original) {
    std::size_t k = 0;
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        if (k >= copy.components_.size()) return false;
        const Component& mine = *copy.components_[k++];
        if (std::string_view(mine.typeName()) != c->typeName() || !mine.reusable()) return false;
    }
    if (k != copy.components_.size()) return false;
    k = 0;
    for (Transform* child : original.transform_.children_) {
        if (child->gameObject_->destroyed_) continue;
        if (k >= copy.transform_.children_.size()) return false;
        if (!matchesOriginal(*copy.transform_.children_[k++]->gameObject_, *child->gameObject_)) return false;
    }
    return k == copy.transform_.children_.size();
}

void Engine::parkSpawned() {
    // Pools whose original is gone let their copies be freed.
    for (Pool& p : pools_) {
        // Clearing parked_ is what gives such copies up: destroyed_ is still set, so the last line
        // of collectGarbage() then removes them.
        if (p.alive) continue;
        for (GameObject* root : p.parked) markParked(*root, false);
        p.parked.clear();
    }
    std::erase_if(pools_, [](const Pool& p) { return !p.alive; });
    for (auto& o : objects_) {
        GameObject* g = o.get();
        if (!g->destroyed_ || g->parked_ || !g->spawnedFrom_) continue;
        // The pool is looked up first because spawnedFrom_ may point to an original that is gone.
        // It is followed only when a live pool has been found for it.
        Pool* pool = poolFor(g->spawnedFrom_);
        if (!pool || !matchesOriginal(*g, *g->spawnedFrom_)) {
            // The copy is now an ordinary destroyed object and is freed by the collection under
            // way.
            g->spawnedFrom_ = nullptr;
            continue;
        }
        // Destroyed with a parent, it leaves that parent, which is freed.
        if (Transform* p = g->transform_.parent_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &g->transform_), sib.end());
            g->transform_.parent_ = nullptr;
        }
        markParked(*g, true);
        pool->parked.push_back(g);
    }
}

void Engine::markParked(GameObject& root, bool parked) {
    // The whole subtree is marked, as collectGarbage() decides for each object separately. Marking
    // just the root would free its children beneath it.
    const std::size_t start = walkSubtree(root);
    for (std::size_t i = start; i < walk_.size(); ++i) walk_[i]->parked_ = parked;
    walk_.resize(start);
}

// Fills pairs_ in the order copyHierarchy() uses, parents first. It indexes the copy's children
// without a range test, so the copy must have the original's structure, which matchesOriginal()
// established before parking.
void Engine::pairWithOriginal(const GameObject& original, GameObject& copy) {
    pairs_.emplace_back(&original, &copy);
    std::size_t k = 0;
    for (Transform* child : original.transform_.children_)
        if (!child->gameObject_->destroyed_)
            pairWithOriginal(*child->gameObject_, *copy.transform_.children_[k++]->gameObject_);
}

// Gives a parked copy a new life in the same memory. The order matters: assign values, renew
// identities, then set references, and finally attach and register through finishCopy().
void Engine::revive(const GameObject& original, GameObject& root, Transform* parent) {
    pairs_.clear();
    remap_.clear();
    pairWithOriginal(original, root);
    // Each object and component becomes what copyHierarchy would make of the original.
    for (auto& [src, dst] : pairs_) {
        dst->parked_ = false;
        dst->destroyed_ = false;
        dst->template_ = true;  // silent while being rebuilt
        dst->name = src->name;
        copySettings(*src, *dst);
        remap_.emplace_back(src, dst);
        remap_.emplace_back(&src->transform_, &dst->transform_);
        std::size_t k = 0;
        for (auto& c : src->components_) {
            if (c->destroyed_) continue;
            Component* mine = dst->components_[k++].get();
            // reuseFrom() takes the place of clone(). Clearing the life flags afterwards makes
            // awake, onEnable and start run again as they would for a new component.
            mine->reuseFrom(*c);
            mine->awoken_ = mine->started_ = mine->enabledCalled_ = mine->destroyed_ = false;
            remap_.emplace_back(c.get(), mine);
        }
    }
    // New identities once the assignments have let go of the references of the last life.
    for (auto& [src, dst] : pairs_) {
        dst->renewIdentity();
        dst->transform_.renewIdentity();
        for (auto& c : dst->components_) c->renewIdentity();
    }
    // Waits until remap_ holds every object and component, and until the identities are new, so
    // that references inside the copy are set against this life and not the last.
    for (auto& [src, dst] : pairs_)
        for (auto& c : dst->components_) remapReferences(*c, remap_);
    // Registering again makes no double entries: the collection that parked the copy also took its
    // destroyed components out of components_ and pendingStart_.
    finishCopy(pairs_, root, parent, false);
}

// The order of registration is the order in which the frame loops call components. start() is left
// to the next runFrame().
void Engine::registerComponent(Component* c) {
    components_.push_back(c);
    pendingStart_.push_back(c);
}

void Engine::componentAdded(Component* c) {
    // Registered silently while a copy is being built; the copy wakes up as a whole.
    if (c->gameObject_->template_) return;
    Busy busy(busy_);
    registerComponent(c);
    // On an inactive object awake() waits until activate() is called for it.
    if (c->gameObject_->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        c->awake();
        // Tested anew because awake() may have disabled or destroyed the component, turned off its
        // object, or already brought about onEnable() through enableChanged().
        if (c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->onEnable();
        }
    }
}

// Components wake one by one, with onEnable() directly after the component's own awake(). An
// onEnable() can therefore run before a later component of the same copy has awoken. What hooks
// add meanwhile is woken by componentAdded(), and the awoken_ test keeps this loop from repeating
// it.
void Engine::awakeAndEnable(GameObject& root) {
    Busy busy(busy_);
    const std::size_t start = walkSubtree(root), end = walk_.size();
    for (std::size_t w = start; w < end; ++w) {
        GameObject* o = walk_[w];
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ || c->destroyed_) continue;
            c->awoken_ = true;
            c->awake();
            if (c->enabled_ && !c->destroyed_ && o->activeInHierarchy_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->onEnable();
            }
        }
    }
    walk_.resize(start);
}

// Handles the components of this one object and does not go down to its children.
// activeInHierarchy_ must hold its new value before the call, since it is read here but not set.
void Engine::activate(GameObject& obj, bool active) {
    Busy busy(busy_);
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->destroyed_) continue;
        if (active) {
            if (!obj.activeInHierarchy_) return;  // a hook turned it off again
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && obj.activeInHierarchy_) {
                c->enabledCalled_ = true;
                c->onEnable();
            }
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            // Routines stop when the object is turned off, even those of a disabled component.
            // Disabling a component through enableChanged() leaves its routines running.
            stopRoutines(c);
        }
    }
}

// Expects enabled_ to hold the new value already. On an inactive object nothing happens now;
// activate() reads enabled_ later. enabledCalled_ keeps onEnable and onDisable alternating, so
// setting the same value again calls nothing.
void Engine::enableChanged(Component& c) {
    if (c.destroyed_ || !c.gameObject_->activeInHierarchy_) return;
    Busy busy(busy_);
    if (c.enabled_ && !c.enabledCalled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        c.enabledCalled_ = true;
        c.onEnable();
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void Engine::destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyed_ || obj->template_) return;
    // The queue holds a reference, so an object destroyed earlier by other means reads null when
    // its entry falls due and is skipped. The same holds for an object queued twice. With a delay
    // of 0 it goes at the next flush, near the end of a frame.
    destroyQueue_.push_back({Ref<Object>(obj), Time::time + delay});
}

void Engine::destroy(Component* c, float delay) {
    if (!c || c->destroyed_ || !c->gameObject_ || c->gameObject_->template_) return;
    destroyQueue_.push_back({Ref<Object>(c), Time::time + delay});
}

void Engine::destroyImmediate(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    if (obj->template_) {
        // Templates are removed whole, without hooks.
        std::function<void(GameObject&)> mark = [&](GameObject& o) {
            // Children are marked along with the root because each sits in templates_ as an entry
            // of its own.
            o.destroyed_ = true;
            for (Transform* t : o.transform_.children_) mark(*t->gameObject_);
        };
        mark(*obj);
        if (auto* p = obj->transform_.parent_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform_), sib.end());
        }
        std::erase_if(templates_, [](auto& o) { return o->destroyed_; });
        return;
    }
    destroyNow(obj);
    // Inside a frame, or from a hook of another destruction, the memory goes once
    // that is over, so that no loop over the scene loses its place; the object
    // already reads as gone.
    if (busy_ == 0) collectGarbage();
}

// Runs the hooks and unlinks the object but frees nothing; garbage_ asks collectGarbage() for
// that.
void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    Busy busy(busy_);
    // Everything below goes with it: disable all first, then destroy.
    const std::size_t start = walkSubtree(*obj), end = walk_.size();
    // Marked before any hook runs, so a hook that destroys an object of this subtree again returns
    // at once instead of walking it twice.
    for (std::size_t w = start; w < end; ++w) walk_[w]->destroyed_ = true;
    for (std::size_t w = start; w < end; ++w)
        for (std::size_t i = 0; i < walk_[w]->components_.size(); ++i) {
            GameObject* o = walk_[w];
            Component* c = o->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    for (std::size_t w = start; w < end; ++w)
        for (std::size_t i = 0; i < walk_[w]->components_.size(); ++i) {
            Component* c = walk_[w]->components_[i].get();
            if (c->destroyed_) continue;
            // Stopped for components that never awoke as well, while onDestroy() is kept for those
            // that did.
            stopRoutines(c);
            c->destroyed_ = true;
            if (c->awoken_) c->onDestroy();
        }
    // Only the top object leaves its parent. The links inside the subtree stay, and a spawned copy
    // needs them to be matched and reused.
    if (auto* p = obj->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform_), sib.end());
        obj->transform_.parent_ = nullptr;
    }
    // Handles are emptied after the last hook, so they stay intact while onDisable() and
    // onDestroy() run.
    for (std::size_t w = start; w < end; ++w) {
        GameObject* o = walk_[w];
        forget(*o);
        forget(o->transform_);
        for (auto& c : o->components_) forget(*c);
    }
    walk_.resize(start);
    garbage_ = true;
}

// The component stays in its object's list and in components_ until collectGarbage(), so loops
// running over them keep their places.
void Engine::destroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    Busy busy(busy_);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    stopRoutines(c);
    c->destroyed_ = true;
    if (c->awoken_) c->onDestroy();
    forget(*c);
    garbage_ = true;
}

// Call this when no loop holds a position in the scene's lists. Parking comes first, because
// parked_ decides below which destroyed objects stay. The two lists of plain pointers are filtered
// next, while the components they read still exist.
void Engine::collectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    parkSpawned();
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    // Components of destroyed objects are left in place: they go with their object, or are kept
    // whole with a parked copy.
    for (auto& o : objects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](auto& c) { return c->destroyed_; });
    std::erase_if(objects_, [](auto& o) { return o->destroyed_ && !o->parked_; });
}

void Engine::flushDestroyQueue() {
    // Hooks of destroyed objects may queue more; keep going until nothing is due.
    for (int pass = 0; pass < 64; ++pass) {
        bool any = false;
        due_.clear();
        for (auto it = destroyQueue_.begin(); it != destroyQueue_.end();) {
            if (it->dueTime <= Time::time + Time::margin(it->dueTime)) {
                // Moved to a list of its own because hooks may call destroy(), which adds to
                // destroyQueue_ and would upset the iterator.
                due_.push_back(std::move(*it));
                it = destroyQueue_.erase(it);
            } else {
                ++it;
            }
        }
        for (std::size_t i = 0; i < due_.size(); ++i) {
            Object* o = due_[i].target.get();
            if (!o) continue;
            any = true;
            if (auto* g = dynamic_cast<GameObject*>(o)) destroyNow(g);
            else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(c);
        }
        // The references go before the garbage is collected: a pooled copy is then held by none.
        due_.clear();
        if (!any) break;
    }
    // Called without a test of busy_, which is above 0 during a frame. In runFrame() the flush
    // stands between the loops over components and systems.
    collectGarbage();
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

// For "A/B/C" the roots named A are tried in order and "B/C" is looked up below each. A root
// without that path does not end the search, so a later root of the same name can still match.
// Inactive objects are found too, unlike in findWithTag().
GameObject* Engine::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->transform_.parent_ || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::findTemplate(std::string_view name) const {
    for (auto& o : templates_)
        if (!o->destroyed_ && !o->transform_.parent_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// Compares the component's own type name exactly, so asking for a base class does not find classes
// derived from it. Disabled components are included.
std::vector<Component*> Engine::componentsNamed(std::string_view typeName) const {
    std::vector<Component*> out;
    for (Component* c : components_)
        if (!c->destroyed_ && typeName == c->typeName()) out.push_back(c);
    return out;
}

std::vector<Component*> Engine::liveComponents() const {
    std::vector<Component*> out;
    for (Component* c : components_)
        if (!c->destroyed_) out.push_back(c);
    return out;
}

EngineSystem* Engine::addSystem(std::unique_ptr<EngineSystem> s) {
    systems_.push_back(std::move(s));
    return systems_.back().get();
}

void Engine::addRoutine(Component*, std::unique_ptr<RoutineState> r) { routines_.push_back(std::move(r)); }

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return r && !r->stopped; }));
}

// Only marks. runRoutines() may be in the middle of its loop when a hook gets here, and removing
// entries would shift its index.
void Engine::stopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r && r->owner == owner) r->stopped = true;
}

void Engine::runRoutines() {
    // Index loop: routines started while others run are appended.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // The plain pointer stays good when advance() starts another routine: the list of owners
        // may move, but the state it owns does not. A routine appended this way gets its first
        // advance in the same frame.
        RoutineState* r = routines_[i].get();
        // An empty target means that forget() has been called for the object behind the handle, so
        // the routine must not run again.
        if (r->stopped || !r->alive->target) {
            r->stopped = true;
            continue;
        }
        if (r->routine.advance()) r->stopped = true;
    }
    std::erase_if(routines_, [](auto& r) { return r->stopped; });
}

void Engine::runFixedStep() {
    // Hooks that read deltaTime get the fixed step during fixedUpdate(), and the frame's own value
    // is put back for update(). Components move first and the systems follow.
    float saved = Time::deltaTime;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) c->fixedUpdate();
    }
    // Index loops: a step may add a system (a component enabled by a contact handler).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(Time::fixedDeltaTime);
    Time::inFixedStep = false;
    Time::deltaTime = saved;
}

void Engine::step(float realDt) {
    if (realDt < 0.0f) realDt = 0.0f;
    {
        Busy busy(busy_);
        runFrame(realDt);
    }
    // Whatever was destroyed at once during the frame is freed now.
    if (busy_ == 0) collectGarbage();
}

void Engine::runFrame(float realDt) {
    ++Time::frameCount;
    Time::unscaledDeltaTime = realDt;
    Time::unscaledTime += realDt;
    // The cap and the scale affect game time alone. With maximumDeltaTime 0.1 and timeScale 0.5, a
    // realDt of 0.4 gives a deltaTime of 0.05, while unscaledDeltaTime stays 0.4. A negative scale
    // counts as 0, so game time does not run backwards.
    float capped = std::min(realDt, Time::maximumDeltaTime);
    Time::deltaTime = capped * std::max(0.0f, Time::timeScale);
    Time::time += Time::deltaTime;

    if (inputHook) inputHook();

    // Start, once, before the first frame of each new component.
    // Two buffers traded back and forth: components that wait (disabled, or on an inactive
    // object) cost no allocation frame after frame.
    for (int pass = 0; pass < 8 && !pendingStart_.empty(); ++pass) {
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        std::size_t waiting = 0;
        for (std::size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (c->destroyed_ || c->started_) continue;
            if (!c->enabled_ || !c->gameObject_->activeInHierarchy_) {
                // Packs waiting components at the front of the batch. waiting is never ahead of i,
                // so no unread entry is overwritten.
                startBatch_[waiting++] = c;
                continue;
            }
            c->started_ = true;
            c->start();
        }
        startBatch_.resize(waiting);
        pendingStart_.insert(pendingStart_.end(), startBatch_.begin(), startBatch_.end());
        startBatch_.clear();
        // Equal sizes mean that no start() registered anything new. With 5 in the batch, 2 waiting
        // and one new component, the list holds 3 against 2 and another pass starts the new one;
        // the pass after that finds 2 against 2 and ends. At most 8 passes run, and later arrivals
        // start next frame.
        if (pendingStart_.size() == waiting) break;
    }

    fixedAccumulator_ += Time::deltaTime;
    const double fdt = Time::fixedDeltaTime;
    // Leftover time carries over: with a step of 0.02 and 0.05 gathered, two steps run and 0.01
    // remains. The small tolerance lets a sum that rounding left just short of a full step still
    // count. A step of 0 or less runs nothing, where the loop would otherwise not end.
    while (fdt > 0.0 && fixedAccumulator_ >= fdt - 1e-7) {
        fixedAccumulator_ -= fdt;
        runFixedStep();
    }

    // A component added by an update() is reached by this loop but not yet started, so it is
    // passed over until its start() in a later frame. The conditions are read afresh for each
    // component, so one disabled or destroyed by an earlier hook is skipped at once.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) c->update();
    }
    runRoutines();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) c->lateUpdate();
    }
    // Comes after the last component loop, so objects queued during the frame still get their late
    // update. frameEnd() then runs on a scene without the objects that were destroyed.
    flushDestroyQueue();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameEnd();
}

void Engine::restartClock() {
    Time::frameCount = 0;
    Time::time = Time::unscaledTime = Time::fixedTime = 0.0;
    fixedAccumulator_ = 0.0;
}

void Engine::run(int frames, float realDt) {
    for (int i = 0; i < frames; ++i) step(realDt);
}

// Reaches the components that would get an update, so those still waiting for start() hear
// nothing.
void Engine::applicationPause(bool paused) {
    Busy busy(busy_);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_)
            c->onApplicationPause(paused);
    }
}

}  // namespace aero
