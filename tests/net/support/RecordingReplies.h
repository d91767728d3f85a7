// A reply target that writes down every call the command catalogue makes on the managers, as
// one line each ("setGuildName 7 Oak OAK 2"), with a few answers a test can set.
#pragma once

#include "net/PacketReplies.h"

#include <sstream>
#include <string>
#include <vector>

namespace nettest {

// Each override turns its arguments into one line through log, so a test can compare calls by text
// and in order. The queries answer from the public fields, which a test may change between calls.
// isInGuild and loadGame add no line, so looking for either name in calls finds nothing.
class RecordingReplies : public net::PacketReplies {
public:
  std::vector<std::string> calls;
  bool inGuild = false;
  bool targetComplete = true;
  int tradeHairsLeft = 0;
  // Optional hook run by setGuildMemberName. It is empty by default and tested before use, because
  // calling an empty std::function throws.
  std::function<void(std::uint32_t id, const std::string& name)> onMemberName;

  // Counts the lines that begin with prefix, since rfind from position 0 can match only there.
  // "setGuild" also counts setGuildID and setGuildName lines; end the prefix with a space, as in
  // "setGuildMember ", to leave out setGuildMemberName. An empty prefix counts every line.
  std::size_t count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  // Streams the name, then a space before each argument, in the stream's default format: a bool
  // becomes 1 or 0 and a float keeps six significant digits, so 1234567.0f reads 1.23457e+06. With
  // no arguments the line is the bare name.
  template <class... A>
  void log(const char* name, const A&... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }

  void setGuildMember(std::uint32_t id, float v, float r, float k) override { log("setGuildMember", id, v, r, k); }
  void completeMyGuildInfo() override { log("completeMyGuildInfo"); }
  void guildRequestRefused() override { log("guildRequestRefused"); }
  void setGuildID(std::uint32_t c, const std::string& code) override { log("setGuildID", c, code); }
  // The line is stored before the hook runs, so the hook already finds it in calls.
  void setGuildMemberName(std::uint32_t id, const std::string& name) override {
    log("setGuildMemberName", id, name);
    if (onMemberName) onMemberName(id, name);
  }
  void setGuildSloganVersion(std::uint32_t c, std::uint32_t v) override { log("setGuildSloganVersion", c, v); }
  void setVictoryRank(int p, std::uint32_t c, float v) override { log("setVictoryRank", p, c, v); }
  void setMyVictoryRank(std::int32_t r, float v, std::uint32_t e) override { log("setMyVictoryRank", r, v, e); }
  // The brackets mark where the text starts and ends: an empty s still shows as "[]" and spaces
  // inside it stay apart from the separators.
  void setSlayRank(int p, std::uint32_t id, float v, int u, int f, const std::string& s) override {
    log("setSlayRank", p, id, v, u, f, "[" + s + "]");
  }
  void setMySlayRank(std::int32_t r, float v, std::uint32_t e) override { log("setMySlayRank", r, v, e); }
  void setRobRank(int p, std::uint32_t c, float v) override { log("setRobRank", p, c, v); }
  void setMyRobRank(std::int32_t r, float v, std::uint32_t e) override { log("setMyRobRank", r, v, e); }
  void clearGuildList() override { log("clearGuildList"); }
  void setClanInfo(std::uint32_t c, float w, float r, float k, std::int32_t m, std::uint32_t s) override {
    log("setClanInfo", c, w, r, k, m, s);
  }
  void saveGuildList() override { log("saveGuildList"); }
  void showGuild() override { log("showGuild"); }
  void setGuildMemberID(std::uint32_t id) override { log("setGuildMemberID", id); }
  void setClanBasicInfo(std::uint32_t c, std::uint32_t l, std::uint32_t s, const std::string& code) override {
    log("setClanBasicInfo", c, l, s, code);
  }
  void setMemberInfoCount(int n) override { log("setMemberInfoCount", n); }
  // The texts stand here without brackets, so an empty n leaves two spaces in a row, as in
  // "setGuildName 7  OAK 2".
  void setGuildName(std::uint32_t c, const std::string& n, const std::string& s, int f) override {
    log("setGuildName", c, n, s, f);
  }
  void addRankGift(std::int32_t l, std::uint32_t r, std::int32_t a) override { log("addRankGift", l, r, a); }
  void createGuildError(int c) override { log("createGuildError", c); }
  void joinGuildFail(std::uint32_t c, int code) override { log("joinGuildFail", c, code); }
  void updateSloganVersion(std::uint32_t v) override { log("updateSloganVersion", v); }
  void setGuildSlogan(std::uint32_t c, const std::string& s, std::uint32_t v) override {
    log("setGuildSlogan", c, s, v);
  }
  void requestGuildList() override { log("requestGuildList"); }
  void requestRanking(bool force) override { log("requestRanking", force); }
  bool isInGuild() override { return inGuild; }

  void createWarTarget(std::uint32_t id, double a, int f, const std::string& s) override {
    log("createWarTarget", id, a, f, "[" + s + "]");
  }
  void addWarTargetItem(std::uint32_t id, int i, double c) override { log("addWarTargetItem", id, i, c); }
  // Logs the call first, then answers with targetComplete, which stays the same for every id until
  // the test changes it.
  bool completeWarTarget(std::uint32_t id) override {
    log("completeWarTarget", id);
    return targetComplete;
  }
  void runLayerRefresh() override { log("runLayerRefresh"); }
  void requestBattleSuccess() override { log("requestBattleSuccess"); }
  void requestBattleFail() override { log("requestBattleFail"); }
  void createResultWarTarget(std::uint32_t id, double a, std::int32_t t, int f, const std::string& s) override {
    log("createResultWarTarget", id, a, t, f, "[" + s + "]");
  }
  void addResultWarTargetItem(std::uint32_t id, int i, double c) override { log("addResultWarTargetItem", id, i, c); }
  void offlineBattleResult(std::uint32_t id, std::int32_t t, int f, const std::string& s, std::int32_t a,
                           bool w) override {
    log("offlineBattleResult", id, t, f, s, a, w);
  }
  void getNewWarTarget() override { log("getNewWarTarget"); }

  // The cells are joined without separators, so {1, 0, 2} reads "102". A cell of 10 or more could
  // not be told from two cells, and an empty list leaves the line ending in a space.
  void addPixmanHair(int level, std::uint32_t id, int w, int h, int x, int y, const std::vector<int>& cells) override {
    std::ostringstream grid;
    for (int c : cells) grid << c;
    log("addPixmanHair", level, id, w, h, x, y, grid.str());
  }
  void setHairID(std::uint32_t id) override { log("setHairID", id); }
  void addTradeHair(std::uint32_t h, std::uint32_t o) override { log("addTradeHair", h, o); }
  // Returns the number the test has set. It does not count down by itself, so repeated calls give
  // the same answer.
  int completeAddTradeHair() override {
    log("completeAddTradeHair");
    return tradeHairsLeft;
  }
  void setExchangeRate(int c, float r) override { log("setExchangeRate", c, r); }

  void hideLoading() override { log("hideLoading"); }
  void hideLogo() override { log("hideLogo"); }
  void maintenance() override { log("maintenance"); }
  void updateName() override { log("updateName"); }
  void sendInfo() override { log("sendInfo"); }
  // Counted in loads instead of being logged; tests check loads, as count("loadGame") stays 0.
  void loadGame() override { ++loads; }
  int loads = 0;
};

}  // namespace nettest
