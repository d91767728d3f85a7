// RefreshButton: the button with which a screen lets the player refresh something (a list, an
// offer, war targets) for free once a countdown has run out, for gold before that, or by
// watching a rewarded video. Shows the button picture ("btn_enable.png" free, "btn_gold.png"
// otherwise), the refresh icon, the price with the gold icon or the video icon, and the
// countdown.
//
// The price rule and the countdown are plain functions (below) so a table test covers them.
// Paying goes through the Wallet the owning screen hands over (the player's gold, the alert and
// the sound effects); without one a gold refresh is refused silently. Owns its child nodes; holds
// nothing else. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <functional>
#include <string>

namespace services {

class RefreshButton : public engine::Node {
public:
  using Callback = std::function<void()>;
  enum State { kFree = 0, kVideo = 1, kGold = 2 };

  static constexpr float kStep = 0.5f;  // the countdown moves in half seconds
  static constexpr float kTouchMargin = 5.0f;
  static constexpr const char* kNeedGold = "you need more [13]!";

  // What a gold refresh needs of the player.
  struct Wallet {
    std::function<double()> gold;     // gold held
    std::function<void(double)> pay;  // takes that much gold
    std::function<void(const std::string&)> alert;
    std::function<void(int)> effect;  // sound effect 4 paid, 5 refused
    // Plays a rewarded video; both callbacks are the same action (whichever is reported first).
    std::function<void(Callback, Callback)> showVideo;
    // Why the refresh cannot run at all now (the game is offline and it asks the server), or
    // empty when it can. A refused refresh takes nothing, shows the reason and does not run.
    std::function<std::string()> refusal;
    // The refresh asks the server: a gold refresh is paid when the owner reports the answer
    // (answered()), not at the tap, so a request the server never answers costs nothing.
    bool payOnAnswer = false;

    // The game's showVideo: the advert manager's rewarded video.
    static void advertVideo(Callback click, Callback close);
  };

  // The price with `timeLeft` seconds to go: the fixed price, or the time left ÷ seconds per
  // gold truncated (0 with no time left).
  static int priceAtCreation(float timeLeft, float perGold, bool fixedPrice);
  // The price while counting down without a fixed price: round((t − 1) / perGold + 1), 0 with
  // no time left.
  static int priceWhileCounting(float timeLeft, float perGold);

  static engine::RefPtr<RefreshButton> create(float period, float timeLeft, float perGoldOrPrice, Callback action,
                                              Callback second, bool fixedPrice);
  bool init(float period, float timeLeft, float perGoldOrPrice, Callback action, Callback second, bool fixedPrice);

  void setWallet(Wallet wallet) { wallet_ = std::move(wallet); }

  // The tap: a video, a paid or a free refresh by the state.
  void run();
  // The server answered the refresh: a gold refresh still owed (payOnAnswer) is paid now, once.
  void answered();
  // Gold a refresh asked for and not yet answered will cost (payOnAnswer), 0 when none.
  int getOwed() const { return owed_; }
  // Advances the countdown; true when it has just run out.
  bool updateRefreshTime(float dt);
  void setRefreshTimeLeft(float t);
  // After every refresh the owner makes: the countdown starts again at the full period.
  void refreshCountDown();
  void updateCountDown();
  void showCoin();
  void showVideo();
  void showDone();
  // Visible, and the point (in the parent's space) within 5 points of the button picture.
  bool isInside(const engine::Vec2& point) const;

  float getPeriod() const { return period_; }
  float getTimeLeft() const { return timeLeft_; }
  int getPrice() const { return price_; }
  int getState() const { return state_; }
  // The picture the button shows: "btn_enable.png" or "btn_gold.png".
  const std::string& getImage() const { return image_; }
  engine::Sprite* getButton() const { return button_.get(); }
  engine::Label* getPriceLabel() const { return priceLabel_.get(); }
  engine::Label* getCountDownLabel() const { return countDown_.get(); }
  engine::Sprite* getGoldIcon() const { return goldIcon_.get(); }
  engine::Sprite* getVideoIcon() const { return videoIcon_.get(); }
  engine::Sprite* getRefreshIcon() const { return refreshIcon_.get(); }

private:
  void showFree();
  void setImage(const char* name);
  void showTimeLeft();
  void setPrice(int price);

  float period_ = 0;
  float timeLeft_ = 0;
  float accumulator_ = 0;
  float perGold_ = 0;
  bool fixedPrice_ = false;
  int owed_ = 0;
  int price_ = 0;
  int state_ = kFree;
  Callback action_;
  Callback second_;
  Wallet wallet_;
  std::string image_;

  engine::RefPtr<engine::Sprite> button_;
  engine::RefPtr<engine::Sprite> refreshIcon_;
  engine::RefPtr<engine::Label> priceLabel_;
  engine::RefPtr<engine::Sprite> goldIcon_;
  engine::RefPtr<engine::Sprite> videoIcon_;
  engine::RefPtr<engine::Label> countDown_;
};

}  // namespace services
