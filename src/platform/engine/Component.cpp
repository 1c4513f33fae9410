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
    // Registered before its first run, so that whatever ends this component's
    // routines during that run (stopAllRoutines, deactivation, destruction) ends
    // it too; nothing here touches the component once the routine has run.
    auto s = std::make_unique<RoutineState>();
    s->owner = this;
    s->alive = handle();
    s->routine = std::move(r);
    RoutineState* state = s.get();
    Engine::get().addRoutine(this, std::move(s));
    state->routine.begin();
    if (state->routine.done()) state->stopped = true;
}

void Component::stopAllRoutines() { Engine::get().stopRoutines(this); }

}  // namespace aero
