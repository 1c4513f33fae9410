// The key table of content/keys.json: the shipped table reads, and each kind of mistake in a key
// table stops with a message naming the file and what is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "content/KeyTable.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using ::testing::HasSubstr;

TEST(KeyTable, TheShippedTableSendsEachCommandFromOneKey) {
    const KeyShortcuts keys = content::loadKeyShortcuts();
    ASSERT_FALSE(keys.empty());
    for (const KeyShortcut& k : keys) {
        EXPECT_EQ(shortcutKeyProblem(k.key), "") << k.key;
        EXPECT_FALSE(k.command.empty()) << k.key;
    }
}

struct BadTable {
    const char* name;
    const char* json;
    const char* message;  // part of the error: where in the file, or which key
};

class KeyTableErrors : public ::testing::TestWithParam<BadTable> {};

TEST_P(KeyTableErrors, NameTheFileAndTheFault) {
    const BadTable& c = GetParam();
    testing::TempDir dir;
    const auto file = dir.write("keys.json", c.json);
    try {
        content::loadKeyShortcuts(file);
        FAIL() << "accepted " << c.json;
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file.string()));
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyTable, KeyTableErrors,
    ::testing::Values(BadTable{"unknown_key", R"({"shortcuts": {"Spcae": "fire weapon 1"}})",
                               "no key is named \"Spcae\""},
                      BadTable{"tilt_key", R"({"shortcuts": {"W": "booster"}})", "\"W\" is taken"},
                      BadTable{"fullscreen_key", R"({"shortcuts": {"F11": "booster"}})", "\"F11\" is taken"},
                      BadTable{"empty_command", R"({"shortcuts": {"B": ""}})", "\"B\""},
                      BadTable{"command_not_text", R"({"shortcuts": {"B": 3}})", "\"B\""},
                      BadTable{"not_a_table", R"({"shortcuts": ["B", "booster"]})", "\"shortcuts\""},
                      BadTable{"missing_table", R"({})", "\"shortcuts\""},
                      BadTable{"unknown_member", R"({"shortcuts": {}, "extra": 1})", "\"extra\""},
                      BadTable{"broken_json", R"({"shortcuts": {)", "keys.json"}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace aero::test
