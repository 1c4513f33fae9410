#pragma once
// Scripts: a JSON array of steps, each run after the previous one finished.

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "KeyboardPilot.h"
#include "TestPilot.h"
#include "platform/input/KeyTilt.h"
#include "core/ScriptTargets.h"

namespace aero {
class ScriptedInput;
}

namespace aero::app {

struct ScriptStep {
    enum class Kind { Wait, Frames, Tilt, Throttle, Command, Down, Up, Tap, Back, Dump, Screenshot, Pilot, KeyDown, KeyUp,
                      KeyboardPilot };
    Kind kind;
    double number = 0.0;  // wait or pilot seconds, frame count, throttle value
    glm::vec3 vec{0.0f};  // tilt
    std::string text;     // command id, object name, dump name, file, key name
    TiltKey key = TiltKey::Left;  // a tilt key held or let go
};

struct Script {
    std::string file;  // for messages
    std::vector<ScriptStep> steps;
};

// A script fault: "FILE: step N: what is wrong".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The step kinds a script may use, in the order messages list them.
const std::vector<std::string>& scriptStepNames();

// Reads and checks every step up front. `knownDump` tells whether a dump name exists.
Script loadScript(const std::filesystem::path& file, const std::function<bool(const std::string&)>& knownDump);
Script parseScript(const std::string& text, const std::string& file,
                   const std::function<bool(const std::string&)>& knownDump);

// Plays a script one frame at a time: call advance() before each frame.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, ScriptedInput& input, ScriptTargets& targets, std::ostream& out);
    // Runs every step that needs no frame; returns false once the script has ended.
    // Throws ScriptError when a step cannot act.
    bool advance();

    // How the last "pilot" or "keyboardPilot" step ended: it is still flying until the mission ends
    // or its time is up.
    TestPilot::Outcome pilotOutcome() const { return pilotOutcome_; }

private:
    void dump(const std::string& what);
    [[noreturn]] void fail(const std::string& why) const;
    // Flies the pilot one frame; false (and no pilot) once its mission has ended.
    bool pilotFlies();

    Script script_;
    ScriptedInput& input_;
    ScriptTargets& targets_;
    std::ostream& out_;
    std::size_t next_ = 0;
    // The step that is waiting: until this game time, or for this many more frames.
    bool waiting_ = false;
    double untilTime_ = 0.0;
    bool untilReal_ = false;
    long framesLeft_ = 0;
    // The test pilot of a running "pilot" step, or the keyboard pilot of a "keyboardPilot" step.
    std::unique_ptr<TestPilot> pilot_;
    std::unique_ptr<KeyboardPilot> keyboardPilot_;
    TestPilot::Outcome pilotOutcome_ = TestPilot::Outcome::Flying;
};

// Whether a dump step may name `what`: Time, a name the game provides, or a component class.
bool canDump(const std::string& what, const ScriptTargets& targets);

// The JSON line of a dump: {"frame", "time", "what", "items"}.
nlohmann::json dumpLine(const std::string& what, ScriptTargets& targets);

}  // namespace aero::app
