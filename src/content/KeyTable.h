#pragma once
// The keyboard shortcuts of a window run, from content/keys.json: which key sends which HUD
// command. README.md's Controls table lists the same keys.
//
//   { "shortcuts": { "Space": "fire weapon 1", "B": "booster", ... } }
//
// A key is named as the keyboard prints it; the digits 1 to 9 send "1" to "9", which no HUD button
// answers yet.

#include <filesystem>

#include "platform/engine/Serialize.h"
#include "platform/input/KeyShortcut.h"

namespace aero::content {

// The key table; a missing file, an unknown key name, a key the window run uses itself or an
// empty command throws ContentError naming the file and the key.
KeyShortcuts loadKeyShortcuts(const std::filesystem::path& file = contentDir() / "keys.json");

}  // namespace aero::content
