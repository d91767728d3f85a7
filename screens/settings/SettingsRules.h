// The settings screen's rules as pure functions: the sound level steps and their texts, the
// notation choices with a sample of each, and how the save's folder is written.
#pragma once

#include "zkextension/NumberNotation.h"

#include <string>

namespace screens::settings {

inline constexpr float kVolumeStep = 0.1f;

// A level one step up or down, kept in 0..1 and on the tenths (so repeated steps do not drift).
float stepVolume(float volume, int steps);
// "70%"
std::string volumeText(float volume);

// The button text of a notation: a sample amount written in it ("1.23k", "1.23e4", "12.35e3").
std::string notationSample(zkextension::NumberNotation notation);
// "Short", "Scientific", "Engineering"
std::string notationName(zkextension::NumberNotation notation);

}  // namespace screens::settings
