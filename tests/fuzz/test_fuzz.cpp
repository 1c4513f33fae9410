// The fuzz test: a fixed sample of hostile content files and scripts, each run by the real game
// binary, must end with exit code 0 or 2 within the time and memory limits and without a sanitizer
// report. The long run of the same generator is scripts/fuzz-long.sh.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/BoundedRun.h"
#include "fuzz/FuzzCases.h"
#include "platform/engine/ContentReader.h"

namespace aero::fuzz {
namespace {

// Each batch runs its seeds one after the other; CTest runs the batches side by side.
constexpr std::uint64_t kBatchesPerFile = 6, kCasesPerContentBatch = 8;
constexpr std::uint64_t kScriptBatches = 8, kCasesPerScriptBatch = 12;

struct Batch {
    std::string file;  // empty: scripts
    std::uint64_t index;
};

void PrintTo(const Batch& b, std::ostream* os) {
    *os << (b.file.empty() ? "scripts" : b.file) << " batch " << b.index;
}

std::string batchName(const ::testing::TestParamInfo<Batch>& info) {
    std::string n = info.param.file.empty() ? "script" : info.param.file;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n + "_" + std::to_string(info.param.index);
}

std::vector<Batch> contentBatches() {
    std::vector<Batch> out;
    for (const std::string& f : contentFileNames(aero::contentDir()))
        for (std::uint64_t i = 0; i < kBatchesPerFile; ++i) out.push_back({f, i});
    return out;
}

std::vector<Batch> scriptBatches() {
    std::vector<Batch> out;
    for (std::uint64_t i = 0; i < kScriptBatches; ++i) out.push_back({"", i});
    return out;
}

void expectSound(const FuzzCase& c) {
    const ScratchDir dir(c.name);
    const Limits limits;
    const Outcome o = runCase(c, aero::contentDir(), dir.path(), limits);
    std::string changes;
    for (const auto& ch : c.changes) changes += "\n  " + ch;
    EXPECT_EQ(o.fault(limits), "") << c.name << " (replay: scripts/fuzz-long.sh --replay \"" << c.name
                                   << "\"), changed:" << changes << "\nstandard error:\n"
                                   << o.stderrHead;
}

class FuzzContent : public ::testing::TestWithParam<Batch> {};

TEST_P(FuzzContent, HostileValuesEndInExitZeroOrTwo) {
    const Batch& b = GetParam();
    for (std::uint64_t k = 0; k < kCasesPerContentBatch; ++k)
        expectSound(contentCase(aero::contentDir(), b.file, b.index * kCasesPerContentBatch + k));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzContent, ::testing::ValuesIn(contentBatches()), batchName);

class FuzzScripts : public ::testing::TestWithParam<Batch> {};

TEST_P(FuzzScripts, RandomStepsEndInExitZeroOrTwo) {
    for (std::uint64_t k = 0; k < kCasesPerScriptBatch; ++k)
        expectSound(scriptCase(aero::contentDir(), GetParam().index * kCasesPerScriptBatch + k));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzScripts, ::testing::ValuesIn(scriptBatches()), batchName);

// The generator itself: the same seed gives the same case, and the hostile values reach the file.
TEST(FuzzGenerator, IsDeterministicAndWritesTheHostileText) {
    const auto dir = aero::contentDir();
    for (std::uint64_t seed : {0u, 1u, 2u, 3u}) {
        const FuzzCase a = contentCase(dir, "world.json", seed), b = contentCase(dir, "world.json", seed);
        ASSERT_EQ(a.contentFiles, b.contentFiles);
        EXPECT_EQ(a.changes, b.changes);
        EXPECT_EQ(scriptCase(dir, seed).script, scriptCase(dir, seed).script);
        EXPECT_EQ(a.contentFiles.front().second.find("@@hostile"), std::string::npos);
    }
    bool sawOverflow = false;
    for (std::uint64_t seed = 0; seed < 200 && !sawOverflow; ++seed)
        sawOverflow = contentCase(dir, "audio.json", seed).contentFiles.front().second.find("1e400") !=
                      std::string::npos;
    EXPECT_TRUE(sawOverflow);
}

// The judgement of the screens dumps: one screen open after every step; none only before the
// start-up's second frame, when a run that boots to the main menu has not opened it yet.
TEST(FuzzJudgement, EveryScreensDumpShowsOneScreen) {
    auto dump = [](long frame, const std::vector<std::string>& open) {
        nlohmann::json fields = {
            {"mainMenu", false}, {"hud", false}, {"pauseMenu", false}, {"failed", false}};
        for (const std::string& name : open) fields[name] = true;
        const nlohmann::json item = {{"path", "screens"}, {"fields", fields}};
        const nlohmann::json line = {
            {"frame", frame}, {"what", "screens"}, {"items", nlohmann::json::array({item})}};
        return line.dump() + "\n";
    };
    const std::string other = std::string(R"({"frame": 5, "what": "Aircraft", "items": []})") + "\n";
    struct Case {
        std::string out;
        bool sound;
    };
    const Case cases[] = {
        {dump(0, {}) + dump(1, {}) + dump(2, {"mainMenu"}) + other + dump(9, {"pauseMenu"}), true},
        {dump(0, {"hud"}) + "{\"frame\": 3, \"what\": \"scr", true},  // cut short by the time limit
        {dump(2, {}), false},
        {dump(0, {"mainMenu", "pauseMenu"}), false},
        {dump(3, {"hud"}) + dump(4, {"failed", "hud"}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(screensFault(c.out).empty(), c.sound) << c.out;
    EXPECT_EQ(screensFault(dump(7, {"failed", "hud"})),
              "at frame 7 the screens failed, hud were open together");
}

}  // namespace
}  // namespace aero::fuzz
