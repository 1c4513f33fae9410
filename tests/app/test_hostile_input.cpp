// Hostile input, one value at a time, through the real binary: numbers too large for a double or a
// float, integers past their type, counts and sizes past their budget, values that mean nothing, bad
// numeric options and a very long name. Each stops with exit code 2 and a message naming the file,
// the place and, for a range, the range.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/BoundedRun.h"
#include "fuzz/FuzzCases.h"
#include "platform/engine/ContentReader.h"

namespace aero::fuzz {
namespace {

struct Hostile {
    // Becomes the test's name through testName(), so it must stay unique after punctuation and
    // spaces turn into underscores.
    const char* name;
    const char* file;     // the content file changed
    const char* pointer;  // where in it
    const char* value;    // the JSON text put there
    const char* message;  // what standard error says
};

// GoogleTest finds this overload by the argument's type and uses it to print a parameter. Without
// it, a failure would show the struct's raw bytes instead of the case's name.
void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "trees past the
// world's budget" becomes "trees_past_the_world_s_budget". The cast matters because isalnum is
// undefined for a negative char.
std::string testName(const ::testing::TestParamInfo<Hostile>& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// Runs a case and expects exit code 2, within the limits, with `message` on standard error.
void expectRejected(const FuzzCase& c, const std::string& message) {
    // The game runs in a scratch directory of its own. The three checks are EXPECTs, so a case
    // that fails one still reports the others, each with the start of standard error. The message
    // is looked for as a substring, which lets the tables give just the telling part of a long
    // one, but it has to appear within the captured head.
    const ScratchDir dir("hostile");
    const Limits limits;
    const Outcome o = runCase(c, aero::contentDir(), dir.path(), limits);
    EXPECT_EQ(o.fault(limits), "") << c.name << "\n" << o.stderrHead;
    EXPECT_EQ(o.exitCode, 2) << c.name << "\n" << o.stderrHead;
    EXPECT_NE(o.stderrHead.find(message), std::string::npos)
        << c.name << ": expected \"" << message << "\" in:\n"
        << o.stderrHead;
}

// Adds nothing to the GoogleTest base; it exists to tie the table of Hostile rows to the test
// below.
class HostileContent : public ::testing::TestWithParam<Hostile> {};

// Runs the same changed content twice: once to see the file named, as in "world.json: ", and once
// for the row's own message. They are separate searches because the message in a row need not
// follow the file name directly; a line and column or an object path can stand between them.
TEST_P(HostileContent, StopsWithExitTwoNamingThePlace) {
    const Hostile& h = GetParam();
    expectRejected(valueCase(aero::contentDir(), h.file, h.pointer, h.value), std::string(h.file) + ": ");
    expectRejected(valueCase(aero::contentDir(), h.file, h.pointer, h.value), h.message);
}

// A 1 and 400 zeros make 401 characters and the value 1e400, beyond the largest double of about
// 1.8e308. The expected message quotes the first 40 characters, the 1 and 39 zeros, and then gives
// the full length. The script and the message are built after the digits, as the script copies
// them during initialisation. All three have static lifetime, so the pointers that the tables take
// with c_str() stay valid while the tests run.
const std::string k400Digits = "1" + std::string(400, '0');
const std::string k400Script = "[{\"frames\": " + k400Digits + "}]";
const std::string k400Message = "the number 1" + std::string(39, '0') + "... (401 characters) is too large";

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileContent,
    ::testing::Values(
        // Numbers no double holds: the file, the line and the column.
        Hostile{"number beyond a double", "aircraft.json", "/aircraft/0/shape/bodyLength", "1e400",
                "the number 1e400 is too large (a number lies within ±1.8e308)"},
        Hostile{"400 digits", "hud.json", "/HUD/position/0", k400Digits.c_str(), k400Message.c_str()},
        Hostile{"negative beyond a double", "world.json", "/sky/fogEnd", "-1e400",
                "the number -1e400 is too large"},
        // Numbers a double holds but a float does not.
        Hostile{"bodyLength beyond a float", "aircraft.json", "/aircraft/0/shape/bodyLength", "1e300",
                "plane1: shape: \"bodyLength\": 1e+300 is beyond the range of a float"},
        Hostile{"bias beyond a float", "aircraft.json", "/aircraft/0/Aircraft/bias", "1e300",
                "plane1: Aircraft.bias: 1e+300 is beyond the range of a float"},
        Hostile{"terrain size beyond a float", "world.json", "/map/terrain/size", "1e300",
                "map: terrain: size: 1e+300 is beyond the range of a float"},
        Hostile{"sprite point far off", "sprites.json", "/collections/ui/pictures/3/shapes/0/from/0", "-1e30",
                "picture 3 \"arrow\".shapes[0].from: expected a point [x, y], each from -10000 to 10000"},
        // Integers past the type they land in, and counts past their budget.
        Hostile{"sea cells past an int", "world.json", "/map/sea/cells", "2147483647",
                "map: sea: cells: expected a whole number from 1 to 512"},
        Hostile{"sea cells a million", "world.json", "/map/sea/cells", "1000000",
                "map: sea: cells: expected a whole number from 1 to 512"},
        Hostile{"trees a billion", "world.json", "/map/trees/perSquareKm", "1e9",
                "map: trees: perSquareKm: expected a number from 0 to 10000"},
        Hostile{"trees a million", "world.json", "/map/trees/perSquareKm", "1000000",
                "map: trees: perSquareKm: expected a number from 0 to 10000"},
        Hostile{"trees past the world's budget", "world.json", "/map/trees/perSquareKm", "5000",
                "map: trees: perSquareKm: 5000 a square km over the islands' 739 square km makes 3696"},
        Hostile{"terrain samples past a uint", "world.json", "/map/terrain/samples", "4294967297",
                "map: terrain: samples: expected a whole number from 2 to 4097"},
        Hostile{"terrain samples past the budget", "world.json", "/map/terrain/samples", "8193",
                "map: terrain: samples: expected a whole number from 2 to 4097"},
        Hostile{"town houses past an int", "world.json", "/map/towns/0/houses", "1e12",
                "map: towns[0]: \"houses\": expected a whole number of houses from 1 to 10000"},
        Hostile{"seats past an int", "aircraft.json", "/aircraft/0/Aircraft/seats", "2147483648",
                "plane1: Aircraft.seats: 2147483648 is out of range for a whole number"},
        // Values that mean nothing.
        Hostile{"sea extent zero", "world.json", "/map/sea/extent", "0",
                "map: sea: extent: expected a number above 0 and at most 10000000"},
        Hostile{"sea extent negative", "world.json", "/map/sea/extent", "-5",
                "map: sea: extent: expected a number above 0"},
        Hostile{"sea cells zero", "world.json", "/map/sea/cells", "0",
                "map: sea: cells: expected a whole number from 1"},
        Hostile{"sea cells negative", "world.json", "/map/sea/cells", "-1",
                "map: sea: cells: expected a whole number from 1"},
        Hostile{"near clip zero", "world.json", "/sky/nearClip", "0",
                "sky: nearClip: expected a number from 0.01 to 1000000"},
        Hostile{"far clip negative", "world.json", "/sky/farClip", "-1",
                "sky: farClip: expected a number from 0.01"},
        Hostile{"far clip before near", "world.json", "/sky/farClip", "0.5",
                "sky: farClip: must lie beyond nearClip"},
        Hostile{"negative level-of-detail distance", "world.json", "/map/lod/distances/0", "-1300",
                "map: lod: distances: expected growing distances above 0"},
        Hostile{"negative scenery distance", "world.json", "/map/lod/sceneryDistance", "-1",
                "map: lod: sceneryDistance: expected a number from 0 to 1000000"},
        Hostile{"negative tree density", "world.json", "/map/trees/perSquareKm", "-1",
                "map: trees: perSquareKm: expected a number from 0 to 10000"},
        Hostile{"negative rock density", "world.json", "/map/trees/rocksPerSquareKm", "-4",
                "map: trees: rocksPerSquareKm: expected a number from 0 to 10000"},
        Hostile{"collider size zero", "devworld.json", "/map/children/4/components/0/size/0", "0",
                "map/Map/Tower: component 1: BoxCollider.size: expected numbers above 0 and at most 1000000, "
                "got [0, 150, 30]"},
        Hostile{"collider size negative", "devworld.json", "/map/children/4/components/0/size/1", "-1",
                "BoxCollider.size: expected numbers above 0 and at most 1000000, got [30, -1, 30]"},
        Hostile{
            "negative downScale", "hud.json", "/HUD/children/3/children/0/components/1/downScale", "-0.9",
            "FireButton: component 2 (Button): Button.downScale: expected a number above 0 and at most 100"},
        Hostile{"unknown command id", "menus.json", "/UI/children/0/children/3/components/2/ID",
                "\"missonButton\"",
                "UI/MainMenu/missionButton: component 3 (ButtonSignal): \"ID\": \"missonButton\" is no "
                "command of the game"},
        Hostile{"volume above one", "audio.json", "/AudioManager/musicVolume", "1.5",
                "audio.json: AudioManager.musicVolume: expected a number from 0 to 1, got 1.5"},
        Hostile{
            "ceiling stall below zero", "world.json", "/GameHandler/maxHeight", "-3000",
            "GameHandler: GameHandler.maxHeight: expected a number above 0 and at most 100000, got -3000"},
        Hostile{"flying area beyond the world", "world.json", "/GameHandler/pointB/0", "-3e7",
                "GameHandler.pointB: expected numbers from -1000000 to 1000000"}),
    testName);

// Scripts and options: the same rules for the numbers of the command line and of a script.
struct HostileRun {
    const char* name;
    // Appended after --headless and --world devworld.json, which every row gets.
    std::vector<std::string> args;
    const char* script;  // null: none
    // A substring of standard error. The first seed row spells out the whole range, while later
    // ones repeat just the opening words.
    const char* message;
};

// Prints the row's name in failures, as the overload for Hostile does.
void PrintTo(const HostileRun& h, std::ostream* os) {
    *os << h.name;
}

// An empty fixture again, with rows that change the arguments or the script instead of a content
// file.
class HostileRuns : public ::testing::TestWithParam<HostileRun> {};

// Builds the command line from the common arguments and the row's own, then leaves the checks to
// expectRejected().
TEST_P(HostileRuns, StopWithExitTwoNamingTheFault) {
    const HostileRun& h = GetParam();
    FuzzCase c;
    c.name = h.name;
    c.args = {"--headless", "--world", "devworld.json"};
    c.args.insert(c.args.end(), h.args.begin(), h.args.end());
    // Bounds the run at 10 frames in case the game accepts the bad input. Rows that test --frames
    // bring their own value, and a second one here would change what they test.
    if (std::find(c.args.begin(), c.args.end(), "--frames") == c.args.end())
        c.args.insert(c.args.end(), {"--frames", "10"});
    // The script is left unset when the row has none; a null pointer must not reach the
    // assignment.
    if (h.script) c.script = h.script;
    expectRejected(c, h.message);
}

// Columns count from 1 and point at the number's first character: in the first script, 1e400
// starts at column 26. The integers sit just past a limit: 18446744073709551616 is 2^64,
// 9223372036854775808 is 2^63, and 1000000001 is one above the longest run. NaN has rows of its
// own because it compares false with both ends of a range, so a check that only asks "below the
// minimum or above the maximum" would let it through.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileRuns,
    ::testing::Values(
        HostileRun{"script number beyond a double",
                   {},
                   R"([{"frames": 1}, {"wait": 1e400}])",
                   "script.json: line 1, column 26: the number 1e400 is too large"},
        HostileRun{
            "script 400 digits", {}, k400Script.c_str(), "script.json: line 1, column 13: the number 1000"},
        HostileRun{"script tilt beyond a float",
                   {},
                   R"([{"tilt": [1e300, 0, 0]}])",
                   "step 1: \"tilt\" must be a list of three numbers [x, y, z] in g, each within ±16"},
        HostileRun{"script frames past a long",
                   {},
                   R"([{"frames": 18446744073709551615}])",
                   "step 1: \"frames\" must be a whole number of frames, 0 or more"},
        HostileRun{"dt nan",
                   {"--dt", "nan"},
                   nullptr,
                   "--dt: expected a frame time in seconds from 0.0001 to 1, got \"nan\""},
        HostileRun{
            "dt NaN", {"--dt", "NaN"}, nullptr, "--dt: expected a frame time in seconds from 0.0001 to 1"},
        HostileRun{"dt minus nan", {"--dt", "-nan"}, nullptr, "--dt: expected a frame time"},
        HostileRun{"dt infinite", {"--dt", "inf"}, nullptr, "--dt: expected a frame time"},
        HostileRun{"dt beyond a float", {"--dt", "1e400"}, nullptr, "--dt: expected a frame time"},
        HostileRun{"seed negative",
                   {"--seed", "-1"},
                   nullptr,
                   "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        HostileRun{"seed two to the 64",
                   {"--seed", "18446744073709551616"},
                   nullptr,
                   "--seed: expected a whole number"},
        HostileRun{"seed many digits",
                   {"--seed", "123456789012345678901234567890"},
                   nullptr,
                   "--seed: expected a whole number"},
        HostileRun{"seed with a fraction", {"--seed", "1.5"}, nullptr, "--seed: expected a whole number"},
        HostileRun{"frames past a long",
                   {"--frames", "9223372036854775808"},
                   nullptr,
                   "--frames: expected a whole number of frames from 0 to 1000000000"},
        HostileRun{"frames past the longest run",
                   {"--frames", "1000000001"},
                   nullptr,
                   "--frames: expected a whole number"},
        HostileRun{"frames negative", {"--frames", "-5"}, nullptr, "--frames: expected a whole number"},
        HostileRun{"air beyond a float",
                   {"--fly", "plane1", "--air", "1e39,0,0,0"},
                   nullptr,
                   "--air: expected X,Y,Z,YAW such as 0,300,-500,0, each within ±1e6"},
        HostileRun{"size past an int",
                   {"--size", "99999999999x720"},
                   nullptr,
                   "--size: expected WxH such as 1280x720"}),
    [](const auto& info) {
        // The same replacement as testName(), which takes only Hostile rows. "dt nan" and "dt NaN"
        // remain distinct, as case is kept.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The accepting side of the seed limit: 2^64 - 1 must run, where the table's 2^64 is refused. This
// guards against a check that is one too strict, or a seed read as a signed number. As a plain
// TEST it belongs to the suite HostileRuns, while the table's rows run under Hostile/HostileRuns.
TEST(HostileRuns, TheLargestSeedIsTaken) {
    FuzzCase c;
    c.name = "largest seed";
    c.args = {"--headless", "--frames", "2", "--seed", "18446744073709551615"};
    const ScratchDir dir("seed");
    const Limits limits;
    const Outcome o = runCase(c, aero::contentDir(), dir.path(), limits);
    EXPECT_EQ(o.exitCode, 0) << o.stderrHead;
}

// A message quotes at most 80 characters of a long value, and says how long it was.
TEST(HostileRuns, LongNamesAreQuotedShort) {
    // 5 * 1024 * 1024 is the 5242880 that the message must report as the length.
    const std::string name(5 * 1024 * 1024, 'x');
    struct Case {
        FuzzCase c;
        std::string message;
    };
    std::vector<Case> cases;
    // This name travels in the script file, since it is far too long for one argument. The tap is
    // the second step, after one frame, hence "step 2" in the message.
    FuzzCase tap;
    tap.name = "5 MB tap name";
    tap.args = {"--headless", "--world", "devworld.json", "--fly", "plane1"};
    tap.script = "[{\"frames\": 1}, {\"tap\": \"" + name + "\"}]";
    cases.push_back(
        {tap, "step 2: no UI object named \"" + std::string(80, 'x') + "...\" (5242880 characters)"});
    // One argument of a command line holds at most 128 kB.
    const std::string arg(100 * 1024, 'x');
    // 100 * 1024 gives 102400 characters, which stays below the limit for one argument and matches
    // the length in the message.
    FuzzCase fly;
    fly.name = "100 kB aircraft name";
    fly.args = {"--headless", "--world", "devworld.json", "--fly", arg};
    cases.push_back({fly, "--fly: no aircraft \"" + std::string(80, 'x') + "...\" (102400 characters)"});
    // Names a valid aircraft, so that the landing area is the only thing wrong.
    FuzzCase on;
    on.name = "100 kB landing area name";
    on.args = {"--headless", "--world", "devworld.json", "--fly", "plane1", "--on", arg};
    cases.push_back({on, "--on: no landing area \"" + std::string(80, 'x') + "...\" (102400 characters)"});
    // Here the expected text covers just the start of the quoted option; neither the cut at 80
    // characters nor the length is checked.
    FuzzCase bogus;
    bogus.name = "100 kB unknown option";
    bogus.args = {"--headless", "--" + arg};
    cases.push_back({bogus, "The following argument was not expected: --xxxx"});
    for (const Case& k : cases) {
        const ScratchDir dir("long");
        Limits limits;
        // 4096 bytes are ample for a shortened quote but far too few for a name of 102400
        // characters. The same limits go to the run and to fault(), so both judge by this value.
        limits.stderrBytes = 4096;
        const Outcome o = runCase(k.c, aero::contentDir(), dir.path(), limits);
        // Failure output is cut to 400 characters, so that a message which did echo a huge name
        // would not flood the test report.
        EXPECT_EQ(o.fault(limits), "") << k.c.name << "\n" << o.stderrHead.substr(0, 400);
        EXPECT_EQ(o.exitCode, 2) << k.c.name;
        EXPECT_NE(o.stderrHead.find(k.message), std::string::npos) << k.c.name << "\n"
                                                                   << o.stderrHead.substr(0, 400);
    }
}

}  // namespace
}  // namespace aero::fuzz
