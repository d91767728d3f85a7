// How the game writes large numbers: its own short form (1.23k, 4.5M), scientific (1.23e3) or
// engineering (1.23e3, 45.6e6: exponents in steps of three). One process-wide choice, set by the
// player in the settings and applied by UtilMgr::convertDoubleToShortForm to every number the
// screens show.
#pragma once

namespace zkextension {

enum class NumberNotation { Short = 0, Scientific = 1, Engineering = 2 };

inline constexpr int kNumberNotationCount = 3;

// The notation stored as n; anything out of range is the short form.
constexpr NumberNotation numberNotationFromInt(int n) {
  return n == 1 ? NumberNotation::Scientific : n == 2 ? NumberNotation::Engineering : NumberNotation::Short;
}

}  // namespace zkextension
