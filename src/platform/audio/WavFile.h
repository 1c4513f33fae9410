#pragma once
// Clips as WAV files: 16-bit mono PCM, to listen to a synthesised sound outside the game or to look
// at its waveform in an editor.

#include <filesystem>

#include "platform/audio/AudioClip.h"

namespace aero {

// Writes the clip; samples beyond [-1, 1] are limited to full scale. Throws std::runtime_error
// naming the file when it cannot be written.
void writeWav(const std::filesystem::path& file, const AudioClip& clip);

// Reads a file written by writeWav (16-bit mono PCM) back as a clip named by the file's stem.
// Throws std::runtime_error naming the file and what is wrong when it is not such a file.
AudioClip readWav(const std::filesystem::path& file);

}  // namespace aero
