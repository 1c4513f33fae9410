// The hostile-input generator (see FuzzCases.h).

#include "fuzz/FuzzCases.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "Script.h"
#include "platform/engine/ContentReader.h"

namespace aero::fuzz {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Draws from one seed the same way on every machine.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : gen_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(gen_() % n) : 0; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    double between(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(gen_() >> 11) * 0x1p-53;
    }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }

private:
    std::mt19937_64 gen_;
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Marks a place in a JSON tree where raw text goes once the tree is written out: a hostile value
// such as 1e400 has no JSON value of its own.
std::string placeholder(std::size_t i) {
    return "@@hostile-" + std::to_string(i) + "@@";
}

std::string withRawValues(const json& j, const std::vector<std::string>& raw, int indent) {
    std::string text = j.dump(indent);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string mark = "\"" + placeholder(i) + "\"";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + raw[i].size()))
            text.replace(at, mark.size(), raw[i]);
    }
    return text;
}

// Every numeric and string leaf, and every object, of a tree.
struct Places {
    std::vector<json::json_pointer> leaves, objects;
};

void collect(const json& j, const json::json_pointer& at, Places& out) {
    if (j.is_number() || j.is_string()) out.leaves.push_back(at);
    if (j.is_object()) {
        out.objects.push_back(at);
        for (auto it = j.begin(); it != j.end(); ++it) collect(*it, at / it.key(), out);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) collect(j[i], at / i, out);
    }
}

// A hostile value as the report shows it.
std::string brief(const std::string& raw) {
    if (raw.size() <= 40) return raw;
    return raw.substr(0, 12) + "... (" + std::to_string(raw.size()) + " characters)";
}

// The island world is built at a coarser grid than the authored one: the same readers run, in a
// tenth of the time. A case may still make the grid itself hostile.
void quicken(const std::string& file, json& j) {
    const json::json_pointer samples("/map/terrain/samples");
    if (file == "world.json" && j.contains(samples)) j[samples] = 129;
}

// A short flight: full throttle, a turn and a climb, so that the flight model and the HUD work with
// what was read.
const char* const kFlight =
    R"([{"throttle": 1}, {"frames": 30}, {"tilt": [0.4, -0.3, -0.9]}, {"frames": 30}, {"dump": "Aircraft"}])";

// The run that reads `file`: the island world for its own file, the small development world for
// the rest (the catalogue, the HUD, the sprites, the sounds); the key table only a window run reads.
// A file the flight does not read (a later menu or mission file) needs a run of its own here.
FuzzCase runFor(const std::string& file) {
    FuzzCase c;
    if (file == "keys.json") {
        c.args = {"--world", "devworld.json", "--frames", "5"};
        c.window = true;
        return c;
    }
    c.args = {"--headless", "--frames", "90", "--fly", "plane1"};
    // The island world reads its own file, its missions and the mission menu's pages.
    const bool island = file == "world.json" || file == "missions.json" || file == "missionpages.json";
    if (!island) c.args.insert(c.args.end(), {"--world", "devworld.json"});
    c.script = kFlight;
    return c;
}

// Flies an aircraft of the catalogue, on the ground or in the air.
void pickFlight(FuzzCase& c, const fs::path& contentDir, Dice& d) {
    if (c.window) return;
    static const std::vector<std::string> ids = [&] {
        std::vector<std::string> out;
        const json cat = json::parse(readText(contentDir / "aircraft.json"), nullptr, false);
        if (cat.is_object() && cat.contains("aircraft") && cat["aircraft"].is_array())
            for (const json& a : cat["aircraft"])
                if (a.is_object() && a.contains("itemID") && a["itemID"].is_string())
                    out.push_back(a["itemID"]);
        if (out.empty()) out.push_back("plane1");
        return out;
    }();
    const auto fly = std::find(c.args.begin(), c.args.end(), "--fly");
    if (fly == c.args.end()) return;
    *(fly + 1) = d.pick(ids);
    if (d.chance(50)) c.args.insert(c.args.end(), {"--air", "0,400,-2000,0"});
}

// ---- Scripts

// Names a script step may use: the command ids and object names of the HUD and the menus, and what
// can be dumped.
struct ScriptWords {
    std::vector<std::string> commands, objects;
    std::vector<std::string> dumps = {"Time",         "Aircraft", "Rigidbody",   "GameControl", "Camera",
                                      "SpeedControl", "Button",   "LandingArea", "GameData",    "screens"};
};

void gatherWords(const json& j, ScriptWords& w) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_string() && it.key() == "ID")
                w.commands.push_back(it.value().get<std::string>());
            if (it.value().is_string() && it.key() == "name")
                w.objects.push_back(it.value().get<std::string>());
            gatherWords(it.value(), w);
        }
    } else if (j.is_array()) {
        for (const json& e : j) gatherWords(e, w);
    }
}

ScriptWords scriptWords(const fs::path& contentDir) {
    ScriptWords w;
    for (const char* file : {"hud.json", "menus.json", "hangar.json", "missionmenu.json"}) {
        const json layout = json::parse(readText(contentDir / file), nullptr, false);
        if (!layout.is_discarded()) gatherWords(layout, w);
    }
    // Sent by the completion screen itself, not by a button of its own.
    for (const char* extra : {"pauseButton", "booster", "confirmComplete", "nosuchcommand"})
        w.commands.push_back(extra);
    if (w.objects.empty()) w.objects.push_back("Throttle");
    return w;
}

std::string number(double v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

std::string quoted(const std::string& s) {
    return json(s).dump();
}

// A plausible value of one step, as JSON text.
std::string plausibleValue(const std::string& kind, const ScriptWords& w, Dice& d) {
    if (kind == "wait") return number(d.between(0.0, 1.5));
    if (kind == "frames") return std::to_string(d.below(40));
    if (kind == "tilt")
        return "[" + number(d.between(-1.5, 1.5)) + ", " + number(d.between(-1.5, 1.5)) + ", " +
               number(d.between(-1.5, 1.5)) + "]";
    if (kind == "throttle") return number(d.between(0.0, 1.0));
    if (kind == "command" || kind == "down" || kind == "up") return quoted(d.pick(w.commands));
    if (kind == "tap") return quoted(d.pick(w.objects));
    if (kind == "back") return "true";
    if (kind == "dump") return quoted(d.pick(w.dumps));
    if (kind == "screenshot") return quoted("shot.png");
    // A step kind added after this generator: a small number, a word or true.
    const std::vector<std::string> any = {"1", "0.5", "true", quoted("plane1")};
    return d.pick(any);
}

// Half the scripts are plausible all through, and so play to their end: commands, taps and keys
// through the screens and the flight, with no step that a headless run turns down (a screenshot).
// The rest mix in hostile values and malformed steps.
std::string scriptText(const ScriptWords& w, Dice& d, std::vector<std::string>& changes) {
    const bool hostile = d.chance(50);
    std::vector<std::string> kinds = app::scriptStepNames();
    if (!hostile) std::erase(kinds, "screenshot");
    const std::size_t steps = 1 + d.below(12);
    std::string text = "[";
    for (std::size_t i = 0; i < steps; ++i) {
        const bool unknown = hostile && d.chance(3);
        const std::string kind = unknown ? "fly" : d.pick(kinds);
        std::string value = plausibleValue(kind, w, d);
        if (hostile && d.chance(35)) {
            value = d.pick(hostileValues());
            changes.push_back("step " + std::to_string(i + 1) + " " + kind + " = " + brief(value));
        } else if (hostile && kind == "tilt" && d.chance(20)) {
            value = "[" + d.pick(hostileValues()) + ", 0, 0]";
            changes.push_back("step " + std::to_string(i + 1) + " tilt x = " + brief(value));
        }
        text += (i ? ", " : "") + std::string("{") + quoted(kind) + ": " + value;
        if (hostile && d.chance(2)) {
            text += ", \"frames\": 1";
            changes.push_back("step " + std::to_string(i + 1) + " has two keys");
        }
        // Which screens are open once the step is done (checked by the run's judgement).
        text += "}, {\"dump\": \"screens\"}";
    }
    text += "]";
    if (hostile && d.chance(2)) {
        changes.push_back("the script is not a list");
        return "{\"steps\": " + text + "}";
    }
    return text;
}

// A list of `count` zeros, as JSON text.
std::string zeros(std::size_t count) {
    std::string s = "[0";
    for (std::size_t i = 1; i < count; ++i) s += ",0";
    return s + "]";
}

}  // namespace

const std::vector<std::string>& hostileValues() {
    static const std::vector<std::string> values = [] {
        std::vector<std::string> v = {"1e400",
                                      "-1e400",
                                      "1" + std::string(400, '0'),
                                      "-1",
                                      "0",
                                      "1e300",
                                      "-1e30",
                                      "1e30",
                                      "3.5e38",
                                      "-3.5e38",
                                      "1e-45",
                                      "0.5",
                                      "\"NaN\"",
                                      "\"-nan\"",
                                      "\"inf\"",
                                      "9223372036854775807",
                                      "-9223372036854775808",
                                      "18446744073709551615",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483649",
                                      "4294967296",
                                      "1000000",
                                      "\"\"",
                                      "\"" + std::string(JsonCaps::content().text, 'x') + "\"",
                                      "\"" + std::string(100 * 1024, 'x') + "\"",
                                      std::string(20000, '[') + std::string(20000, ']'),
                                      zeros(70000),
                                      "true",
                                      "null",
                                      "[]",
                                      "{}",
                                      "[1e300, -1e30, 0]",
                                      "\"#zzzzzz\""};
        return v;
    }();
    return values;
}

std::vector<std::string> contentFileNames(const fs::path& contentDir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(contentDir))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The file as a case starts from.
json startingFile(const fs::path& contentDir, const std::string& file) {
    json j = json::parse(readText(contentDir / file));
    quicken(file, j);
    return j;
}

// The case's files: the damaged one, and the island world coarser as above.
void addFiles(FuzzCase& c, const fs::path& contentDir, const std::string& file, const std::string& text) {
    c.contentFiles.emplace_back(file, text);
    if (file != "world.json" && fs::exists(contentDir / "world.json"))
        c.contentFiles.emplace_back("world.json", startingFile(contentDir, "world.json").dump(1));
}

}  // namespace

FuzzCase valueCase(const fs::path& contentDir, const std::string& file, const std::string& pointer,
                   const std::string& raw) {
    FuzzCase c = runFor(file);
    c.name = file + " " + pointer + " = " + brief(raw);
    json j = startingFile(contentDir, file);
    j[json::json_pointer(pointer)] = placeholder(0);
    addFiles(c, contentDir, file, withRawValues(j, {raw}, 1));
    c.changes.push_back(pointer + " = " + brief(raw));
    return c;
}

FuzzCase contentCase(const fs::path& contentDir, const std::string& file, std::uint64_t seed) {
    Dice d(seed ^ std::hash<std::string>{}(file));
    FuzzCase c = runFor(file);
    c.name = file + " seed " + std::to_string(seed);
    pickFlight(c, contentDir, d);
    json j = startingFile(contentDir, file);
    Places places;
    collect(j, json::json_pointer(), places);
    std::vector<std::string> raw;
    // Mostly one value: a case stops at the first value it rejects, so a second one is often not read.
    const std::size_t count = d.chance(60) ? 1 : d.chance(60) ? 2 : 3;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string value = d.pick(hostileValues());
        if (!places.objects.empty() && d.chance(8)) {
            // A key of its own: an unknown field whose name the message quotes.
            const json::json_pointer at = d.pick(places.objects);
            // An empty name, or one as long as a key may be, or far longer.
            const std::size_t length =
                d.chance(50) ? (d.chance(50) ? JsonCaps::content().text : 100 * 1024) : 0;
            const std::string key(length, 'k');
            j[at][key] = 1;
            c.changes.push_back(at.to_string() + " gains the key " + brief(quoted(key)));
            continue;
        }
        if (places.leaves.empty()) break;
        const json::json_pointer at = d.pick(places.leaves);
        std::string text = value;
        if (j[at].is_number() && d.chance(35)) {
            // A value the readers may well take: the authored one turned round, zeroed or far larger.
            const std::vector<double> factors = {-1.0, 0.0, 1e-3, 10.0, 1000.0, 1e6};
            text = number(j[at].get<double>() * d.pick(factors));
        }
        j[at] = placeholder(raw.size());
        raw.push_back(text);
        c.changes.push_back(at.to_string() + " = " + brief(text));
    }
    addFiles(c, contentDir, file, withRawValues(j, raw, 1));
    return c;
}

FuzzCase scriptCase(const fs::path& contentDir, std::uint64_t seed) {
    static const ScriptWords words = scriptWords(contentDir);
    Dice d(seed * 31 + 17);
    FuzzCase c;
    c.name = "script seed " + std::to_string(seed);
    c.script = scriptText(words, d, c.changes);
    c.args = {"--headless", "--world", "devworld.json",     "--dt", "0.02", "--frames",
              "300",        "--seed",  std::to_string(seed)};
    // Most scripts fly; some meet a game with nothing on screen.
    if (!d.chance(20)) c.args.insert(c.args.end(), {"--fly", "plane1"});
    return c;
}

}  // namespace aero::fuzz
