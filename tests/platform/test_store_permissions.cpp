// A preference database the player has no permission to write, or to read: it is not damaged, so it
// stays where it is, untouched; the run keeps its progress in memory and says so, with the reason, on
// standard error and in the log. Run through the real binary, as an unprivileged user when the tests
// run as root (root may read and write any file). That user may not reach the checkout (a clone in a
// folder only its owner may enter), so it runs a copy of the binary and of the content in the test's
// own folder, which everyone may enter.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/ContentReader.h"
#include "support/RunGame.h"

namespace aero::testing {
namespace {

namespace fs = std::filesystem;

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Permission {
    const char* name;
    fs::perms mode;
    const char* reason;
};

void PrintTo(const Permission& p, std::ostream* os) {
    *os << p.name;
}

class StorePermissions : public ::testing::TestWithParam<Permission> {};

// How the player's run is started: as the tests' own user; or, when that is root, as the user
// nobody, running a copy of the game and its content in `dir`, open for that user to read and run.
struct PlayerRun {
    std::string prefix;
    fs::path binary = AEROLUMO_BINARY;
};

PlayerRun playerRun(const TempDir& dir) {
    if (geteuid() != 0) return {};
    const fs::path game = dir.path() / "game", content = game / "content";
    fs::create_directories(game);
    fs::copy_file(AEROLUMO_BINARY, game / "aerolumo");
    fs::copy(contentDir(), content, fs::copy_options::recursive);
    // rwxr-xr-x for the folders and the binary, rw-r--r-- for the content files.
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read;
    const fs::perms runnable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(game, runnable);
    fs::permissions(game / "aerolumo", runnable);
    fs::permissions(content, runnable);
    for (const auto& e : fs::recursive_directory_iterator(content))
        fs::permissions(e.path(), e.is_directory() ? runnable : readable);
    return {"setpriv --reuid=65534 --regid=65534 --clear-groups env AEROLUMO_CONTENT_DIR=" +
                shellQuote(content.string()),
            game / "aerolumo"};
}

TEST_P(StorePermissions, KeepTheFileAndSayProgressIsNotKept) {
    TempDir dir;
    const fs::path data = dir.path() / "data", db = data / "prefs.db";
    ASSERT_EQ(runGame({"--headless", "--frames", "1"}, dir).exitCode, 0);
    ASSERT_TRUE(fs::exists(db));
    const std::string before = bytes(db);
    // The folders and the log stay open to the player; only the database is closed to them.
    for (const fs::path& p : {dir.path(), data, data / "aerolumo.log"}) fs::permissions(p, fs::perms::all);
    fs::permissions(db, GetParam().mode);
    const PlayerRun player = playerRun(dir);

    const GameRun r = runGameWith(player.prefix, {"--headless", "--frames", "5"}, dir, player.binary);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string said = "progress is kept in memory for this run only and will not be kept when it ends";
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_NE(bytes(data / "aerolumo.log").find(said), std::string::npos);
    EXPECT_EQ(bytes(db), before);
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Store, StorePermissions,
    ::testing::Values(Permission{"readOnly",
                                 fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                                 "is read-only (no permission to write it)"},
                      Permission{"unreadable", fs::perms::none, "no permission to read it"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aero::testing
