#include "Script.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"

namespace aero::app {

using nlohmann::json;

const std::vector<std::string>& scriptStepNames() {
    static const std::vector<std::string> names = {"wait", "frames", "tilt", "throttle", "command",   "down",
                                                   "up",   "tap",    "back", "dump",     "screenshot", "pilot",
                                                   "keyDown", "keyUp", "keyboardPilot"};
    return names;
}

namespace {

const std::string kStepNames = fmt::format("{}", fmt::join(scriptStepNames(), ", "));

ScriptStep parseStep(const json& j, const std::string& file, std::size_t index,
                     const std::function<bool(const std::string&)>& knownDump) {
    auto fail = [&](const std::string& why) -> ScriptError {
        return ScriptError(fmt::format("{}: step {}: {}", file, index + 1, why));
    };
    if (!j.is_object() || j.size() != 1)
        throw fail(fmt::format("expected an object with one of the keys {}", kStepNames));
    const std::string key = j.begin().key();
    const json& v = j.begin().value();
    ScriptStep s{};
    // The platform's checked readers, their faults told in the script's own words.
    auto checked = [&](auto read, const std::string& why) {
        try {
            return read();
        } catch (const ContentError&) {
            throw fail(why);
        }
    };
    auto number = [&](double lo, double hi, const char* what) {
        const std::string why = fmt::format("\"{}\" must be {}", key, what);
        const double d = checked([&] { return numberValue(v, key); }, why);
        if (!(d >= lo && d <= hi)) throw fail(why);
        return d;
    };
    auto text = [&](const char* what) {
        if (!v.is_string() || v.get<std::string>().empty()) throw fail(fmt::format("\"{}\" must be {}", key, what));
        return v.get<std::string>();
    };
    if (key == "wait") {
        s.kind = ScriptStep::Kind::Wait;
        s.number = number(0.0, 1e6, "a number of game seconds, 0 or more");
    } else if (key == "frames") {
        s.kind = ScriptStep::Kind::Frames;
        const std::string why = "\"frames\" must be a whole number of frames, 0 or more";
        if (!v.is_number_integer()) throw fail(why);
        s.number = static_cast<double>(checked([&] { return wholeValue(v, key, 0, 100000000, why); }, why));
    } else if (key == "tilt") {
        s.kind = ScriptStep::Kind::Tilt;
        if (!v.is_array() || v.size() != 3) throw fail("\"tilt\" must be a list of three numbers [x, y, z] in g");
        const std::string why = "\"tilt\" must be a list of three numbers [x, y, z] in g, each within ±16";
        for (int i = 0; i < 3; ++i) {
            const float f = checked([&] { return floatValue(v[static_cast<std::size_t>(i)], key); }, why);
            if (!(std::fabs(f) <= 16.0f)) throw fail(why);
            s.vec[i] = f;
        }
    } else if (key == "throttle") {
        s.kind = ScriptStep::Kind::Throttle;
        s.number = number(0.0, 1.0, "a number from 0 to 1");
    } else if (key == "command" || key == "down" || key == "up") {
        s.kind = key == "command" ? ScriptStep::Kind::Command
                 : key == "down"  ? ScriptStep::Kind::Down
                                  : ScriptStep::Kind::Up;
        s.text = text("a command id");
    } else if (key == "tap") {
        s.kind = ScriptStep::Kind::Tap;
        s.text = text("the name of a UI object");
    } else if (key == "back") {
        s.kind = ScriptStep::Kind::Back;
        if (!v.is_boolean() || !v.get<bool>()) throw fail("\"back\" must be true");
    } else if (key == "dump") {
        s.kind = ScriptStep::Kind::Dump;
        s.text = text("a component class name, or Time");
        if (!knownDump(s.text))
            throw fail(fmt::format("\"dump\": nothing named {} can be dumped", quote(s.text)));
    } else if (key == "pilot" || key == "keyboardPilot") {
        s.kind = key == "pilot" ? ScriptStep::Kind::Pilot : ScriptStep::Kind::KeyboardPilot;
        s.number = number(0.0, 1e6, "a number of game seconds, 0 or more");
    } else if (key == "keyDown" || key == "keyUp") {
        s.kind = key == "keyDown" ? ScriptStep::Kind::KeyDown : ScriptStep::Kind::KeyUp;
        s.text = text("a key name: Left, Right, Up, Down or Shift");
        if (!tiltKeyNamed(s.text, s.key))
            throw fail(fmt::format("\"{}\": no tilt key is named {} (the keys are Left, Right, Up, Down and Shift)",
                                   key, quote(s.text)));
    } else if (key == "screenshot") {
        s.kind = ScriptStep::Kind::Screenshot;
        s.text = text("a file name");
    } else {
        throw fail(fmt::format("unknown step {} (steps are {})", quote(key), kStepNames));
    }
    return s;
}

}  // namespace

Script parseScript(const std::string& text, const std::string& file,
                   const std::function<bool(const std::string&)>& knownDump) {
    json j;
    try {
        j = parseJson(text, file, JsonCaps::script());
    } catch (const ContentError& e) {
        throw ScriptError(e.what());
    }
    if (!j.is_array()) throw ScriptError(fmt::format("{}: a script is a JSON array of steps", file));
    Script s;
    s.file = file;
    for (std::size_t i = 0; i < j.size(); ++i) s.steps.push_back(parseStep(j[i], file, i, knownDump));
    return s;
}

Script loadScript(const std::filesystem::path& file, const std::function<bool(const std::string&)>& knownDump) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(fmt::format("{}: cannot read the script", file.string()));
    std::stringstream ss;
    ss << in.rdbuf();
    return parseScript(ss.str(), file.string(), knownDump);
}

ScriptPlayer::ScriptPlayer(Script script, ScriptedInput& input, ScriptTargets& targets, std::ostream& out)
    : script_(std::move(script)), input_(input), targets_(targets), out_(out) {}

void ScriptPlayer::fail(const std::string& why) const {
    // The number comes from next_, so next_ must still point at the failing step when this is
    // called.
    throw ScriptError(fmt::format("{}: step {}: {}", script_.file, next_ + 1, why));
}

bool ScriptPlayer::pilotFlies() {
    try {
        pilotOutcome_ = pilot_ ? pilot_->fly() : keyboardPilot_->fly();
    } catch (const ScriptError& e) {
        fail(e.what());
    }
    if (pilotOutcome_ == TestPilot::Outcome::Flying) return true;
    pilot_.reset();
    keyboardPilot_.reset();
    waiting_ = false;
    return false;
}

bool ScriptPlayer::advance() {
    // The pilot flies this frame unless the mission has ended or its time is up.
    if ((pilot_ || keyboardPilot_) && !pilotFlies()) ++next_;
    if (waiting_) {
        bool done = framesLeft_ > 0 ? --framesLeft_ == 0
                                    : (untilReal_ ? Time::unscaledTime : Time::time) >= untilTime_ - Time::margin(untilTime_);
        if (!done) return true;
        waiting_ = false;
        pilot_.reset();
        keyboardPilot_.reset();
        ++next_;
    }
    while (next_ < script_.steps.size()) {
        const ScriptStep& s = script_.steps[next_];
        std::string err;
        switch (s.kind) {
            case ScriptStep::Kind::Wait:
                if (s.number <= 0.0) break;
                waiting_ = true;
                framesLeft_ = 0;
                // A stopped clock would never get there: wait real seconds instead.
                untilReal_ = Time::timeScale <= 0.0f;
                untilTime_ = (untilReal_ ? Time::unscaledTime : Time::time) + s.number;
                return true;
            case ScriptStep::Kind::Frames:
                if (s.number < 1.0) break;
                waiting_ = true;
                framesLeft_ = static_cast<long>(s.number);
                return true;
            case ScriptStep::Kind::Tilt:
                input_.setTilt(s.vec);
                break;
            case ScriptStep::Kind::Throttle:
                err = targets_.throttle(static_cast<float>(s.number));
                break;
            case ScriptStep::Kind::Command:
                err = targets_.button(ButtonAction::Tap, s.text);
                break;
            case ScriptStep::Kind::Down:
                err = targets_.button(ButtonAction::Down, s.text);
                break;
            case ScriptStep::Kind::Up:
                err = targets_.button(ButtonAction::Up, s.text);
                break;
            case ScriptStep::Kind::Tap:
                err = targets_.tap(s.text);
                break;
            case ScriptStep::Kind::Back:
                input_.pressBack();
                break;
            case ScriptStep::Kind::Dump:
                dump(s.text);
                break;
            case ScriptStep::Kind::Screenshot:
                err = targets_.screenshot(s.text);
                break;
            case ScriptStep::Kind::KeyDown:
            case ScriptStep::Kind::KeyUp:
                input_.holdKey(s.key, s.kind == ScriptStep::Kind::KeyDown);
                break;
            case ScriptStep::Kind::Pilot:
            case ScriptStep::Kind::KeyboardPilot:
                if (s.number <= 0.0) break;
                if (s.kind == ScriptStep::Kind::Pilot) pilot_ = std::make_unique<TestPilot>(input_, targets_);
                else keyboardPilot_ = std::make_unique<KeyboardPilot>(input_, targets_);
                pilotOutcome_ = TestPilot::Outcome::Flying;
                waiting_ = true;
                framesLeft_ = 0;
                untilReal_ = false;
                untilTime_ = Time::time + s.number;
                if (!pilotFlies()) break;
                return true;
        }
        if (!err.empty()) fail(err);
        ++next_;
    }
    return false;
}

bool canDump(const std::string& what, const ScriptTargets& targets) {
    // These are the same three sources, in the same order, that dumpLine looks through, so the two
    // must change together.
    return what == "Time" || targets.providesDump(what) || ComponentRegistry::get().has(what);
}

json dumpLine(const std::string& what, ScriptTargets& targets) {
    json line;
    line["frame"] = Time::frameCount;
    line["time"] = Time::time;
    line["what"] = what;
    // Starts as an array so that a component class with no live objects prints [] rather than
    // null.
    json items = json::array();
    if (what == "Time") {
        json f;
        f["deltaTime"] = floatJson(Time::deltaTime);
        f["unscaledDeltaTime"] = floatJson(Time::unscaledDeltaTime);
        f["fixedDeltaTime"] = floatJson(Time::fixedDeltaTime);
        f["timeScale"] = floatJson(Time::timeScale);
        f["time"] = Time::time;
        f["unscaledTime"] = Time::unscaledTime;
        f["frameCount"] = Time::frameCount;
        items.push_back({{"path", "Time"}, {"fields", f}});
    } else if (targets.providesDump(what)) {
        items = targets.dump(what);
    } else {
        for (Component* c : ComponentRegistry::get().liveOfKind(what)) items.push_back(dumpItem(*c));
    }
    line["items"] = items;
    return line;
}

void ScriptPlayer::dump(const std::string& what) {
    out_ << dumpLine(what, targets_).dump() << '\n';
    // Flushed after each line so that a program reading the output sees a dump as soon as its step
    // has run.
    out_.flush();
}

}  // namespace aero::app
