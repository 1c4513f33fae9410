/*
 * Drives the logger through its two outputs: a replaceable sink, with standard error in its place
 * when none is set, and an optional file that gets the same text behind a timestamp. The fixture
 * installs a sink that collects lines in memory and gives each test a temporary folder, and tests
 * read files back through a pattern that checks and strips the timestamp. Sink and file are
 * process-wide state, so each test must close the file and remove the sink before the fixture goes
 * away.
 */
#include "platform/engine/Log.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace aero {
namespace {

namespace fs = std::filesystem;
using log::Level;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Owns a fresh folder for the life of one test and removes it with its contents.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; afterwards it holds the real name.
        std::string pattern = (fs::temp_directory_path() / "aerolumo-log-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~TempDir() {
        // The overload with an error code does not report failure by throwing, which matters
        // inside a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Returns lines without their newline. A file that cannot be opened gives an empty list, which
// then fails the caller's comparison.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file line is "<local ISO-8601 time with offset> <line as on standard error>".
const std::regex kFileLine(R"((\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}([+-]\d{2}:\d{2})) (.*))");

// The text after the timestamp of each file line; a line without a valid timestamp fails the test.
std::vector<std::string> withoutTimestamps(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, kFileLine)) << "no timestamp in: " << line;
        // A match yields four entries, the whole line and three groups, and the third group is the
        // text. Without a match the line is passed on whole, so the later comparison shows it.
        out.push_back(m.size() > 3 ? m[3].str() : line);
    }
    return out;
}

struct Line {
    Level level;
    std::string text;
    // Lets the matchers compare level and text together.
    bool operator==(const Line&) const = default;
};

// Found by the test library through the argument's namespace, so failures show readable lines
// instead of raw bytes.
void PrintTo(const Line& l, std::ostream* os) {
    *os << static_cast<int>(l.level) << " \"" << l.text << '"';
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setSink([this](Level level, std::string_view text) {
            // The text arrives as a view, so it is copied into a string that can outlive the call.
            lines.push_back({level, std::string(text)});
        });
    }
    void TearDown() override {
        // The file is closed while its folder still exists; the folder goes only when the fixture
        // is destroyed.
        log::closeFile();
        // The sink holds a pointer to this fixture and must not outlast it.
        log::setSink(nullptr);
    }

    std::vector<Line> lines;
    TempDir dir;
};

TEST_F(LogTest, EachLevelReachesTheSinkWithItsPrefix) {
    const std::string plane = "plane3";
    // A call with a single argument passes its text through untouched, braces included; with
    // further arguments it is a format, so 12.34 under {:.1f} becomes 12.3.
    const struct {
        const char* what;
        std::function<void()> emit;
        Line expected;
    } cases[] = {
        {"plain info", [] { log::info("unlocked plane3"); }, {Level::Info, "unlocked plane3"}},
        {"plain warning",
         [] { log::warning("no audio device"); },
         {Level::Warning, "warning: no audio device"}},
        {"plain error",
         [] { log::error("cannot read x.json"); },
         {Level::Error, "error: cannot read x.json"}},
        {"formatted info", [&] { log::info("unlocked {}", plane); }, {Level::Info, "unlocked plane3"}},
        {"formatted warning",
         [] { log::warning("{} of {} pages", 2, 3); },
         {Level::Warning, "warning: 2 of 3 pages"}},
        {"formatted error", [] { log::error("speed {:.1f}", 12.34); }, {Level::Error, "error: speed 12.3"}},
        {"braces in a plain line", [] { log::info("{not a format}"); }, {Level::Info, "{not a format}"}},
        {"runtime string",
         [&] { log::error(std::string("lost ") + plane); },
         {Level::Error, "error: lost plane3"}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the check also proves that one call makes exactly one line.
        lines.clear();
        c.emit();
        EXPECT_THAT(lines, ElementsAre(c.expected)) << c.what;
    }
}

TEST_F(LogTest, WithoutASinkLinesGoToStandardError) {
    log::setSink(nullptr);
    ::testing::internal::CaptureStderr();
    log::info("takeoff");
    log::warning("low fuel");
    log::error("crashed");
    // The prefixes are the same as for a sink, each line ends in a newline, and there is no
    // timestamp.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "takeoff\nwarning: low fuel\nerror: crashed\n");
}

TEST_F(LogTest, FileGetsEveryLineWithATimestamp) {
    const fs::path file = dir.path / "logs" / "today" / "aerolumo.log";  // folders do not exist yet
    log::openFile(file);
    log::info("unlocked plane3");
    log::warning("moved aside");
    log::error("cannot read {}", "x.json");

    EXPECT_THAT(withoutTimestamps(readLines(file)),
                ElementsAre("unlocked plane3", "warning: moved aside", "error: cannot read x.json"));
    EXPECT_EQ(lines.size(), 3u) << "the sink still receives every line";
}

TEST_F(LogTest, TimestampIsLocalTimeWithItsOffset) {
    const char* saved = std::getenv("TZ");
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    const std::string previous = saved ? saved : "";
    // POSIX zone strings count west of Greenwich as positive.
    const struct {
        // The sign is reversed between the two columns: "IST-5:30" lies east of Greenwich and is
        // written as +05:30.
        const char* zone;
        const char* offset;
    } cases[] = {{"UTC0", "+00:00"}, {"IST-5:30", "+05:30"}, {"NST+3:30", "-03:30"}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        // Makes the C library reread TZ before the next timestamp is formed.
        tzset();
        // One file per zone, so each holds just its own line.
        const fs::path file = dir.path / (std::string(c.zone) + ".log");
        log::openFile(file);
        log::info("tick");
        log::closeFile();

        const auto fileLines = readLines(file);
        ASSERT_EQ(fileLines.size(), 1u) << c.zone;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(fileLines[0], m, kFileLine)) << fileLines[0];
        EXPECT_EQ(m[2].str(), c.offset) << c.zone;
    }
    // An unset variable is restored as unset, since an empty TZ is not the same thing.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(LogTest, FileIsAppendedToAndOnlyWhileOpen) {
    const fs::path first = dir.path / "first.log";
    const fs::path second = dir.path / "second.log";
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the logger opens the file.
    std::ofstream(first) << "from an earlier run\n";

    log::info("before any file");
    log::openFile(first);
    log::info("one");
    log::openFile(second);  // replaces the first file
    log::info("two");
    log::closeFile();
    log::info("after closing");

    const auto firstLines = readLines(first);
    ASSERT_EQ(firstLines.size(), 2u);
    EXPECT_EQ(firstLines[0], "from an earlier run");
    EXPECT_THAT(withoutTimestamps({firstLines[1]}), ElementsAre("one"));
    EXPECT_THAT(withoutTimestamps(readLines(second)), ElementsAre("two"));
    // All four lines reach the sink, although only two of them fell while a file was open.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReportedAndLoggingGoesOn) {
    const fs::path blocker = dir.path / "not-a-folder";
    // A regular file where a folder is needed makes both creating the folder and opening the file
    // impossible.
    std::ofstream(blocker) << "x";
    const fs::path file = blocker / "aerolumo.log";

    log::openFile(file);
    log::info("still flying");

    // The failure itself is logged as a warning naming the path, followed by the ordinary line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Level::Warning);
    EXPECT_THAT(lines[0].text, HasSubstr(file.string()));
    EXPECT_EQ(lines[1], (Line{Level::Info, "still flying"}));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(LogTest, LinesWrittenBeforeTheProcessIsKilledAreInTheFile) {
    const fs::path file = dir.path / "aerolumo.log";
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        log::openFile(file);
        log::info("mission started");
        log::error("engine fire");
        // SIGKILL cannot be handled, so no destructor or exit-time flush runs in the child. The
        // lines survive only if each was handed to the system when it was logged.
        raise(SIGKILL);
        // Keeps the child from ever running on into the rest of the test program.
        _exit(1);
    }
    int status = 0;
    // Waiting first ensures that the child has finished with the file before it is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_THAT(withoutTimestamps(readLines(file)), ElementsAre("mission started", "error: engine fire"));
}

}  // namespace
}  // namespace aero
