#pragma once
// The hostile-input generator: from a seed, one run of the game against a damaged copy of a content
// file, or against a random script. The same seed always gives the same case, so a case found by the
// long run (scripts/fuzz-long.sh) is replayed by its seed, and the fuzz test of ./test.sh runs a fixed
// sample of seeds.
//
// A content case copies the content folder, replaces one to three numeric or string leaves of one
// file with hostile values (numbers beyond a double or a float, the largest integers, -1, 0, "NaN",
// an empty string, one as long as a content string may be and one of 100 kB, lists nested 20,000 deep,
// a list of 70,000 numbers, a value of the wrong type) or adds a key with such a name, and runs the
// flight that reads the file. A script case mixes every script step kind with plausible and
// hostile values, naming the commands and objects of the HUD and the menus, and dumps the open
// screens after every step.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace aero::fuzz {

struct FuzzCase {
    std::string name;               // "world.json seed 7" or "script seed 7"
    std::vector<std::string> args;  // the game's command line, without the binary
    // Files written into the case's own content folder over a copy of the real one.
    std::vector<std::pair<std::string, std::string>> contentFiles;
    std::string script;                // the script's text, when the case plays one
    std::vector<std::string> changes;  // what was made hostile, for the report
    bool window = false;               // a window run, with no display to open one on
};

// The JSON files of the content folder, by name.
std::vector<std::string> contentFileNames(const std::filesystem::path& contentDir);

// A damaged copy of `file` (a name in `contentDir`) and the run that reads it.
FuzzCase contentCase(const std::filesystem::path& contentDir, const std::string& file, std::uint64_t seed);

// The run that reads `file` with the value at `pointer` (a JSON pointer such as "/sea/cells")
// replaced by `raw`, JSON text such as "1e400"; for the tests of single hostile values.
FuzzCase valueCase(const std::filesystem::path& contentDir, const std::string& file,
                   const std::string& pointer, const std::string& raw);

// A random script of hostile and plausible steps, and the run that plays it.
FuzzCase scriptCase(const std::filesystem::path& contentDir, std::uint64_t seed);

// The hostile values, as JSON text; exposed for tests.
const std::vector<std::string>& hostileValues();

}  // namespace aero::fuzz
