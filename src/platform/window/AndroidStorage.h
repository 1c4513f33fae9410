#pragma once
// What the phone build's start needs of Android (through SDL; Android builds only): the app's own
// storage folder, the files packed into the package as assets, and a message box for a start that
// cannot go on. Each throws std::runtime_error naming what failed.

#include <filesystem>
#include <string>

namespace aero::android {

// The app's private storage folder.
std::filesystem::path appStorage();
// Copies the package's asset `asset` ("content/world.json") to `to`, whole or not at all.
void unpackAsset(const std::string& asset, const std::filesystem::path& to);
// Tells the player why the game cannot start.
void showFatalMessage(const std::string& text);

}  // namespace aero::android
