#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"

namespace aero {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject_ && !gameObject_->isTemplate()) Engine::get().enableChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return gameObject_ && enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::startRoutine(Routine r) {
    if (!gameObject_ || gameObject_->isTemplate() || !gameObject_->activeInHierarchy() || destroyed_) return;
    r.begin();
    if (r.done()) return;
    auto s = std::make_unique<RoutineState>();
    s->owner = this;
    s->alive = handle();
    s->routine = std::move(r);
    Engine::get().addRoutine(this, std::move(s));
}

void Component::stopAllRoutines() { Engine::get().stopRoutines(this); }

}  // namespace aero
