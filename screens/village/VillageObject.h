// VillageObject: one thing standing on the village land — a tree, bush or stone, a building, or a
// walking villager. Holds its place in the view's pseudo-3D world (angle left–right, depth
// near–far, base scale) and the nodes that show it: a holder node that UIVillageLayer positions,
// scales and shows or hides, the body sprite inside it (anchored middle-bottom; it takes the
// opacity and the hops) and, for villagers, a head sprite on the body. A villager walks in legs
// of random length and direction and hops while it walks.
//
// Owns (retains) its holder, body and head; the layer puts the holder into its object node and
// takes it out again when the object goes. Its hop actions run on the body and are stopped when
// the object is destroyed. Main thread only. Not for troops (TroopNode).
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "screens/village/VillageProjection.h"

namespace screens {

class VillageObject : public engine::Ref {
public:
  static constexpr int kHopTag = 0x7001;

  // An object showing `body` (never null: an empty sprite stands in for a missing picture).
  // `dimension` is the device's dimension factor, which scales hop heights.
  static engine::RefPtr<VillageObject> create(engine::Sprite* body, float angle, float depth, float baseScale,
                                              float dimension);
  ~VillageObject() override;

  float getAngle() const { return angle_; }
  void setAngle(float angle) { angle_ = angle; }
  float getDepth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  float getBaseScale() const { return baseScale_; }

  engine::Node* getHolder() const { return holder_.get(); }
  engine::Sprite* getBody() const { return body_.get(); }
  engine::Sprite* getHead() const { return head_.get(); }
  // Puts `head` on the body so that it sits on the body's top, centred.
  void setHead(engine::Sprite* head);

  bool isWalker() const { return walker_; }
  void setWalker(bool walker) { walker_ = walker; }
  float getLegTimeLeft() const { return legTimeLeft_; }
  float getAngularSpeed() const { return angularSpeed_; }
  bool isHopping() const { return hopping_; }

  // Starts a new leg with random speed (0.01–0.06 rad/s), length (3–8 s) and choice.
  void move();
  // Starts a leg of the given rule outcome and length.
  void startLeg(const WalkLeg& leg, float legTime);
  // Walkers: counts the leg down, turns the angle, and starts the next leg when it runs out.
  void updateMove(float dt);
  // One step of the hop loop: a pause of 0.1–0.3 s, a hop of (2–4) × dimension lasting
  // 0.4–0.8 s, then the next step, for as long as the object is hopping.
  void jump();

  // Places the holder from the view: hidden, or at (x, y) with the scale and the body's opacity.
  void place(bool visible, float x, float y, float scale, std::uint8_t opacity);

private:
  VillageObject() = default;
  bool init(engine::Sprite* body, float angle, float depth, float baseScale, float dimension);

  float angle_ = 0;
  float depth_ = 0;
  float baseScale_ = 1;
  float dimension_ = 1;
  engine::RefPtr<engine::Node> holder_;
  engine::RefPtr<engine::Sprite> body_;
  engine::RefPtr<engine::Sprite> head_;
  bool walker_ = false;
  float legTimeLeft_ = 0;
  float angularSpeed_ = 0;
  bool hopping_ = false;
  int zOrder_ = 0;
};

// Sets `head`'s anchor so that, as a child of `body` at (0, 0), it stands centred on the body's
// top, overlapping it by `overlap` points. Pictures without a size fall back to the same place.
void placeHeadOnBody(engine::Sprite* head, const engine::Sprite* body, float overlap);

}  // namespace screens
