/*
 * Checks which links the filter lets through and in what form. A table pairs each link with the
 * text expected back, or with no value for a refusal, and a separate test covers the length limit.
 * Accepted links keep their text except for the scheme, which is lower-cased.
 */
#include "host/LinkFilter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct LinkCase {
  std::string link;
  std::optional<std::string> opened;  // none: refused
};

// Prints the link with every byte outside printable ASCII as \xNN, so test names stay one line.
void PrintTo(const LinkCase& c, std::ostream* out) {
  // Indexed by the two halves of a byte: 0xc3 gives 12 and 3, printed as \xc3.
  static const char* digits = "0123456789abcdef";
  *out << '"';
  for (char ch : c.link) {
    // Without this cast a byte above 0x7f could be negative, which would spoil both the range test
    // and the index into the digits.
    const auto byte = static_cast<unsigned char>(ch);
    // A backslash is escaped too, so a literal \x in a link cannot be mistaken for an escaped
    // byte.
    if (byte >= 0x20 && byte < 0x7f && ch != '\\') {
      *out << ch;
    } else {
      *out << "\\x" << digits[byte >> 4] << digits[byte & 15];
    }
  }
  *out << '"';
}

class LinkFilter : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkFilter, OpensOnlyAbsoluteHttpLinks) {
  EXPECT_EQ(host::openableLink(GetParam().link), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkFilter,
    ::testing::Values(LinkCase{"http://127.0.0.1/", "http://127.0.0.1/"},
                      LinkCase{"https://example.org/page?a=1&b=2#top", "https://example.org/page?a=1&b=2#top"},
                      LinkCase{"http://127.0.0.1:9811", "http://127.0.0.1:9811"},
                      LinkCase{"http://user@host/x", "http://user@host/x"},
                      LinkCase{"http://[::1]:8080/", "http://[::1]:8080/"},
                      LinkCase{"HTTP://Example.org/Path", "http://Example.org/Path"},
                      LinkCase{"HtTpS://a", "https://a"}, LinkCase{"file:///etc/passwd", std::nullopt},
                      LinkCase{"javascript:alert(1)", std::nullopt}, LinkCase{"ftp://example.org/", std::nullopt},
                      LinkCase{"httpx://example.org/", std::nullopt}, LinkCase{"market://details?id=x", std::nullopt},
                      LinkCase{"http://x\n", std::nullopt}, LinkCase{"http://x/\r\n--help", std::nullopt},
                      LinkCase{"http://x/a b", std::nullopt}, LinkCase{"http://x/\x7f", std::nullopt},
                      LinkCase{"http://x/\xc3\xa9", std::nullopt},
                      LinkCase{std::string("http://x/\0y", 11), std::nullopt}, LinkCase{"", std::nullopt},
                      LinkCase{"http:", std::nullopt}, LinkCase{"http://", std::nullopt},
                      LinkCase{"http:///path", std::nullopt}, LinkCase{"http:example.org", std::nullopt},
                      LinkCase{"http://user@/x", std::nullopt}, LinkCase{"http://host:80x/", std::nullopt},
                      LinkCase{"//example.org/", std::nullopt}, LinkCase{"example.org", std::nullopt},
                      LinkCase{"-http://x", std::nullopt}, LinkCase{" http://x", std::nullopt}));

TEST(LinkFilterLength, OverlongLinksAreRefused) {
  const std::string prefix = "http://x/";
  // Padded to exactly the limit, which is still accepted; the next line adds one character and
  // must be refused.
  EXPECT_TRUE(host::openableLink(prefix + std::string(host::kMaxLinkLength - prefix.size(), 'a')).has_value());
  EXPECT_FALSE(host::openableLink(prefix + std::string(host::kMaxLinkLength - prefix.size() + 1, 'a')).has_value());
}

}  // namespace
