// SoundBook: the game's sound effects and music tracks, each synthesised from a short score of
// tones (sine, square, triangle), noise bursts and envelopes. Effects are a fraction of a second;
// the two music tracks are loops of a few seconds. Everything is kept quiet (peaks at most 0.35).
//
// Stateless; rendering is deterministic.
#pragma once

#include <string>
#include <vector>

namespace art {

struct Sound {
  std::string name;  // the file is "<name>.ogg"
  bool music = false;
};

class SoundBook {
public:
  static constexpr int kRate = 22050;
  static constexpr float kPeak = 0.35f;
  static const std::vector<Sound>& all();
  // The samples of a sound, mono at kRate; empty for an unknown name.
  static std::vector<float> render(const std::string& name);
};

}  // namespace art
