// TroopNode: one soldier figure of a battle army on the village land: a body, a head wearing a
// hair and, when armed, the weapon's picture, with two looks — the relaxed village look (the
// head bobs) and the battle look (the body leans towards the enemy, the head bobs and rocks, the
// weapon swings) — a fallen look, and the hit effects it plays when its group is struck.
// Side 0 is the player's army, side 1 the enemy's (mirrored, with the enemy's pictures).
//
// Holds its place in the view's world (angle, depth with its jitter, the depth it last marched
// to) for UIVillageLayer, which positions it like a map object. Owns its sprites as children.
// The weapon record is read at creation only. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "screens/village/VillageHairSource.h"
#include "screens/village/VillageProjection.h"

#include <cstdint>
#include <string>

namespace catalogue {
class ItemSetting;
}

namespace screens {

class TroopNode : public engine::Node {
public:
  static constexpr int kLookTag = 0x7101;

  // What a troop wears: its side and soldier type, the weapon record (null: unarmed), the hair
  // id and the head frame that hair shows, and the device's dimension factor.
  struct Outfit {
    int side = 0;
    int type = 0;
    const catalogue::ItemSetting* weapon = nullptr;
    long hairId = 0;
    engine::RefPtr<engine::Sprite> head;  // the hair's head; none: the level head
    float dimension = 1.0f;
  };

  static engine::RefPtr<TroopNode> create(const Outfit& outfit);
  bool initWithOutfit(const Outfit& outfit);

  int getSide() const { return side_; }
  int getType() const { return type_; }
  int getWeaponId() const { return weaponId_; }
  long getHairId() const { return hairId_; }
  engine::Sprite* getBody() const { return body_.get(); }
  engine::Sprite* getHead() const { return head_.get(); }
  engine::Sprite* getWeapon() const { return weapon_.get(); }

  // Place in the view's world.
  float xJitter = 0;
  float depthJitter = 0;
  float angle = 0;
  float depth = 0;
  float rememberedDepth = 0;
  float troopScale = 1;

  bool isDead() const { return dead_; }
  bool isDamageEffectBusy() const { return effectBusy_; }
  bool isBattleLook() const { return battleLook_; }

  void villageTroop();
  void battleTroop();
  // The attack itself shows nothing.
  void attack() {}
  // Fallen: every animation stops, the body shows "land/death.png", weapon and head hide.
  void dead();
  // A hit by `attackerWeapon` (null: by unarmed troops); one effect at a time.
  void damgeEffect(const catalogue::ItemSetting* attackerWeapon);
  void updateRealZOrder();

  // The view's opacity on body, head and weapon.
  void setViewOpacity(std::uint8_t opacity);

  // The picture of a weapon for a side: the enemy's (side 1) come from "mapitem01/".
  static std::string weaponPicture(const std::string& icon, int side);

private:
  void stopLooks();
  void finishEffect() { effectBusy_ = false; }

  int side_ = 0;
  int type_ = 0;
  int weaponId_ = -1;
  long hairId_ = 0;
  float s_ = 1;
  engine::Vec2 weaponOffset_;
  engine::Vec2 headBase_;
  engine::RefPtr<engine::Sprite> body_;
  engine::RefPtr<engine::Sprite> head_;
  engine::RefPtr<engine::Sprite> weapon_;
  bool dead_ = false;
  bool effectBusy_ = false;
  bool battleLook_ = false;
};

}  // namespace screens
