/*
 * Keeps sound levels on whole tenths, and writes a sample number in a given notation by switching
 * the shared setting for the length of one call.
 */
#include "screens/settings/SettingsRules.h"

#include "zkextension/UtilMgr.h"

#include <algorithm>
#include <cmath>

namespace screens::settings {

// A level that is not finite counts as 0. 0.34 with one step up gives round(3.4) + 1 = 4 tenths,
// so 0.4.
float stepVolume(float volume, int steps) {
  const float tenths = std::round((std::isfinite(volume) ? volume : 0.0f) / kVolumeStep) + static_cast<float>(steps);
  return std::clamp(tenths, 0.0f, 10.0f) * kVolumeStep;
}

std::string volumeText(float volume) {
  return std::to_string(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100))) + "%";
}

std::string notationSample(zkextension::NumberNotation notation) {
  const zkextension::NumberNotation current = zkextension::UtilMgr::getNumberNotation();
  // The converter takes no notation argument, so the shared one is switched and then put back.
  zkextension::UtilMgr::setNumberNotation(notation);
  const std::string text = zkextension::UtilMgr::convertDoubleToShortForm(12345, 4, false, 2, "", true);
  zkextension::UtilMgr::setNumberNotation(current);
  return text;
}

std::string notationName(zkextension::NumberNotation notation) {
  switch (notation) {
    case zkextension::NumberNotation::Scientific:
      return "Scientific";
    case zkextension::NumberNotation::Engineering:
      return "Engineering";
    case zkextension::NumberNotation::Short:
      break;
  }
  return "Short";
}

}  // namespace screens::settings
