/*
 * Checks the string and device helpers of UtilMgr by comparing their results with written-out
 * values. The replacement and cutting helpers run through tables of cases, one test per row, while
 * word filtering and line break markers are checked directly. The device tests install an object
 * of their own through a process-wide setter, ask UtilMgr, and then install null again. That last
 * step matters because those objects are locals of the test, and later tests expect to start with
 * nothing installed.
 */
#include "zkextension/UtilMgr.h"

#include "host/Host.h"
#include "zkextension/AppContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zkextension::UtilMgr;

struct ReplaceCase {
  const char* s;
  const char* from;
  const char* to;
  const char* result;
};

class UtilMgrReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(UtilMgrReplace, ReplacesEveryOccurrenceWithoutRegardToCase) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(UtilMgr::replaceAllOccurance(c.s, c.from, c.to), c.result);
}

// In "aaaa" the two matches of "aa" each become "a", giving "aa"; scanning the output again would
// shrink it to "a". The last row has a replacement that contains the search text, so a scan that
// went back over its own output would never end. An empty search text leaves the input as it is.
INSTANTIATE_TEST_SUITE_P(Values, UtilMgrReplace,
                         ::testing::Values(ReplaceCase{"Hello hello HELLO", "hello", "bye", "bye bye bye"},
                                           ReplaceCase{"aaaa", "aa", "a", "aa"},  // no re-scan of replacements
                                           ReplaceCase{"abc", "", "x", "abc"}, ReplaceCase{"abc", "abcd", "x", "abc"},
                                           ReplaceCase{"xAbCx", "abc", "", "xx"}, ReplaceCase{"ab", "b", "bb", "abb"}),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(UtilMgrFilter, RemovesEveryListedWord) {
  // The first word includes its trailing space, so removing it leaves "You bad village"; removing
  // "bad" then leaves the spaces on both sides of it, hence two in the result.
  EXPECT_EQ(UtilMgr::filterString("You Dumb bad village", {"dumb ", "BAD"}), "You  village");
  EXPECT_EQ(UtilMgr::filterString("clean", {}), "clean");
  EXPECT_EQ(UtilMgr::filterString("clean", {""}), "clean");
}

TEST(UtilMgrNewLine, ReplacesLineBreakMarkers) {
  EXPECT_EQ(UtilMgr::changeNewLine("a<br>b<br><br>", "\n"), "a\nb\n\n");
  // Unlike the replacement and filter above, the marker is matched with regard to case.
  EXPECT_EQ(UtilMgr::changeNewLine("<BR> stays", "\n"), "<BR> stays");
  EXPECT_EQ(UtilMgr::changeNewLine("a<br>b", " / "), "a / b");
}

struct SubStrCase {
  std::string s;
  int n;
  std::string result;
};

class UtilMgrUtf8SubStr : public ::testing::TestWithParam<SubStrCase> {};

TEST_P(UtilMgrUtf8SubStr, CutsAfterNUtf16Units) {
  EXPECT_EQ(UtilMgr::utf8SubStr(GetParam().s, GetParam().n), GetParam().result);
}

// The count is in UTF-16 units while the strings hold UTF-8 bytes: é takes two bytes but one unit,
// the emoji four bytes and two units. Malformed input gives an empty result even when the bad byte
// lies past the cut, as in "ab\xFF" with a count of 1. The stray continuation literal is split in
// two because a, b and c would otherwise be read as further hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Values, UtilMgrUtf8SubStr,
    ::testing::Values(SubStrCase{"village", 3, "vil"}, SubStrCase{"village", 7, "village"},
                      SubStrCase{"village", 20, "village"}, SubStrCase{"", 0, ""}, SubStrCase{"abc", 0, ""},
                      SubStrCase{"abc", -1, ""}, SubStrCase{"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},  // é t é
                      SubStrCase{"\xE6\x9D\x91\xE5\xBA\x84", 1, "\xE6\x9D\x91"},                   // two CJK characters
                      SubStrCase{"a\xF0\x9F\x98\x80z", 3, "a\xF0\x9F\x98\x80"},                    // emoji counts 2
                      SubStrCase{"a\xF0\x9F\x98\x80z", 2, "a"},                                    // never half a pair
                      SubStrCase{"ab\xFF", 1, ""},                                                 // invalid byte
                      SubStrCase{"ab\xC3", 5, ""},                                                 // truncated sequence
                      SubStrCase{"\xC0\xAF", 5, ""},                                               // overlong form
                      SubStrCase{"\xED\xA0\x80", 5, ""},                                           // encoded surrogate
                      SubStrCase{"\xF4\x90\x80\x80", 5, ""},                                       // above U+10FFFF
                      SubStrCase{"\x80"
                                 "abc",
                                 5, ""}),  // stray continuation
    [](const ::testing::TestParamInfo<SubStrCase>& info) { return "Case" + std::to_string(info.index); });

class KeyContext : public zkextension::AppContext {
public:
  std::string getUniqueKey() override { return "0123456789abcdef0123456789abcdef"; }
};

TEST(UtilMgrDevice, UuidIsTheDerivedKeyOfTheApplicationContext) {
  // Holds only while no context is installed, so this check has to come before setAppContext.
  EXPECT_EQ(UtilMgr::getUUID(), "");
  KeyContext context;
  zkextension::setAppContext(&context);
  EXPECT_EQ(UtilMgr::getUUID(), "0123456789abcdef0123456789abcdef");
  zkextension::setAppContext(nullptr);
}

class NetworkHost : public host::Host {
public:
  explicit NetworkHost(int state) : state_(state) {}
  std::optional<int> isNetworkAvailable() override { return state_; }

private:
  int state_;
};

TEST(UtilMgrDevice, NetworkStateComesFromTheHost) {
  EXPECT_FALSE(UtilMgr::isNetworkAvailable());  // the host cannot tell
  NetworkHost online(1), offline(0);
  host::install(&online);
  EXPECT_TRUE(UtilMgr::isNetworkAvailable());
  host::install(&offline);
  EXPECT_FALSE(UtilMgr::isNetworkAvailable());
  // Both hosts are locals, so the installed pointer must be cleared before they go out of scope.
  host::install(nullptr);
}

}  // namespace
