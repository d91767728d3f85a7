// Writes a short mono sine tone as an Ogg Vorbis file (libvorbisenc), so the audio tests can
// decode a real OGG file without depending on the built asset tree.
#pragma once

#include <string>

namespace tilvane_test {

// Returns false when the file cannot be written or the encoder fails.
bool writeOggTone(const std::string& path, float seconds, float frequency = 440.0f);

}  // namespace tilvane_test
