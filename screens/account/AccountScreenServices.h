// AccountScreenServices: what the village-name screen asks of the rest of the game, as callables,
// so that tests record the calls and the application supplies the parts that live above this
// library (the proposed name, closing the screen). An empty entry is skipped (an empty
// `proposedName` proposes nothing; an empty `hasAccount` counts as an account being there).
//
// processServices() fills every entry it can from the process managers: the sound effects, the
// hair manager's drawing node, the packet manager's sequence and account, and the player's name,
// request and alerts. Holds nothing of its own.
#pragma once

#include <functional>
#include <string>

namespace net {

struct AccountScreenServices {
  std::function<std::string()> proposedName;  // "Player" and eight digits, from the start-up manager
  std::function<void(int)> playEffect;        // sound effect by id
  std::function<void()> prepareHairNode;      // the hair manager builds its drawing node
  std::function<bool()> online;               // the game's servers can be asked (none: they can)
  std::function<bool()> hasAccount;           // the account server has answered with an account
  std::function<void()> startNameSequence;    // the start-up sequence that follows the name
  std::function<void(const std::string&)> setPlayerName;
  std::function<void()> sendPlayerName;           // queues the name request
  std::function<void(const std::string&)> alert;  // a message to the player
  std::function<void()> close;                    // the main scene takes the screen away

  // The entries the process managers answer; proposedName and close stay empty.
  static AccountScreenServices processServices();
};

}  // namespace net
