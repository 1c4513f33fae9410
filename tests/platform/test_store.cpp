#include "platform/store/PreferenceStore.h"

#include <bit>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Owns a uniquely named folder for its lifetime; the destructor removes it with everything inside,
// so the store must be closed by then.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // same string then holds the real name.
        std::string pattern = (fs::temp_directory_path() / "aerolumo-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Returns the whole file unchanged, NUL bytes included. A file that cannot be opened gives an
// empty string, just as an empty file does, so tests check existence separately where it matters.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content. The parent folder must exist already, because ofstream creates none;
// tests that plant a file before the first open therefore create the folder themselves.
void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::ssize(bytes));
}

// Builds a database the way another program would, with SQLite itself.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // On success err is still null, which sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Runs `body` in a child process, which then ends through `die` without closing anything.
// Returns the child's wait status.
int inChildProcess(const std::function<void()>& body, void (*die)()) {
    // The child gets a copy of the parent's memory, so nothing it records, failed expectations
    // included, reaches the parent. The wait status and the files on disk are all that comes back.
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        die();
        // Reached only if `die` returns. The status 99 lets a caller tell that from a planned
        // death, and _exit keeps the child from running on into the remaining tests.
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void exitWithoutCleanup() {
    // Unlike exit, _exit runs no static destructors or atexit handlers, so nothing gets a chance
    // to close the store on the way out.
    _exit(0);
}
void killSelf() {
    // SIGKILL cannot be caught or blocked, so no handler can tidy up first.
    raise(SIGKILL);
}

// Compares floats bit for bit, so that -0 differs from 0; any NaN equals any NaN.
bool sameFloat(float a, float b) {
    // NaNs are settled first because their bit patterns may differ. For the rest, == would call 0
    // and -0 equal, while their bits are 0x00000000 and 0x80000000.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Gives each test its own folder and collects logged warnings and errors. Warnings are left for
// the tests to judge; an error fails whichever test logged it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings.emplace_back(text);
            if (level == log::Level::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        // Closing comes before the sink is removed, so that errors logged while closing are still
        // caught, and before the folder is deleted along with the fixture's members.
        PreferenceStore::close();
        log::setSink(nullptr);
        EXPECT_THAT(errors, ::testing::IsEmpty());
    }

    // Opens the store on the test's database file, creating it on first use. Calling it again
    // after a close is how tests read back what was persisted.
    PreferenceStore& openDb() {
        PreferenceStore::open(dbFile);
        return PreferenceStore::instance();
    }

    // Was one warning naming all of `parts` logged?
    bool warned(std::initializer_list<std::string> parts) const {
        // The parts must all occur in the same message: with {"a", "b"}, one warning holding "a"
        // and another holding "b" do not count.
        for (const auto& w : warnings) {
            bool all = true;
            for (const auto& p : parts) all = all && w.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    // Must stay declared before dbFile, whose initializer reads dir.path. Members are destroyed in
    // reverse order, so the folder goes after the members below it.
    TempDir dir;
    fs::path dbFile = dir.path / "data" / "prefs.db";  // its folder does not exist yet
    std::vector<std::string> warnings, errors;
};

using Value = std::variant<int, float, std::string>;

// The alternative held by the variant decides which setter and getter are used, so a string "5" is
// stored as text and never as a number.
struct Entry {
    std::string key;
    Value value;
};

void put(PreferenceStore& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value))
        store.setInt(e.key, *i);
    else if (auto* f = std::get_if<float>(&e.value))
        store.setFloat(e.key, *f);
    else
        store.setString(e.key, std::get<std::string>(e.value));
}

// Reads an entry back as its own kind, with a default that no entry holds.
void expectStored(PreferenceStore& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) {
        EXPECT_EQ(store.getInt(e.key, 7777), *i) << e.key;
    } else if (auto* f = std::get_if<float>(&e.value)) {
        const float got = store.getFloat(e.key, 7777.f);
        // EXPECT_EQ would fail for a NaN that was stored correctly and would pass for -0 read back
        // as 0; sameFloat gets both right.
        EXPECT_TRUE(sameFloat(got, *f)) << e.key << ": got " << got << ", stored " << *f;
    } else {
        EXPECT_EQ(store.getString(e.key, "<default>"), std::get<std::string>(e.value)) << e.key;
    }
}

TEST_F(StoreTest, ValuesOfEachKindSurviveCloseAndReopen) {
    using F = std::numeric_limits<float>;
    // The entries sit where a conversion would show: the limits of int and float, infinities, NaN,
    // the text "5" that could turn into a number, and "a\0b", built with its length 3 so that it
    // is not cut at the NUL.
    const std::vector<Entry> entries = {
        {"zero", 0},
        {"currency", 1500},
        {"negative", -42},
        {"intMax", INT_MAX},
        {"intMin", INT_MIN},
        {"calibrateValue", 0.55f},
        {"negativeZero", -0.0f},
        {"smallest", F::denorm_min()},
        {"largest", F::max()},
        {"infinity", F::infinity()},
        {"minusInfinity", -F::infinity()},
        {"notANumber", F::quiet_NaN()},
        {"empty", std::string()},
        {"username", std::string("Ace")},
        {"digits", std::string("5")},
        {"unicode", std::string("Pilot \u2708 Zo\u00eb")},
        {"withNul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
    };
    PreferenceStore& store = openDb();
    for (const auto& e : entries) put(store, e);
    // Checked once on the open store and again after reopening, so a failure shows whether the
    // write or the persistence went wrong.
    for (const auto& e : entries) expectStored(store, e);

    PreferenceStore::close();
    PreferenceStore& reopened = openDb();
    EXPECT_EQ(reopened.file(), dbFile);
    // A file the store wrote itself must pass its own checks on opening.
    EXPECT_EQ(reopened.movedAside(), std::nullopt);
    for (const auto& e : entries) {
        EXPECT_TRUE(reopened.hasKey(e.key)) << e.key;
        expectStored(reopened, e);
    }
    EXPECT_THAT(warnings, ::testing::IsEmpty());
}

// Covers overwriting within one kind (star1 goes from 0 to 1) and across kinds (speed goes from a
// float to a string).
TEST_F(StoreTest, SettingAgainReplacesTheValueAndItsKind) {
    PreferenceStore& store = openDb();
    store.setInt("star1", 0);
    store.setInt("star1", 1);
    store.setFloat("speed", 1.f);
    store.setString("speed", "fast");
    PreferenceStore::close();

    PreferenceStore& reopened = openDb();
    EXPECT_EQ(reopened.getInt("star1"), 1);
    EXPECT_EQ(reopened.getString("speed"), "fast");
    // The float 1 must not linger beside the newer string: reading as a float finds no float and
    // gives the default -1.
    EXPECT_EQ(reopened.getFloat("speed", -1.f), -1.f);
}

TEST_F(StoreTest, AbsentKeysGiveTheDefault) {
    // Runs the same checks on a file store and then on a memory store. The second round opens over
    // the first without a close in between.
    for (bool inMemory : {false, true}) {
        if (inMemory)
            PreferenceStore::openInMemory();
        else
            PreferenceStore::open(dbFile);
        PreferenceStore& store = PreferenceStore::instance();
        store.setInt("present", 1);

        EXPECT_EQ(store.getInt("missing"), 0);
        EXPECT_EQ(store.getInt("missing", 7), 7);
        EXPECT_EQ(store.getFloat("missing"), 0.f);
        EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
        EXPECT_EQ(store.getString("missing"), "");
        EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
        // Placed after six reads of the key, some with a default, so a getter that stored its
        // default would be noticed here.
        EXPECT_FALSE(store.hasKey("missing")) << "reading must not create the key";
        EXPECT_TRUE(store.hasKey("present"));
    }
}

TEST_F(StoreTest, ReadingAsAnotherKindGivesTheDefault) {
    // The same number in each kind, so that a store converting between kinds would be caught.
    PreferenceStore& store = openDb();
    store.setInt("asInt", 5);
    store.setFloat("asFloat", 5.f);
    store.setString("asString", "5");

    // Each row gives what the three getters return for one key. For asInt these are 5, then -1 and
    // "def", the defaults passed in below, since the other two kinds do not match.
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"asInt", 5, -1.f, "def"},
        {"asFloat", -1, 5.f, "def"},
        {"asString", -1, -1.f, "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.getFloat(c.key, -1.f), c.asFloat) << c.key;
        EXPECT_EQ(store.getString(c.key, "def"), c.asString) << c.key;
        EXPECT_TRUE(store.hasKey(c.key)) << "a kind mismatch does not hide the key: " << c.key;
    }
}

TEST_F(StoreTest, DeleteKeyRemovesThatKeyOnly) {
    PreferenceStore& store = openDb();
    store.setInt("plane1", 1);
    store.setInt("plane2", 1);
    store.setString("username", "Ace");
    store.deleteKey("plane2");
    store.deleteKey("never set");  // harmless

    // Round 0 checks the store that did the deleting; it is then closed and reopened, and round 1
    // repeats the checks on what the file holds. The reference is fetched inside the loop because
    // each round ends with a close.
    for (int round = 0; round < 2; ++round) {
        PreferenceStore& s = PreferenceStore::instance();
        EXPECT_FALSE(s.hasKey("plane2"));
        EXPECT_EQ(s.getInt("plane2", -1), -1);
        EXPECT_EQ(s.getInt("plane1"), 1);
        EXPECT_EQ(s.getString("username"), "Ace");
        PreferenceStore::close();
        openDb();  // the deletion is persistent too
    }
}

TEST_F(StoreTest, DeleteAllEmptiesTheStoreForGood) {
    PreferenceStore& store = openDb();
    // The keys run from star10 to star19, so the star10 looked up after reopening is the one
    // written for i = 0.
    for (int i = 0; i < 10; ++i) store.setInt("star1" + std::to_string(i), 1);
    store.setString("username", "Ace");
    store.deleteAll();
    store.setInt("currency", 10);  // and the store goes on working
    PreferenceStore::close();

    PreferenceStore& reopened = openDb();
    EXPECT_FALSE(reopened.hasKey("star10"));
    EXPECT_FALSE(reopened.hasKey("username"));
    EXPECT_EQ(reopened.getInt("currency"), 10);
}

// The keys mix SQL fragments, quotes, LIKE wildcards, parameter markers and near-duplicates that
// differ only in case or a trailing space.
TEST_F(StoreTest, KeysAreTakenLiterally) {
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs;--",
        "\"; DELETE FROM prefs; --",
        "'",
        "''",
        "\"",
        "\\",
        "%",
        "_",
        "?1",
        ":key",
        "@key",
        "$key",
        "",
        " ",
        "key",
        "key ",
        "Key",
        "\u043a\u043b\u044e\u0447",
        "line\nbreak",
    };
    PreferenceStore& store = openDb();
    store.setInt("currency", 1500);
    // Each key gets its index as its value, so a mix-up shows. "key" is entry 14 and "Key" entry
    // 16: a store ignoring case would read "value 16" for "key".
    for (size_t i = 0; i < keys.size(); ++i) store.setString(keys[i], "value " + std::to_string(i));
    // Keys are matched exactly, never as patterns.
    EXPECT_FALSE(store.hasKey("k_y"));
    EXPECT_FALSE(store.hasKey("k%"));
    EXPECT_FALSE(store.hasKey("KEY"));
    PreferenceStore::close();

    PreferenceStore& reopened = openDb();
    EXPECT_EQ(reopened.getInt("currency"), 1500) << "the table survived";
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.getString(keys[i]), "value " + std::to_string(i)) << "key: " << keys[i];
    // Deleting has to take the key literally too: the entry holding a DROP TABLE fragment goes and
    // its neighbour stays.
    reopened.deleteKey(keys[0]);
    EXPECT_FALSE(reopened.hasKey(keys[0]));
    EXPECT_TRUE(reopened.hasKey(keys[1]));
}

TEST_F(StoreTest, SaveFoldsWritesIntoTheDatabaseFile) {
    PreferenceStore& store = openDb();
    store.setInt("currency", 1500);
    store.save();
    // A save with no pending writes must neither fail nor disturb what the next save has to do.
    store.save();  // again, with nothing new
    store.setString("username", "Ace");
    store.save();

    // A copy of the database file alone, without its write-ahead log, already holds everything.
    const fs::path copy = dir.path / "copy.db";
    // The copy is made while the store is still open, so the writes can be in this file only
    // because of save() and not because closing put them there.
    fs::copy_file(dbFile, copy);
    PreferenceStore::open(copy);
    EXPECT_EQ(PreferenceStore::instance().getInt("currency"), 1500);
    EXPECT_EQ(PreferenceStore::instance().getString("username"), "Ace");

    PreferenceStore::openInMemory();
    PreferenceStore::instance().save();  // harmless without a file
}

TEST_F(StoreTest, WithoutOpenTheStoreIsAnEmptyMemoryStore) {
    // Puts the store in its unopened state, so that the instance() call below has to create a
    // store by itself.
    PreferenceStore::close();
    PreferenceStore& store = PreferenceStore::instance();
    EXPECT_EQ(store.file(), std::nullopt);
    store.setInt("currency", 5);
    EXPECT_EQ(store.getInt("currency"), 5);

    PreferenceStore::close();
    EXPECT_FALSE(PreferenceStore::instance().hasKey("currency")) << "a closed memory store is gone";
    PreferenceStore::openInMemory();
    EXPECT_FALSE(PreferenceStore::instance().hasKey("currency"));
    // Even the data folder, which opening the file store would create, must not appear.
    EXPECT_TRUE(fs::is_empty(dir.path)) << "nothing is written to disk";
}

TEST_F(StoreTest, EmptyFileIsAFreshStore) {
    // writeBytes creates no folders, and the zero-length file has to be there before the store
    // opens.
    fs::create_directories(dbFile.parent_path());
    writeBytes(dbFile, "");
    PreferenceStore& store = openDb();
    // A file of zero bytes counts as a new database and not as a damaged one, so nothing is set
    // aside and no warning is logged.
    EXPECT_EQ(store.movedAside(), std::nullopt);
    store.setInt("currency", 3);
    PreferenceStore::close();
    EXPECT_EQ(openDb().getInt("currency"), 3);
    EXPECT_THAT(warnings, ::testing::IsEmpty());
}

TEST_F(StoreTest, UnwritableFolderFallsBackToMemory) {
    // An ordinary file stands where the folder should be. That blocks the open even for root, whom
    // permission bits would not stop.
    const fs::path blocker = dir.path / "not-a-folder";
    writeBytes(blocker, "x");
    PreferenceStore::open(blocker / "prefs.db");
    PreferenceStore& store = PreferenceStore::instance();

    // No file name means a memory store, and nothing counts as moved aside, because no damaged
    // database was found.
    EXPECT_EQ(store.file(), std::nullopt);
    EXPECT_EQ(store.movedAside(), std::nullopt);
    EXPECT_TRUE(warned({blocker.string()}));
    store.setInt("currency", 5);
    EXPECT_EQ(store.getInt("currency"), 5);
    EXPECT_EQ(readBytes(blocker), "x");
}

// --- A process killed right after writing -------------------------------------------------------

struct Death {
    const char* name;
    void (*die)();
};
// GoogleTest finds this overload by argument type and prints the name in its messages in place of
// the struct's raw bytes.
void PrintTo(const Death& d, std::ostream* os) {
    *os << d.name;
}

class StoreKilledProcess : public StoreTest, public ::testing::WithParamInterface<Death> {};

// Runs once for each way of dying. The child never closes or saves the store, so each write must
// be durable by the time its call returns.
TEST_P(StoreKilledProcess, KeepsEveryWriteItMade) {
    PreferenceStore::close();  // no connection may cross the fork
    const int status = inChildProcess(
        [&] {
            PreferenceStore::open(dbFile);
            PreferenceStore& s = PreferenceStore::instance();
            s.setInt("currency", 1500);
            s.setFloat("calibrateValue", 0.61f);
            s.setString("username", "Ace");
            // Writing the same key twice and deleting another shows that the order of the writes
            // survives too, not just their presence.
            s.setInt("star13", 0);
            s.setInt("star13", 1);
            s.deleteKey("username");
        },
        GetParam().die);
    ASSERT_TRUE(WIFEXITED(status) || WIFSIGNALED(status));
    // Status 99 means `die` returned. A child killed by a signal has no exit status, so 0 stands
    // in and passes.
    ASSERT_NE(WIFEXITED(status) ? WEXITSTATUS(status) : 0, 99) << "the child did not die as planned";

    PreferenceStore& store = openDb();
    EXPECT_EQ(store.movedAside(), std::nullopt);
    EXPECT_EQ(store.getInt("currency"), 1500);
    EXPECT_EQ(store.getFloat("calibrateValue"), 0.61f);
    EXPECT_EQ(store.getInt("star13"), 1);
    EXPECT_FALSE(store.hasKey("username"));
    // Covers the parent's reopening only; warnings logged in the child went into the child's copy
    // of the list.
    EXPECT_THAT(warnings, ::testing::IsEmpty());
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Store, StoreKilledProcess,
                         ::testing::Values(Death{"ExitWithoutClosing", exitWithoutCleanup},
                                           Death{"Killed", killSelf}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Batches of writes ------------------------------------------------------------------------

// What a batch leaves in the store, read back from a fresh connection: the writes of a batch that
// returned, nothing of one whose process died inside it, and nothing of one that threw.
struct BatchCase {
    const char* name;
    std::function<void(PreferenceStore&)> writes;  // runs in a child process, which is then killed
    int currency;                                  // read back; 100 was stored before the batch
    // Whether the username key is present afterwards; a second key beside currency exposes a batch
    // that was kept only in part.
    bool hasName;
};
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreBatch : public StoreTest, public ::testing::WithParamInterface<BatchCase> {};

// The parent stores 100 and closes, the child runs one case and is killed, and the parent reopens
// the file. A currency of 100 means the batch left no trace, 7 that it was kept.
TEST_P(StoreBatch, IsAllOrNothing) {
    openDb().setInt("currency", 100);
    PreferenceStore::close();  // no connection may cross the fork
    const int status = inChildProcess(
        [&] {
            PreferenceStore::open(dbFile);
            GetParam().writes(PreferenceStore::instance());
        },
        killSelf);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die as planned";

    PreferenceStore& store = openDb();
    EXPECT_EQ(store.movedAside(), std::nullopt);
    // Dying in the middle of a batch must leave a sound file as well as the right values.
    EXPECT_EQ(store.integrityCheck(), "ok");
    EXPECT_EQ(store.getInt("currency"), GetParam().currency);
    EXPECT_EQ(store.hasKey("username"), GetParam().hasName);
    EXPECT_THAT(warnings, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreBatch,
    ::testing::Values(
        BatchCase{"Returned",
                  [](PreferenceStore& s) {
                      // The batch has returned before the child is killed, so both of its writes
                      // must be found.
                      s.batch([&] {
                          s.setInt("currency", 7);
                          s.setString("username", "Ace");
                      });
                  },
                  7, true},
        BatchCase{"KilledInside",
                  [](PreferenceStore& s) {
                      s.batch([&] {
                          s.setInt("currency", 7);
                          s.setString("username", "Ace");
                          // Dies after both writes but before the batch ends, so neither may be
                          // found.
                          killSelf();
                      });
                  },
                  100, false},
        // A batch inside a batch is part of the outer one: it is not committed on its own.
        BatchCase{"KilledAfterAnInnerBatch",
                  [](PreferenceStore& s) {
                      s.batch([&] {
                          // This inner batch returns normally, but the outer one never does. Had
                          // the inner one committed by itself, currency would read 7 instead of
                          // 100.
                          s.batch([&] { s.setInt("currency", 7); });
                          s.setString("username", "Ace");
                          killSelf();
                      });
                  },
                  100, false},
        BatchCase{"Threw",
                  [](PreferenceStore& s) {
                      // An exception that left the child's body would skip the planned kill, so it
                      // is caught here.
                      try {
                          s.batch([&] {
                              s.setInt("currency", 7);
                              // Rolling back has to undo the deletion as well as the write: the
                              // 100 stored by the parent must reappear.
                              s.deleteAll();
                              throw std::runtime_error("stop");
                          });
                      } catch (const std::runtime_error&) {
                      }
                      // Written after the failed batch and outside it, which is why this case
                      // expects the name beside the old currency of 100.
                      s.setString("username", "Ace");  // the store goes on working
                  },
                  100, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Inside a batch its own writes read back at once; another connection sees none of them until it
// ends.
TEST_F(StoreTest, BatchIsSeenWholeFromOutside) {
    PreferenceStore& store = openDb();
    // Counts a key's rows through a separate SQLite connection, opened anew for each call, so it
    // sees only what has been committed.
    auto outside = [&](const char* key) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
        const std::string sql = fmt::format("SELECT count(*) FROM prefs WHERE key = '{}'", key);
        // Stays -1 if the query fails, for example because the open batch blocks the reader, and
        // so cannot pass for a count of 0.
        int n = -1;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int, char** row, char**) {
                *static_cast<int*>(out) = std::atoi(row[0]);
                // A nonzero result would make sqlite3_exec stop and report an abort.
                return 0;
            },
            &n, nullptr);
        sqlite3_close(db);
        return n;
    };
    store.batch([&] {
        store.setInt("star10", 1);
        store.setInt("star11", 1);
        EXPECT_EQ(store.getInt("star10"), 1);
        // The same key, already visible through the store itself, must still count 0 here: the
        // batch is open and uncommitted.
        EXPECT_EQ(outside("star10"), 0);
    });
    EXPECT_EQ(outside("star10"), 1);
    EXPECT_EQ(outside("star11"), 1);
}

// --- Damaged files ----------------------------------------------------------------------------

std::string garbage(size_t size, unsigned seed) {
    // The same size and seed give the same bytes every time, so a test can rebuild the expected
    // content without keeping a copy.
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(gen() & 0xff);
    return bytes;
}

// A real store spread over a few dozen pages.
void filledStore(const fs::path& file) {
    // The values alone take 300 * 200 = 60000 bytes, more than 14 pages of 4096, which leaves
    // plenty behind the first page to damage or cut off.
    PreferenceStore::open(file);
    for (int i = 0; i < 300; ++i)
        PreferenceStore::instance().setString("key" + std::to_string(i), std::string(200, 'v'));
    // Closed here so that callers can change the file's bytes with no connection open on it.
    PreferenceStore::close();
}

// A real store whose last page (a leaf of the preference table) is overwritten: the header and the
// schema still read fine, so only a check of the pages finds it.
void damagedPages(const fs::path& file) {
    filledStore(file);
    std::string bytes = readBytes(file);
    // Makes sure that there are more than 32768 bytes, so the last 4096 lie well away from the
    // header and schema at the front.
    ASSERT_GT(bytes.size(), 8 * 4096u);
    // The header is 15 characters and a NUL; giving the length 16 keeps that NUL in the
    // comparison.
    ASSERT_EQ(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    std::fill(bytes.end() - 4096, bytes.end(), '\x5a');
    writeBytes(file, bytes);
}

// A real store cut off in the middle.
void truncated(const fs::path& file) {
    filledStore(file);
    // The front half keeps a valid header, so the file still looks like a database at first sight.
    fs::resize_file(file, fs::file_size(file) / 2);
}

struct Damage {
    const char* name;
    // Creates the bad file at the given path, whose parent folder must exist already.
    std::function<void(const fs::path&)> make;
};
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class StoreDamagedFile : public StoreTest, public ::testing::WithParamInterface<Damage> {};

// The damaged file must survive byte for byte under a new name in the same folder, while an empty,
// working store takes its place.
TEST_P(StoreDamagedFile, IsMovedAsideAndAFreshStoreStarts) {
    fs::create_directories(dbFile.parent_path());
    GetParam().make(dbFile);
    const std::string original = readBytes(dbFile);
    // Some cases build their file with the store itself, so anything logged meanwhile is dropped
    // and only the next open is judged.
    warnings.clear();

    PreferenceStore& store = openDb();
    // An ASSERT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(store.movedAside().has_value());
    const fs::path aside = *store.movedAside();
    EXPECT_EQ(aside.parent_path(), dbFile.parent_path());
    EXPECT_TRUE(
        std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)")))
        << aside;
    EXPECT_EQ(readBytes(aside), original) << "kept exactly as it was found";
    EXPECT_TRUE(warned({dbFile.string(), aside.string()})) << ::testing::PrintToString(warnings);

    // The fresh store starts empty, works, and is a good file from now on.
    EXPECT_EQ(store.file(), dbFile);
    EXPECT_FALSE(store.hasKey("key1"));
    EXPECT_EQ(store.getInt("currency", 5), 5);
    store.setInt("currency", 20);
    PreferenceStore::close();
    warnings.clear();

    PreferenceStore& reopened = openDb();
    EXPECT_EQ(reopened.movedAside(), std::nullopt);
    EXPECT_EQ(reopened.getInt("currency"), 20);
    EXPECT_THAT(warnings, ::testing::IsEmpty());
    // Checked once more, since a second open and close must leave the file set aside alone.
    EXPECT_EQ(readBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamagedFile,
    ::testing::Values(
        Damage{"GarbageBytes", [](const fs::path& f) { writeBytes(f, garbage(64 * 1024, 1)); }},
        Damage{"TextFile", [](const fs::path& f) { writeBytes(f, "currency=1500\nusername=Ace\n"); }},
        Damage{"OtherProgramsDatabase",
               [](const fs::path& f) {
                   // A perfectly valid SQLite file, but without the store's table: files are set
                   // aside for unexpected content too, not just for damage.
                   runSql(f, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);");
               }},
        Damage{"TableOfTheWrongShape",
               [](const fs::path& f) { runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value REAL);"); }},
        Damage{
            "ValueColumnWithAffinity",
            [](const fs::path& f) {
                // REAL affinity would convert values on the way in: the integer 5 and the text "5"
                // would both become 5.0, and their kinds would no longer match what is stored.
                runSql(
                    f,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value REAL);");
            }},
        Damage{"DamagedPages", damagedPages}, Damage{"Truncated", truncated}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StoreTest, EarlierDamagedFilesAreNeverOverwritten) {
    fs::create_directories(dbFile.parent_path());
    std::vector<fs::path> asides;
    for (unsigned round = 0; round < 3; ++round) {
        // Overwrites the fresh store left by the previous round with garbage from a new seed, so
        // the three files set aside have different contents.
        writeBytes(dbFile, garbage(8192, round));
        // value() throws if nothing was moved aside, which ends the test at the round that went
        // wrong.
        asides.push_back(openDb().movedAside().value());
        PreferenceStore::close();
    }
    // Compared only after the last round, so a later move that replaced an earlier file would show
    // up here.
    for (unsigned round = 0; round < 3; ++round) EXPECT_EQ(readBytes(asides[round]), garbage(8192, round));
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    EXPECT_NE(asides[0], asides[2]);
}

TEST_F(StoreTest, LogLeftBesideADamagedFileMovesWithIt) {
    openDb().setInt("currency", 1500);
    PreferenceStore::close();
    // The child is killed before it can close the store, so its write has not been folded into the
    // database file.
    const int status = inChildProcess([&] { openDb().setInt("fromTheLog", 1); }, killSelf);
    ASSERT_TRUE(WIFSIGNALED(status));
    // += appends to a temporary copy without a separator, giving prefs.db-wal and leaving dbFile
    // as it was.
    const fs::path walFile = fs::path(dbFile) += "-wal";
    ASSERT_TRUE(fs::exists(walFile)) << "the child's last write is still in the write-ahead log";
    const std::string logBytes = readBytes(walFile);
    // Only the database file is ruined, at its old size; the log beside it stays intact and could
    // still be picked up by a new database of the same name.
    writeBytes(dbFile, garbage(fs::file_size(dbFile), 7));

    PreferenceStore& store = openDb();
    ASSERT_TRUE(store.movedAside().has_value());
    // The log must take the new name plus "-wal", so that it still belongs to the file it was
    // written for.
    EXPECT_EQ(readBytes(fs::path(*store.movedAside()) += "-wal"), logBytes);
    EXPECT_FALSE(store.hasKey("fromTheLog")) << "the old log must not be replayed into the fresh store";
    store.setInt("currency", 1);
    PreferenceStore::close();
    EXPECT_EQ(openDb().getInt("currency"), 1);
}


// --- Stores that cannot be written this run ---------------------------------------------------

// A healthy store of 200 coins and a name, closed cleanly: everything is in the database file.
void healthyStore(const fs::path& file) {
    PreferenceStore::open(file);
    PreferenceStore::instance().batch([] {
        PreferenceStore::instance().setInt("currency", 200);
        PreferenceStore::instance().setString("username", "Ace");
        PreferenceStore::instance().setFloat("volume", 0.5f);
    });
    PreferenceStore::close();
}

struct Unwritable {
    const char* name;
    std::function<void(const fs::path&)> make;  // from a healthy store
    PreferenceStore::Trouble trouble;
    const char* said;  // in the warning
    int fromTheLog = 0;  // what the key "fromTheLog" reads as
};
void PrintTo(const Unwritable& u, std::ostream* os) {
    *os << u.name;
}

class StoreUnwritable : public StoreTest, public ::testing::WithParamInterface<Unwritable> {
protected:
    void TearDown() override {
        PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);
        StoreTest::TearDown();
    }
};

// Not damaged: the file stays exactly as it was, what it holds is read, the run's writes live in
// memory, and the store says why progress is not kept. Once the cause is gone, the next run reads
// the same progress.
TEST_P(StoreUnwritable, KeepsTheFileAndReadsWhatItHolds) {
    healthyStore(dbFile);
    GetParam().make(dbFile);
    const std::string before = readBytes(dbFile);
    warnings.clear();

    PreferenceStore& store = openDb();
    EXPECT_EQ(store.trouble(), GetParam().trouble);
    EXPECT_EQ(store.file(), std::nullopt);
    EXPECT_EQ(store.movedAside(), std::nullopt);
    EXPECT_TRUE(warned({dbFile.string(), GetParam().said, "progress is kept in memory for this run only"}))
        << ::testing::PrintToString(warnings);
    EXPECT_EQ(store.getInt("currency"), 200);
    EXPECT_EQ(store.getString("username"), "Ace");
    EXPECT_EQ(store.getFloat("volume"), 0.5f);
    EXPECT_EQ(store.getFloat("currency", -1.0f), -1.0f) << "each value keeps its kind";
    EXPECT_EQ(store.getInt("fromTheLog"), GetParam().fromTheLog);
    EXPECT_TRUE(store.batch([&] { store.setInt("currency", 150); }));
    EXPECT_EQ(store.getInt("currency"), 150);
    PreferenceStore::close();
    PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);

    EXPECT_EQ(readBytes(dbFile), before);
    for (const auto& e : fs::directory_iterator(dbFile.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    if (GetParam().trouble == PreferenceStore::Trouble::LaterVersion) return;  // still a later version
    PreferenceStore& next = openDb();
    EXPECT_EQ(next.trouble(), PreferenceStore::Trouble::None);
    EXPECT_EQ(next.getInt("currency"), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreUnwritable,
    ::testing::Values(
        // The write-ahead log's index cannot even be created: SQLite reports an I/O error.
        Unwritable{"DiskFullAtStartUp",
                   [](const fs::path&) { PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::DiskFull); },
                   PreferenceStore::Trouble::DiskFull, "No space left on device"},
        Unwritable{"LaterVersion",
                   [](const fs::path& f) { runSql(f, "ALTER TABLE prefs ADD COLUMN changed INTEGER;"); },
                   PreferenceStore::Trouble::LaterVersion, "its preference table has 4 columns"},
        Unwritable{"LaterVersionAfterAKill",
                   [](const fs::path& f) {
                       runSql(f, "ALTER TABLE prefs ADD COLUMN changed INTEGER;");
                       // Its last write still in the write-ahead log, as a killed later version leaves it.
                       inChildProcess(
                           [&] {
                               sqlite3* db = nullptr;
                               sqlite3_open(f.c_str(), &db);
                               sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT INTO prefs VALUES('fromTheLog', 1, 7, 1);",
                                            nullptr, nullptr, nullptr);
                           },
                           killSelf);
                   },
                   PreferenceStore::Trouble::LaterVersion, "this version knows 3", 7}),
    [](const auto& p) { return std::string(p.param.name); });

// A disk that fills up during the run: the batch that meets it is not committed, none of its
// writes reach the file, and the store says so until a later batch reaches the device.
TEST_F(StoreTest, BatchOnAFullDiskLeavesTheFileAsItWas) {
    healthyStore(dbFile);
    PreferenceStore& store = openDb();
    PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::DiskFull);
    const bool committed = store.batch([&] {
        store.setInt("currency", 50);
        store.setInt("plane2", 1);
    });
    PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);
    EXPECT_FALSE(committed);
    EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::DiskFull);
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr("database or disk is full")));
    errors.clear();
    EXPECT_EQ(store.getInt("currency"), 200);
    EXPECT_FALSE(store.hasKey("plane2"));

    EXPECT_TRUE(store.batch([&] { store.setInt("currency", 75); }));
    EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::None);
    PreferenceStore::close();
    EXPECT_EQ(openDb().getInt("currency"), 75);
}

// An integer stored beyond 32 bits (by hand, or a later version) reads as the nearest int, never
// wrapped; getInt64 reads it whole.
TEST_F(StoreTest, WideIntegersAreNeverWrapped) {
    healthyStore(dbFile);
    runSql(dbFile, "INSERT OR REPLACE INTO prefs VALUES('currency', 1, 3000000000), ('debt', 1, -3000000000);");
    PreferenceStore& store = openDb();
    EXPECT_EQ(store.getInt("currency"), INT_MAX);
    EXPECT_EQ(store.getInt64("currency"), 3000000000LL);
    EXPECT_EQ(store.getInt("debt"), INT_MIN);
    EXPECT_EQ(store.getInt64("debt"), -3000000000LL);
}

}  // namespace
}  // namespace aero
