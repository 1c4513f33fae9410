#pragma once
// The line the main menu and the completion screen show while the player's progress is not
// reaching the device: what the preference store reports, in the player's words.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class TextMesh;

// "Progress is not being saved: the disk is full", or empty while progress is being saved.
std::string savingNotice();
// Shows the notice in `text` when there is one, and hides its object when there is none.
void showSavingNotice(const Ref<TextMesh>& text);

}  // namespace aero
