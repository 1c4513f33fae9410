// The flight model's frame: time per frame and heap allocations per frame of an aircraft in
// steady flight over the development world (one frame = the aircraft's per-frame work, its
// physics steps with the ground ray, the physics world and the engine around it).
//
// Every allocation of the process goes through the counting operator new of AllocationCounter.cpp;
// the counter is read only around the measured frames.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "content/FlightScene.h"
#include "flight/Aircraft.h"
#include "flight/SpeedControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"

namespace {

using namespace aero;

constexpr float kFrame = 1.0f / 60.0f;

// Measures frames of a flight set up by `start`, after `warmUp` seconds of the same flight.
template <class Start>
void measureFlight(benchmark::State& state, Start start, float warmUp) {
    resetStatics();
    Input::reset();
    content::FlightScene scene = content::FlightScene::build(content::contentDir(), "devworld.json");
    start(scene);
    Engine& engine = Engine::get();
    for (int i = 0; i * kFrame < warmUp; ++i) engine.step(kFrame);

    long long frames = 0;
    const long long before = allocationCount();
    for (auto _ : state) {
        engine.step(kFrame);
        ++frames;
    }
    const long long allocations = allocationCount() - before;
    Aircraft* a = Aircraft::activeAircraft.get();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["airborne"] = a && a->gameObject().activeInHierarchy() && !a->onGround ? 1.0 : 0.0;
    resetStatics();
    Input::reset();
}

// Level flight at full throttle in a gentle right turn, high over the world.
void BM_FlightSteady(benchmark::State& state) {
    measureFlight(
        state,
        [](content::FlightScene& s) {
            s.fly("plane1",
                  content::FlightStart{std::nullopt, std::array<float, 4>{0.0f, 800.0f, -2000.0f, 0.0f}});
            s.throttle->setValue(1.0f);
            Input::acceleration = Input::kRestingTilt + Vec3(0.2f, 0.0f, 0.0f);
        },
        5.0f);
}
BENCHMARK(BM_FlightSteady)->Unit(benchmark::kMicrosecond);

// Rolling down the runway at a steady speed below take-off speed: wheel contacts every step.
void BM_FlightRunwayRoll(benchmark::State& state) {
    measureFlight(
        state,
        [](content::FlightScene& s) {
            s.fly("plane1", content::FlightStart{std::string("devfield"), std::nullopt});
            s.throttle->setValue(0.5f);
        },
        3.0f);
}
BENCHMARK(BM_FlightRunwayRoll)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
