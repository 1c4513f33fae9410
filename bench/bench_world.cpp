// Loading the island world headless: reading the content, building the terrain recipe's
// height grid, the heightfield, the chunk meshes in every level of detail, the sea, the airports,
// the scenery and the aircraft catalogue; and one headless frame over the main island.
// The frame rate of the drawn world is measured with the real binary under Xvfb (see the note).

#include <benchmark/benchmark.h>

#include "content/FlightScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"

namespace {

using namespace aero;

void BM_WorldLoad(benchmark::State& state) {
    for (auto _ : state) {
        resetStatics();
        Input::reset();
        content::FlightScene scene = content::FlightScene::build();
        benchmark::DoNotOptimize(scene.map);
        state.PauseTiming();
        resetStatics();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// One headless frame with the camera 1,000 up looking over the main island: the game's frame
// work, the physics and the CPU-side culling and level-of-detail choice of every chunk.
void BM_WorldFrameHeadless(benchmark::State& state) {
    resetStatics();
    Input::reset();
    content::FlightScene scene = content::FlightScene::build();
    scene.placeCamera({0.0f, 1000.0f, -9000.0f}, 0.0f, 8.0f);
    Engine& engine = Engine::get();
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    for (auto _ : state) engine.step(1.0f / 60.0f);
    resetStatics();
}
BENCHMARK(BM_WorldFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
