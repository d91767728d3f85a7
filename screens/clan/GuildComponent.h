// GuildComponent: one card of the clan list, a clan the player may join: the card frame
// "dlg_clan.png", the clan's flag and name, and four icon/value pairs (members "%02d/20",
// victories, rob total, kills). A clan whose name is not cached yet reads "Loading..." and is
// filled in by setName once the name arrives. Owns its child nodes.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <cstdint>
#include <string>

namespace clan::ui {

class GuildComponent : public engine::Node {
public:
  struct Values {
    std::uint32_t clanId = 0;
    std::string name;
    bool nameMissing = false;
    std::string flagIcon;
    int memberCount = 0;
    double victories = 0, rob = 0, kills = 0;
  };

  static engine::RefPtr<GuildComponent> create(const Values& values, float width, float height);
  bool init(const Values& values, float width, float height);

  std::uint32_t getClanId() const { return clanId_; }
  bool isNameMissing() const { return nameMissing_; }
  // The name and flag once the clan's name is cached; clears the name-missing flag.
  void setName(const std::string& name, const std::string& flagIcon);

  engine::Label* getNameLabel() const { return name_.get(); }
  engine::Label* getMemberLabel() const { return values_[0].get(); }
  engine::Label* getValueLabel(int i) const { return values_[static_cast<std::size_t>(i)].get(); }
  const std::string& getFlagIcon() const { return flagIcon_; }

private:
  std::uint32_t clanId_ = 0;
  bool nameMissing_ = false;
  std::string flagIcon_;
  engine::Size size_;
  engine::RefPtr<engine::Node> frame_;
  engine::RefPtr<engine::Sprite> flag_;
  engine::RefPtr<engine::Label> name_;
  engine::RefPtr<engine::Label> values_[4];
};

}  // namespace clan::ui
