/*
 * Turns the state carried between reports into one line of space-separated words and back. A line
 * holds a version tag, the level-ups and three 0/1 flags, the numbers listed by fields, the war
 * timers with their challenge marks, and last the amounts trades took. write and read walk this
 * layout in the same order, so a change to one needs the same change in the other, and a new tag
 * if older lines must still load.
 */
#include "server/ReportCheckState.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace server {

namespace {

constexpr const char* kTag = "r5";
// The versions before: without what trades took, and also without the war timers.
constexpr const char* kTagWithoutSpent = "r4";
constexpr const char* kTagBefore = "r3";
// More challenge marks than a line holds are not a line this version writes.
constexpr std::uint32_t kMostChallenges = 100000;

// A number in its shortest exact form.
void appendNumber(std::string& out, double v) {
  // Without a precision, to_chars gives the shortest text that reads back as the same double, at
  // most 24 characters, so the buffer cannot run out.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  out += ' ';
  out.append(buffer, end);
}

// The numbers in a fixed order: budget, then pending grants (what trades took comes last, after
// the war timers, as the newest part of the line).
std::vector<double*> fields(ReportCheckState& s) {
  // The pointers lead into `s` and hold only while it lives. write and read share this list; a
  // changed order would load stored numbers into the wrong fields.
  std::vector<double*> out = {&s.budget.experience, &s.budget.seconds, &s.budget.earnedExperience};
  for (double& b : s.budget.balance) out.push_back(&b);
  out.push_back(&s.pending.gold);
  for (double& a : s.pending.amount) out.push_back(&a);
  out.push_back(&s.pending.battles);
  out.push_back(&s.pending.wonAttacks);
  out.push_back(&s.pending.goldSpent);
  return out;
}

}  // namespace

std::string ReportCheckState::write() const {
  // fields hands out pointers to non-const numbers, which this const method cannot take from
  // itself.
  ReportCheckState copy = *this;
  std::string out = kTag;
  out += ' ' + std::to_string(budget.levelUps);
  out += budget.ratingGoldUsed ? " 1" : " 0";
  out += budget.giftCodeUsed ? " 1" : " 0";
  out += started ? " 1" : " 0";
  for (double* v : fields(copy)) appendNumber(out, *v);
  out += ' ' + std::to_string(timers.listAt);
  out += timers.battleSince ? " 1" : " 0";
  // The count comes first so that read knows how many triples of kind, id and time follow.
  out += ' ' + std::to_string(timers.challenges.size());
  for (const ChallengeMark& m : timers.challenges) {
    out += ' ' + std::to_string(static_cast<std::int32_t>(m.kind)) + ' ' + std::to_string(m.id) + ' ' +
           std::to_string(m.at);
  }
  for (double v : pending.spent) appendNumber(out, v);
  return out;
}

std::optional<ReportCheckState> ReportCheckState::read(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  // At the end of the text this gives an empty word, on which from_chars fails, so a line cut
  // short is refused.
  auto word = [&]() -> std::string_view {
    while (p < end && *p == ' ') ++p;
    const char* start = p;
    while (p < end && *p != ' ') ++p;
    return {start, static_cast<std::size_t>(p - start)};
  };
  const std::string_view tag = word();
  if (tag != kTag && tag != kTagWithoutSpent && tag != kTagBefore) return std::nullopt;
  ReportCheckState s;
  int flags[4] = {0, 0, 0, 0};
  for (int& f : flags) {
    const std::string_view w = word();
    if (std::from_chars(w.data(), w.data() + w.size(), f).ec != std::errc{} || f < 0) return std::nullopt;
  }
  // A line starting "r5 3 1 0 1" means three level-ups, rating gold used, gift code unused, and
  // started.
  s.budget.levelUps = flags[0];
  s.budget.ratingGoldUsed = flags[1] != 0;
  s.budget.giftCodeUsed = flags[2] != 0;
  s.started = flags[3] != 0;
  auto real = [&](double& v) {
    const std::string_view w = word();
    // from_chars accepts "inf" and "nan", so the finite test is what keeps them out of the state.
    return std::from_chars(w.data(), w.data() + w.size(), v).ec == std::errc{} && std::isfinite(v);
  };
  for (double* v : fields(s)) {
    if (!real(*v)) return std::nullopt;
  }
  if (tag != kTagBefore) {
    auto number = [&](std::uint32_t& n) {
      const std::string_view w = word();
      const auto r = std::from_chars(w.data(), w.data() + w.size(), n);
      // The number must fill the whole word: "12x" is refused rather than read as 12.
      return !w.empty() && r.ec == std::errc{} && r.ptr == w.data() + w.size();
    };
    std::uint32_t battleSince = 0, count = 0;
    // The count is bounded before the loop below, so a damaged line cannot ask for billions of
    // marks.
    if (!number(s.timers.listAt) || !number(battleSince) || battleSince > 1 || !number(count) ||
        count > kMostChallenges)
      return std::nullopt;
    s.timers.battleSince = battleSince != 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t kind = 0;
      ChallengeMark m;
      if (!number(kind) || (kind != 1 && kind != 2) || !number(m.id) || !number(m.at)) return std::nullopt;
      m.kind = static_cast<ChallengeKind>(kind);
      s.timers.challenges.push_back(m);
    }
  }
  if (tag == kTag) {
    for (double& v : s.pending.spent) {
      if (!real(v) || v < 0) return std::nullopt;
    }
  }
  // Words left over mean the line does not have the layout its tag names.
  if (!word().empty()) return std::nullopt;
  return s;
}

}  // namespace server
