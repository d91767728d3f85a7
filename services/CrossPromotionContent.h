// The cross-promotion panel's content: seven pictures "ad/ad01.jpg" … "ad/ad07.jpg" and eight
// links "<link server>:9811/ad/01" … "/ad/08"; picture k (0..6) goes with link k + 1, so the
// eighth link is never shown. Plain values of the link server address (a build setting); holds
// nothing else and draws nothing.
#pragma once

#include <string>
#include <vector>

namespace services {

class CrossPromotionContent {
public:
  static constexpr int kPictureCount = 7;
  static constexpr int kLinkCount = 8;
  static constexpr int kLinkPort = 9811;

  explicit CrossPromotionContent(std::string linkServer) : linkServer_(std::move(linkServer)) {}

  // Picture k, or an empty text outside 0..6.
  static std::string picture(int k);
  // The link shown with picture k, or an empty text outside 0..6 (or without a link server).
  std::string linkForPicture(int k) const;
  // All eight links in order (empty without a link server).
  std::vector<std::string> links() const;

  const std::string& linkServer() const { return linkServer_; }

private:
  std::string link(int number) const;  // number 1..8

  std::string linkServer_;
};

}  // namespace services
