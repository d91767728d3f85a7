/*
 * Builds picture names and link addresses from an index, answering bad indexes or a missing server
 * with empty results.
 */
#include "services/CrossPromotionContent.h"

#include <cstdio>

namespace services {

std::string CrossPromotionContent::picture(int k) {
  if (k < 0 || k >= kPictureCount) return {};
  char name[16];
  // Names count from 1, so k = 0 gives "ad/ad01.jpg", whose 11 characters and terminator fit the
  // 16-byte buffer.
  std::snprintf(name, sizeof name, "ad/ad%02d.jpg", k + 1);
  return name;
}

std::string CrossPromotionContent::link(int number) const {
  if (linkServer_.empty()) return {};
  char path[24];
  std::snprintf(path, sizeof path, ":%d/ad/%02d", kLinkPort, number);
  return linkServer_ + path;
}

std::string CrossPromotionContent::linkForPicture(int k) const {
  if (k < 0 || k >= kPictureCount) return {};
  return link(k + 1);
}

std::vector<std::string> CrossPromotionContent::links() const {
  std::vector<std::string> all;
  if (linkServer_.empty()) return all;
  for (int number = 1; number <= kLinkCount; ++number) all.push_back(link(number));
  return all;
}

}  // namespace services
