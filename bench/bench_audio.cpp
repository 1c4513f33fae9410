// Synthesising the game's sounds: each built-in clip made afresh from its recipe. A boot makes all
// of them on a thread of its own while the world is built; the menu music must be ready by the
// first frame of the main menu.

#include <benchmark/benchmark.h>

#include <string>

#include "core/GameSounds.h"
#include "platform/audio/AudioClip.h"

namespace {

using namespace aero;

void BM_SynthesizeClip(benchmark::State& state, std::string name) {
    for (auto _ : state) benchmark::DoNotOptimize(AudioClips::synthesize(name));
}

void BM_SynthesizeEveryClip(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : AudioClips::builtInNames()) benchmark::DoNotOptimize(AudioClips::synthesize(name));
}

BENCHMARK_CAPTURE(BM_SynthesizeClip, engine, std::string(GameSounds::kEngine))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, wind, std::string(GameSounds::kWind))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, musicMenu, std::string(GameSounds::kMusicMenu))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, musicVictory, std::string(GameSounds::kMusicVictory))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, musicFail, std::string(GameSounds::kMusicFail))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesizeEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
