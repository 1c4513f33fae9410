// The saved progress against a real database file in a temporary folder: one full save (some four
// hundred keys in one batch) and one full load (the same keys and the ownership of twelve
// catalogue aircraft). Both run on the main thread, so they must fit in a frame or two.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/GameData.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Main.h"

namespace {

using namespace aero;
namespace fs = std::filesystem;

// A temporary data folder with a store of saved progress and a hangar catalogue of twelve aircraft.
class SavedGame {
public:
    SavedGame() {
        std::string pattern = (fs::temp_directory_path() / "aerolumo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        resetStatics();
        log::setSink([](log::Level, std::string_view) {});  // the unlock's line would interleave
        PreferenceStore::open(folder_ / "prefs.db");
        Engine& e = Engine::get();
        auto* main = e.createObject("Main")->AddComponent<Main>();
        auto* hangar = e.createObject("Hangar")->AddComponent<HangarHandler>();
        for (int i = 1; i <= 12; ++i) {
            auto* item = e.createObject("plane" + std::to_string(i), &hangar->transform())
                             ->AddComponent<ShopItemAircraft>();
            item->itemID = "plane" + std::to_string(i);
            hangar->aircraftsAll.emplace_back(item);
        }
        main->hangarHandler = hangar;
        for (int i = 0; i < GameData::kMissions; ++i) GameData::star1[i] = GameData::star2[i] = i % 2;
        GameData::username = "Ace";
        GameData::save();
        GameData::unlockAircraft("plane4");
    }
    ~SavedGame() {
        PreferenceStore::close();
        resetStatics();
        log::setSink(nullptr);
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
};

void BM_SaveProgress(benchmark::State& state) {
    SavedGame game;
    int coins = 0;
    for (auto _ : state) {
        GameData::currency = ++coins;
        GameData::save();
    }
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMillisecond);

void BM_SaveProgressLoad(benchmark::State& state) {
    SavedGame game;
    for (auto _ : state) {
        GameData::load();
        benchmark::DoNotOptimize(GameData::currency);
    }
}
BENCHMARK(BM_SaveProgressLoad)->Unit(benchmark::kMillisecond);

}  // namespace
