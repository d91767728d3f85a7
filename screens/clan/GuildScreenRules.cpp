/*
 * Answers the clan screen's questions from the arguments and constant tables; all that persists
 * between calls is the pair of reward tables, built on first use. inputField() is the base of the
 * typing rules: acceptInsertion() applies its limits to each insertion, and closedText() picks the
 * text once the keyboard is gone. The two timers subtract unsigned seconds, so a start time later
 * than now wraps to a huge age and counts as expired.
 */
#include "screens/clan/GuildScreenRules.h"

#include "net/protocol/FieldLimits.h"
#include "net/protocol/RankGifts.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/UtilMgr.h"

#include <cstdio>
#include <cstdlib>

namespace clan::ui {

namespace {

// The lengths are the protocol's, which the server checks the same way (characters of UTF-8).
const InputField kNoField{};
const InputField kName{250, false, net::protocol::kMaxClanNameChars, "clan name"};
const InputField kSlogan{290, false, net::protocol::kMaxSloganChars, "clan slogan"};
const InputField kOwnSlogan{100, false, net::protocol::kMaxSloganChars, "clan slogan"};
const InputField kShortForm{250, true, net::protocol::kShortFormChars, "short form"};
const InputField kCode{100, true, net::protocol::kClanCodeChars, "enter clan code"};

// The rank bands of the protocol's gift tables, as the screen writes them ("\t" raises the
// ordinal's letters).
const std::array<const char*, net::protocol::kGiftBands> kBandLabels{"1\tst",      "2\tnd-5\tth", "6-10\tth",
                                                                     "11-100\tth", "101-1k\tth",  "1001-10k\tth"};

// Joins label and amount by index, so kBandLabels has to keep the order of the gift tables' bands.
std::array<RewardLine, net::protocol::kGiftBands> rewardLines(
    const std::array<net::protocol::GiftBand, net::protocol::kGiftBands>& bands) {
  std::array<RewardLine, net::protocol::kGiftBands> lines;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    lines[k].ranks = kBandLabels[k];
    lines[k].amount = "+" + zkextension::UtilMgr::convertDoubleToShortForm(bands[k].amount, 3, false, 0, "", true);
  }
  return lines;
}

}  // namespace

// Returns references to constants that live as long as the program. A mode without a case, such as
// 4, gets the empty field with a limit of 0.
const InputField& inputField(int mode) {
  switch (mode) {
    case kInputName:
      return kName;
    case kInputSlogan:
      return kSlogan;
    case kInputOwnSlogan:
      return kOwnSlogan;
    case kInputShortForm:
      return kShortForm;
    case kInputCode:
      return kCode;
    default:
      return kNoField;
  }
}

// Compares plain ranges, so the result does not depend on the locale, and the bytes of non-ASCII
// UTF-8 characters are refused.
bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t utf8Length(const std::string& text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9 and counts as
  // one.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// "A-1 bc" gives "A1b" and "Élan" gives "lan", as the bytes of the accented letter are passed
// over. A text with one or two usable characters yields just those, without the fallback.
std::string getShortForm(const std::string& text, const std::string& fallback) {
  std::string out;
  for (char c : text) {
    if (!isLetterOrDigit(c)) continue;
    out += c;
    if (out.size() == 3) break;
  }
  return out.empty() ? fallback : out;
}

bool acceptInsertion(int mode, const std::string& current, const std::string& insertion) {
  if (insertion == "\n") return true;
  const InputField& field = inputField(mode);
  if (field.lettersAndDigits) {
    for (char c : insertion) {
      if (!isLetterOrDigit(c)) return false;
    }
  }
  return net::protocol::fitsLimit(current + insertion, field.maxChars);
}

std::string closedText(int mode, const std::string& typed, const std::string& defaultShortForm) {
  if (!typed.empty()) return typed;
  switch (mode) {
    case kInputName:
      return kDefaultName;
    case kInputShortForm:
      return defaultShortForm;
    case kInputCode:
      return "";
    default:
      return kDefaultSlogan;
  }
}

std::string listStatusText(bool online, bool awaitingList, std::size_t clansShown) {
  // Clans on show silence the line even when offline, and being offline outranks an awaited list.
  if (clansShown > 0) return {};
  if (!online) return simulation::PlayerMgr::kOffline;
  return awaitingList ? kListWaiting : kListEmpty;
}

int refreshTimeLeft(std::uint32_t now, std::uint32_t listTime, int period) {
  const std::uint32_t elapsed = now - listTime;  // a list from the future counts as very old
  // The period is tested for zero or less before the cast, which would turn a negative one into a
  // huge number. With now 1000, listTime 900 and period 300, 100 s have elapsed and 200 is
  // returned; at 300 elapsed it is -1, so 0 is never returned.
  if (period <= 0 || elapsed >= static_cast<std::uint32_t>(period)) return -1;
  return period - static_cast<int>(elapsed);
}

int visibleRows(bool wide) {
  return wide ? 8 : 7;
}
float rowHeight(bool wide, float f) {
  return (wide ? 21.0f : 16.0f) * f;
}
// The strip is lower than its row, which leaves a gap between rows: 1 * f on the wide class, 2 * f
// otherwise.
float rowStripHeight(bool wide, float f) {
  return (wide ? 20.0f : 14.0f) * f;
}
float cardSpacing(bool wide, float f) {
  return (wide ? 40.0f : 36.0f) * f;
}

ChallengeState challengeState(std::uint32_t now, std::uint32_t challengedAt) {
  const std::uint32_t elapsed = now - challengedAt;
  // Strictly more than the wait: after 100 s there are 800 left, after exactly 900 s the answer is
  // still no battle with 0 left, and at 901 s the battle opens.
  if (elapsed > kChallengeWait) return {true, 0};
  return {false, kChallengeWait - elapsed};
}

std::string joinFailMessage(int code) {
  switch (code) {
    case 1:
      return "the clan is full";
    case 2:
      return "the guild code is not found";
    case 3:
      return "the clan does not exist";
    default:
      return "";
  }
}

Selection tapMember(int selected, int tapped, bool tappedIsOwn) {
  if (tapped == selected) return {};
  return {tapped, tappedIsOwn ? "Quit" : "Kick"};
}

// Each term opens a parenthesis that the piece after its icon closes, so the pieces only read
// correctly in this order. For 10, 5 and 3, leaving out the tabs: "Resource Gain = 10%(", icon, ")
// + 5%(", icon, ") + 3%(", icon, ") = 18%".
std::vector<LinePiece> bonusLine(int memberPercent, int robPercent, int slayPercent) {
  const auto term = [](int percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%d\t%%\t(", percent);
    return std::string(text);
  };
  std::vector<LinePiece> pieces;
  pieces.push_back({"Resource Gain = " + term(memberPercent), ""});
  pieces.push_back({"", "ico/resource/ico_member.png"});
  pieces.push_back({") + " + term(robPercent), ""});
  pieces.push_back({"", "ico/resource/ico_win.png"});
  pieces.push_back({") + " + term(slayPercent), ""});
  pieces.push_back({"", "ico/resource/ico_killed.png"});
  char total[32];
  std::snprintf(total, sizeof total, ") = %d\t%%", memberPercent + robPercent + slayPercent);
  pieces.push_back({total, ""});
  return pieces;
}

MemberTotals memberTotals(const std::vector<MemberValues>& members) {
  MemberTotals totals;
  for (const MemberValues& m : members) {
    // The cast comes before the addition: two members with 1.9 each add up to 2, not 3.
    totals.victories += static_cast<long>(m.victories);
    totals.rob += static_cast<long>(m.rob);
    totals.kills += static_cast<long>(m.kills);
  }
  return totals;
}

// Both tables are built on the first call and kept, so the returned reference stays valid. Any
// number other than 2 gives the rob table.
const std::array<RewardLine, 6>& rewardTable(int table) {
  static const std::array<RewardLine, 6> rob = rewardLines(net::protocol::kRobGifts);
  static const std::array<RewardLine, 6> slay = rewardLines(net::protocol::kSlayGifts);
  return table == 2 ? slay : rob;
}

std::string shortValue(double value) {
  return zkextension::UtilMgr::convertDoubleToShortForm(value, 4, false, 2, "\t", true);
}

std::string shortRank(double rank) {
  return zkextension::UtilMgr::convertDoubleToShortForm(rank, 4, false, 1, "\t", true);
}

Rgb tabBackground(int tab) {
  switch (tab) {
    case 1:
      return {153, 153, 82};
    case 2:
      return {133, 81, 90};
    case 3:
      return {93, 118, 155};
    default:
      return {31, 12, 35};
  }
}

}  // namespace clan::ui
