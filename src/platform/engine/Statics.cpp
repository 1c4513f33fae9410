/*
 * Collects reset functions in a list built on first use, so static initialisers can register in
 * any order, and runs them after resetting the engine.
 */
#include "platform/engine/Statics.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace aero {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool registerStaticReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void resetStatics() {
    Engine::reset();
    for (auto& r : resets()) r();
    Random::seed(0x5eed);
}

}  // namespace aero
