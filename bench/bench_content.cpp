// Reading node trees from content: a template tree and a screen layout, each as a chain as deep as a
// content file may nest (256) and as one row of children of the same count. A node costs the same at
// any depth, so the chains and the rows take the same time a node, and both grow linearly with the
// count (the reported complexity is O(N)). Also the parse of a file of deep lists, stopped at the
// nesting cap, whatever the depth written.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"

namespace {

using namespace aero;
using nlohmann::json;

// `count` nodes: each the only child of the one before, or all children of one root.
json tree(std::size_t count, bool chain) {
    if (!chain) {
        json root = {{"name", "n0"}, {"children", json::array()}};
        for (std::size_t i = 1; i < count; ++i)
            root["children"].push_back({{"name", "n" + std::to_string(i)}});
        return root;
    }
    json node = {{"name", "n" + std::to_string(count - 1)}};
    for (std::size_t i = count - 1; i-- > 0;) {
        json parent = {{"name", "n" + std::to_string(i)}, {"children", json::array()}};
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    return node;
}

void BM_TemplateTree(benchmark::State& state, bool chain) {
    resetStatics();
    const auto count = static_cast<std::size_t>(state.range(0));
    const json node = tree(count, chain);
    for (auto _ : state) {
        GameObject* root = content::buildNode(node, "bench.json: tree");
        state.PauseTiming();
        Engine::get().destroyImmediate(root);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    resetStatics();
}
BENCHMARK_CAPTURE(BM_TemplateTree, chain, true)
    ->RangeMultiplier(2)
    ->Range(32, 256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TemplateTree, row, false)
    ->RangeMultiplier(2)
    ->Range(32, 256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_ScreenTree(benchmark::State& state, bool chain) {
    resetStatics();
    const auto count = static_cast<std::size_t>(state.range(0));
    json screen = tree(count, chain);
    screen.erase("name");
    for (auto _ : state) {
        GameObject* root = Engine::get().createObject("Screen");
        content::ScreenBuilder::build(*root, screen, "bench.json: Screen");
        state.PauseTiming();
        Engine::get().destroyImmediate(root);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    resetStatics();
}
BENCHMARK_CAPTURE(BM_ScreenTree, chain, true)
    ->RangeMultiplier(2)
    ->Range(32, 256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenTree, row, false)
    ->RangeMultiplier(2)
    ->Range(32, 256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// Lists within lists, 1,000 to 100,000 deep: the parse stops at the cap, so every depth costs the same.
void BM_ParseDeepLists(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parseJson(text, "bench.json"));
        } catch (const ContentError&) {
        }
    }
}
BENCHMARK(BM_ParseDeepLists)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
