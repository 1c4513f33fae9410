// The test program's own start: a content folder that does not exist is named with exit code 2
// before any test is listed, as the game names a content file it cannot read.

#include <gtest/gtest.h>

#include <string>

#include "support/RunGame.h"

namespace aero::test {
namespace {

TEST(TestStart, AMissingContentFolderIsNamedWithExitTwo) {
    testing::TempDir dir;
    const std::string missing = (dir.path() / "no-content").string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string err = (dir.path() / "err.txt").string();
    auto run = [&](const std::string& env) {
        const std::string cmd = env + " " + testing::shellQuote(self) + " --gtest_list_tests >/dev/null 2>" +
                                testing::shellQuote(err);
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("AEROLUMO_CONTENT_DIR=" + testing::shellQuote(missing)), 2);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(missing), std::string::npos) << text;
    EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
    EXPECT_EQ(text.find("terminate"), std::string::npos) << text;
    // The checkout's own folder lists the tests.
    EXPECT_EQ(run("env -u AEROLUMO_CONTENT_DIR"), 0);
}

}  // namespace
}  // namespace aero::test
