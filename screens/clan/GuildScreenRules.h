// The clan screen's rules as functions of plain values: what each text field accepts and how far
// the screen slides for it, the short form derived from a clan name, the text a field falls back
// to when it is left empty, the refresh countdown after a clan list, the scrolling of a list by
// whole rows, the challenge timer of a ladder row, the messages of a failed join, the member
// selection on the own clan page, the clan bonus line, the reward tables and the sizes that
// depend on the screen class. No state, no nodes: UIGuildLayer and its rows call these.
#pragma once

#include "net/protocol/FieldLimits.h"
#include "services/ListScroll.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace clan::ui {

// Which text is being typed.
enum InputMode {
  kInputNone = 0,
  kInputName = 1,       // clan name, create page
  kInputSlogan = 2,     // slogan, create page
  kInputOwnSlogan = 3,  // the own clan's slogan
  kInputShortForm = 5,  // short form, create page
  kInputCode = 6,       // clan code to join, list page
};

struct InputField {
  float slideUp = 0;              // × dimension factor
  bool lettersAndDigits = false;  // only 0-9, A-Z, a-z may be typed
  std::size_t maxChars = 0;       // characters (UTF-8) the field holds at most
  const char* placeholder = "";
};

// The field of an input mode; the none-mode gives an empty field that takes nothing.
const InputField& inputField(int mode);

inline constexpr const char* kDefaultName = "New clan";
inline constexpr const char* kDefaultSlogan = "Welcome to our clan";
inline constexpr int kCodeLength = static_cast<int>(net::protocol::kClanCodeChars);

bool isLetterOrDigit(char c);
// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t utf8Length(const std::string& text);
// The first three letters or digits of the text, in order and case; `fallback` when it has none.
std::string getShortForm(const std::string& text, const std::string& fallback);
// Whether the field of `mode` holding `current` takes `insertion`. A newline is always taken
// (it closes the keyboard); a letters-and-digits field refuses an insertion with any other
// character whole; then nothing that would make the text longer than the field's limit.
bool acceptInsertion(int mode, const std::string& current, const std::string& insertion);
// The text a field shows after closing: what was typed, or for an empty field its standing text
// (the default name, the default short form, empty for the code, the default slogan).
std::string closedText(int mode, const std::string& typed, const std::string& defaultShortForm);

// What the clan list page says where the list stands while it has no clans to show: offline, that
// clans need the server; while the server's list is awaited, that it is coming; after an answer
// without clans, that none is open and a new one can be founded. Empty when clans are shown.
inline constexpr const char* kListWaiting = "Looking for clans...";
inline constexpr const char* kListEmpty = "No clan is looking for members yet:\nfound one with New Clan.";
std::string listStatusText(bool online, bool awaitingList, std::size_t clansShown);

// Seconds the refresh countdown still has after a clan list received `elapsed` seconds ago,
// or a negative number when the list is as old as the period or older (refresh now).
int refreshTimeLeft(std::uint32_t now, std::uint32_t listTime, int period);

// Screen-class sizes (f the dimension factor).
int visibleRows(bool wide);
float rowHeight(bool wide, float f);
float rowStripHeight(bool wide, float f);
float cardSpacing(bool wide, float f);

// Whole rows a drag moves, and the first visible row after moving: the lists' shared rules.
using services::dragSteps;
using services::scrollFirstRow;

// A ladder row's challenge timer: a battle may start once more than 900 s have passed since the
// last challenge; before that the gold button shows the seconds left.
inline constexpr std::uint32_t kChallengeWait = 900;
struct ChallengeState {
  bool battle = false;
  std::uint32_t secondsLeft = 0;
};
ChallengeState challengeState(std::uint32_t now, std::uint32_t challengedAt);

// The alert of a failed join by its code; empty for a code without message.
std::string joinFailMessage(int code);

// Member selection on the own clan page: tapping the selected row clears it, another row
// selects it. The button then reads "Quit" (nothing selected, or the own row) or "Kick".
struct Selection {
  int selected = -1;
  std::string button = "Quit";
};
Selection tapMember(int selected, int tapped, bool tappedIsOwn);

// The clan bonus line as pieces laid out left to right: texts and icons.
struct LinePiece {
  std::string text;  // empty for an icon
  std::string icon;  // empty for a text
};
std::vector<LinePiece> bonusLine(int memberPercent, int robPercent, int slayPercent);

// Whole-number sums of the members' values, each value truncated before it is added.
struct MemberTotals {
  long victories = 0;
  long rob = 0;
  long kills = 0;
};
struct MemberValues {
  float victories = 0, rob = 0, kills = 0;
};
MemberTotals memberTotals(const std::vector<MemberValues>& members);

// Ladder reward tables: 1 the rob ladder, 2 the slay ladder; the amounts are the protocol's gift
// tables, the ones the server pays.
struct RewardLine {
  const char* ranks = "";
  std::string amount;
};
const std::array<RewardLine, 6>& rewardTable(int table);

// The short number texts of the clan screen.
std::string shortValue(double value);  // values: up to two decimals
std::string shortRank(double rank);    // ranks: one decimal at most

// Background colour of the four list tabs (members, victory, rob, slay).
struct Rgb {
  std::uint8_t r, g, b;
};
Rgb tabBackground(int tab);

}  // namespace clan::ui
