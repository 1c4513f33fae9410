#pragma once
// Keyboard shortcuts in a window run: a key, named as the keyboard prints it ("Space", "B", "1"),
// and the command id it sends when it goes down and again when it comes up. Which keys send which
// commands is the game's to say (its key table); the device input only delivers them.

#include <string>
#include <vector>

namespace aero {

struct KeyShortcut {
    std::string key;
    std::string command;
};
using KeyShortcuts = std::vector<KeyShortcut>;

// Empty when `key` can carry a shortcut; otherwise why not: no key has that name, or the window
// run uses the key itself (tilt, back, fullscreen, screenshot).
std::string shortcutKeyProblem(const std::string& key);

}  // namespace aero
