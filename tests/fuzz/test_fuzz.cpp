// The fuzz test: a fixed sample of hostile content files and scripts, each run by the real game
// binary, must end with exit code 0 or 2 within the time and memory limits and without a sanitizer
// report. The long run of the same generator is scripts/fuzz-long.sh.

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace aero::fuzz
