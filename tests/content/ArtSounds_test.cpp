// The built sounds: every effect and music track the game plays decodes as Ogg Vorbis (mono),
// effects are short, tracks are loops of seconds, and all are audible yet quiet. The encoder is
// checked on a tone of its own.
#include "content/art/OggFile.h"
#include "content/support/ContentPaths.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// The other fields count only when ok is true. A file that fails to open leaves them at zero, and
// one that fails partway keeps the samples read so far with ok still false, so callers test ok
// first.
struct Decoded {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  std::vector<float> samples;
};

// Reads blocks of up to 4096 samples until ov_read_float returns 0 for the end of the stream. A
// negative result is a decoding error and returns early. Once the file is open, both ways out call
// ov_clear.
Decoded decode(const std::string& path) {
  Decoded out;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return out;
  const vorbis_info* info = ov_info(&file, -1);
  out.channels = info->channels;
  out.rate = info->rate;
  int section = 0;
  while (true) {
    float** pcm = nullptr;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&file);
      return out;
    }
    if (n == 0) break;
    // Only the first channel is kept, so samples.size() divided by the rate is the length in
    // seconds whatever the channel count.
    out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&file);
  out.ok = true;
  return out;
}

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

struct SoundCase {
  const char* name;
  double maxSeconds;
};

constexpr SoundCase kSounds[] = {
    {"clicker01", 0.5}, {"clicker02", 0.5}, {"clicker03", 0.5}, {"clicker04", 0.5}, {"confirm", 1.0}, {"disable", 1.0},
    {"godpower", 2.0},  {"scroll", 0.5},    {"tap", 0.5},       {"coin01", 1.0},    {"bgm01", 30.0},  {"battle", 30.0},
};

TEST(ArtSounds, EverySoundDecodesShortAndQuiet) {
  for (const SoundCase& c : kSounds) {
    const std::string path = std::string(TILVANE_ASSETS_DIR) + "/snd/" + c.name + ".ogg";
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok) << path;
    EXPECT_EQ(d.channels, 1) << path;
    // This must stop the test on failure, because the next line divides by the rate.
    ASSERT_GT(d.rate, 0) << path;
    const double seconds = static_cast<double>(d.samples.size()) / d.rate;
    EXPECT_GT(seconds, 0.02) << path;
    EXPECT_LE(seconds, c.maxSeconds) << path;
    const float p = peak(d.samples);
    EXPECT_GT(p, 0.05f) << path << " is silent";
    EXPECT_LT(p, 0.6f) << path << " is loud";
  }
}

TEST(ArtOggFile, EncodesSamplesThatDecodeBackToTheirLengthAndPitch) {
  const std::string dir = content_test::freshTempDir("ogg");
  const int rate = 22050;
  std::vector<float> tone(rate / 2);
  // 22050 / 441 gives 50 samples per wave, so the 11025 samples hold 220.5 waves.
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 441.0 * i / rate));
  ASSERT_TRUE(art::OggFile::write(dir + "/tone.ogg", tone, rate));
  const Decoded d = decode(dir + "/tone.ogg");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.rate, rate);
  EXPECT_EQ(d.samples.size(), tone.size());
  // 441 Hz over half a second: about 441 upward zero crossings... half of that in 0.5 s.
  int crossings = 0;
  // A crossing needs a negative sample before it, so the start of the tone at zero is not counted.
  for (std::size_t i = 1; i < d.samples.size(); ++i) crossings += d.samples[i - 1] < 0 && d.samples[i] >= 0;
  EXPECT_NEAR(crossings, 220, 6);
  // Vorbis is lossy, so the peak and the crossings get a tolerance while the length must match
  // exactly.
  EXPECT_NEAR(peak(d.samples), 0.3f, 0.05f);
  EXPECT_FALSE(art::OggFile::write(dir + "/missing/folder/tone.ogg", tone, rate));
  std::filesystem::remove_all(dir);
}

}  // namespace
