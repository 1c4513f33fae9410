#pragma once
// Readers of the names that content files give to lists the game keeps in code: physics layers
// and sound clips. They sit on the platform's content reader, and name the file, the entry and
// the field when a name is unknown.

#include <string>
#include <string_view>

#include "platform/engine/ContentReader.h"

namespace aero::content {

// A layer mask from a list of layer names.
int layerMask(const ContentReader& r, std::string_view key);
// The name of a clip in the sound library.
std::string clipName(const ContentReader& r, std::string_view key);

}  // namespace aero::content
