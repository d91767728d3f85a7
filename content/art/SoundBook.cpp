#include "content/art/SoundBook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Noise };

// One note of a score: start and length in seconds, pitch at the start and the end (a glide),
// wave, loudness, and the attack and release of its envelope.
struct Note {
  double start, length;
  double from, to;
  Wave wave;
  double gain;
  double attack = 0.005, release = 0.05;
};

// A fixed linear congruential noise source, so the noise is the same on every build.
class Noise {
public:
  double next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 8) & 0xffff) / 32767.5 - 1.0;
  }

private:
  std::uint32_t state_ = 0x2545f491u;
};

double wave(Wave w, double phase, Noise& noise) {
  const double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * f);
    case Wave::Square:
      return f < 0.5 ? 0.6 : -0.6;
    case Wave::Triangle:
      return 4 * std::abs(f - 0.5) - 1;
    case Wave::Noise:
      return noise.next();
  }
  return 0;
}

std::vector<float> mix(const std::vector<Note>& score, double seconds) {
  const int rate = SoundBook::kRate;
  std::vector<double> out(static_cast<std::size_t>(seconds * rate), 0.0);
  Noise noise;
  for (const Note& n : score) {
    double phase = 0;
    const std::size_t first = static_cast<std::size_t>(n.start * rate);
    const std::size_t count = static_cast<std::size_t>(n.length * rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double pitch = n.from + (n.to - n.from) * t / n.length;
      phase += pitch / rate;
      double env = 1.0;
      if (t < n.attack) env = t / n.attack;
      if (t > n.length - n.release) env = std::max(0.0, (n.length - t) / n.release);
      out[first + i] += n.gain * env * wave(n.wave, phase, noise);
    }
  }
  // Scale to the common quiet peak.
  double peak = 1e-9;
  for (double v : out) peak = std::max(peak, std::abs(v));
  std::vector<float> samples(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) samples[i] = static_cast<float>(out[i] / peak * SoundBook::kPeak);
  return samples;
}

// A short plucked tick for taps on the village, at one of four pitches.
std::vector<float> clicker(double pitch) {
  return mix({{0, 0.09, pitch, pitch * 0.8, Wave::Triangle, 1.0, 0.002, 0.08},
              {0, 0.02, 3000, 2000, Wave::Noise, 0.25, 0.001, 0.015}},
             0.1);
}

// Notes of a pentatonic scale from A3: index 0, 1, ... climbs the scale, octave after octave.
double scale(int step) {
  static const int kSemitones[] = {0, 2, 4, 7, 9};
  const int octave = step / 5, degree = step % 5;
  return 220.0 * std::pow(2.0, octave + kSemitones[degree] / 12.0);
}

std::vector<float> village() {
  // Eight bars of a calm tune over a soft drone; the tail fades so the loop joins cleanly.
  static const int kMelody[] = {5, 7, 8, 7, 5, 4, 5, -1, 3, 4, 5, 7, 8, 7, 5, -1,
                                5, 7, 9, 8, 7, 5, 4, -1, 3, 5, 4, 3, 2, 3, 5, -1};
  std::vector<Note> score;
  const double beat = 0.3;
  for (int i = 0; i < 32; ++i) {
    if (kMelody[i] < 0) continue;
    score.push_back({i * beat, beat * 0.9, scale(kMelody[i]), scale(kMelody[i]), Wave::Triangle, 0.5, 0.01, 0.1});
  }
  for (int bar = 0; bar < 8; ++bar) {
    const double root = bar % 4 == 3 ? scale(3) / 2 : scale(0) / 2;
    score.push_back({bar * 4 * beat, 4 * beat, root, root, Wave::Sine, 0.35, 0.05, 0.2});
  }
  return mix(score, 32 * beat);
}

std::vector<float> battle() {
  // A driving drum and a low square bass in a minor figure.
  std::vector<Note> score;
  const double beat = 0.2;
  static const double kBass[] = {110, 110, 131, 110, 98, 98, 117, 98};
  for (int i = 0; i < 32; ++i) {
    score.push_back({i * beat, 0.08, 160, 60, Wave::Sine, i % 4 == 0 ? 0.9 : 0.5, 0.001, 0.06});
    if (i % 2 == 1) score.push_back({i * beat, 0.05, 4000, 3000, Wave::Noise, 0.2, 0.001, 0.04});
    score.push_back({i * beat, beat * 0.8, kBass[(i / 4) % 8], kBass[(i / 4) % 8], Wave::Square, 0.3, 0.005, 0.05});
  }
  return mix(score, 32 * beat);
}

}  // namespace

const std::vector<Sound>& SoundBook::all() {
  static const std::vector<Sound> sounds = {
      {"clicker01"}, {"clicker02"}, {"clicker03"}, {"clicker04"}, {"confirm"},     {"disable"},
      {"godpower"},  {"scroll"},    {"tap"},       {"coin01"},    {"bgm01", true}, {"battle", true},
  };
  return sounds;
}

std::vector<float> SoundBook::render(const std::string& name) {
  if (name == "clicker01") return clicker(880);
  if (name == "clicker02") return clicker(988);
  if (name == "clicker03") return clicker(1109);
  if (name == "clicker04") return clicker(1319);
  if (name == "confirm")
    return mix(
        {{0, 0.1, 660, 660, Wave::Square, 0.6, 0.003, 0.03}, {0.08, 0.2, 990, 990, Wave::Square, 0.6, 0.003, 0.15}},
        0.3);
  if (name == "disable")
    return mix(
        {{0, 0.09, 220, 200, Wave::Square, 0.7, 0.003, 0.03}, {0.1, 0.14, 180, 140, Wave::Square, 0.7, 0.003, 0.08}},
        0.25);
  if (name == "godpower") {
    std::vector<Note> score;
    for (int i = 0; i < 8; ++i)
      score.push_back({i * 0.08, 0.5, scale(5 + i), scale(5 + i), Wave::Triangle, 0.5, 0.005, 0.4});
    score.push_back({0, 1.2, 3000, 6000, Wave::Noise, 0.08, 0.3, 0.6});
    score.push_back({0.64, 0.6, scale(15), scale(15), Wave::Sine, 0.6, 0.01, 0.5});
    return mix(score, 1.3);
  }
  if (name == "scroll") return mix({{0, 0.03, 2500, 1500, Wave::Noise, 1.0, 0.001, 0.025}}, 0.04);
  if (name == "tap") return mix({{0, 0.07, 600, 900, Wave::Sine, 1.0, 0.002, 0.05}}, 0.08);
  if (name == "coin01")
    return mix(
        {{0, 0.07, 988, 988, Wave::Square, 0.6, 0.002, 0.01}, {0.07, 0.25, 1319, 1319, Wave::Square, 0.6, 0.002, 0.2}},
        0.33);
  if (name == "bgm01") return village();
  if (name == "battle") return battle();
  return {};
}

}  // namespace art
