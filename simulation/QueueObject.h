// One entry of the build queue: villagers being trained for a job (type 3) or units of an item
// being built (type 4), with its clock and whether an advert may finish it early.
//
// A plain value: PlayerMgr owns the queue (a map from key() to entry) and hands out copies;
// changing a copy changes nothing in the game.
#pragma once

#include <string>

namespace simulation {

class QueueObject {
public:
  QueueObject() = default;
  QueueObject(int type, int id, double count, float totalTime, float timeLeft, bool adOffer);

  // The queue key of an entry: "%d_%d" of type and id.
  static std::string makeKey(int type, int id);
  std::string key() const { return makeKey(type_, id_); }

  int getType() const { return type_; }
  int getId() const { return id_; }
  double getCount() const { return count_; }
  float getTotalTime() const { return totalTime_; }
  float getTimeLeft() const { return timeLeft_; }
  bool hasAdOffer() const { return adOffer_; }

  void setTimeLeft(float seconds) { timeLeft_ = seconds; }
  float& timeLeftRef() { return timeLeft_; }

  bool operator==(const QueueObject&) const = default;

private:
  int type_ = 0;
  int id_ = 0;
  double count_ = 0.0;
  float totalTime_ = 0.0f;
  float timeLeft_ = 0.0f;
  bool adOffer_ = false;
};

}  // namespace simulation
