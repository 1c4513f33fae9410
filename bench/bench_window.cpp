// The game in its real window (run under xvfb-run; skipped without a display): frames a second
// and CPU milliseconds per frame of the whole process (the GL driver's threads included) over a
// fixed stretch of frames after a warm-up, for three views of the island world:
//   DefaultFlight  plane1 on the first airport behind the chase camera, with the HUD (what a
//                  window run without arguments shows);
//   IslandFrom600  the camera fixed 600 up south of the main island, looking over it, no HUD;
//   AirportHud     plane1 in the air on the approach to the international airport, with the HUD.
// Counters: fps, cpuMsPerFrame, allocsPerFrame (the game's heap allocations, not the GL driver's),
// and the drawCalls, triangles and vertices of the last frame. bench/window.sh
// runs these beside the boot time and the peak memory of the binary.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "AllocationCounter.h"
#include "content/FlightScene.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/GameWindow.h"
#include "shell/Main.h"

namespace {

using namespace aero;

constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 300;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

enum class View { DefaultFlight, IslandFrom600, AirportHud };

void setUp(content::FlightScene& scene, View view) {
    switch (view) {
        case View::DefaultFlight:
            scene.fly("plane1", {});
            break;
        case View::IslandFrom600:
            if (scene.hud) scene.hud->gameObject().SetActive(false);
            scene.placeCamera({0.0f, 600.0f, -9000.0f}, 0.0f, 6.0f);
            scene.main->cam = nullptr;
            break;
        case View::AirportHud:
            scene.fly("plane1", {std::nullopt, std::array<float, 4>{-3600.0f, 420.0f, -4900.0f, 90.0f}});
            break;
    }
}

void BM_WindowView(benchmark::State& state, View view) {
    resetStatics();
    Input::reset();
    GameWindow::Error error;
    const auto dataDir = std::filesystem::temp_directory_path() / "aerolumo-bench";
    std::unique_ptr<GameWindow> window = GameWindow::open({1280, 720, dataDir}, error);
    if (!window) {
        state.SkipWithError(("no game window: " + error.message).c_str());
        return;
    }
    {
        content::FlightScene scene = content::FlightScene::build();
        setUp(scene, view);
        int frames = 0;
        window->run([&] { return frames++ < kWarmUpFrames; });
        const long long allocations0 = allocationCount();
        const double cpu0 = processCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        window->run([&] { return state.KeepRunning(); });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = processCpuSeconds() - cpu0;
        const auto allocations = static_cast<double>(allocationCount() - allocations0);
        const auto n = static_cast<double>(state.iterations());
        state.counters["fps"] = n / wall;
        state.counters["cpuMsPerFrame"] = cpu * 1000.0 / n;
        state.counters["allocsPerFrame"] = allocations / n;
        const RenderStats& stats = RenderSystem::backend().stats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        state.counters["vertices"] = static_cast<double>(stats.vertices);
    }
    window.reset();
    resetStatics();
}
BENCHMARK_CAPTURE(BM_WindowView, DefaultFlight, View::DefaultFlight)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowView, IslandFrom600, View::IslandFrom600)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowView, AirportHud, View::AirportHud)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
