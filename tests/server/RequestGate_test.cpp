// When the bytes a connection has gathered make a request a worker can read without waiting.
#include "server/RequestGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RequestGate, ReadyOnlyOnceTheHeadAndTheAnnouncedBodyAreThere) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ready;
  };
  const std::string post = "POST /sa HTTP/1.1\r\nHost: a\r\n";
  const std::vector<Case> cases = {
      {"nothing", "", false},
      {"part of the request line", "GET /an/s", false},
      {"headers not ended", "GET /an/sa HTTP/1.1\r\nHost: a\r\n", false},
      {"a whole GET", "GET /an/sa HTTP/1.1\r\nHost: a\r\n\r\n", true},
      {"a GET and the start of the next", "GET /an/sa HTTP/1.1\r\n\r\nGET /a", true},
      {"body missing", post + "Content-Length: 5\r\n\r\n", false},
      {"body short by one", post + "Content-Length: 5\r\n\r\nabcd", false},
      {"body whole", post + "Content-Length: 5\r\n\r\nabcde", true},
      {"body and more", post + "Content-Length: 5\r\n\r\nabcdefgh", true},
      {"name in any case, spaces around the value", post + "content-LENGTH:   3 \r\n\r\nab", false},
      {"the same, whole", post + "content-LENGTH:   3 \r\n\r\nabc", true},
      {"empty body", post + "Content-Length: 0\r\n\r\n", true},
      // Answered without the body: nothing to wait for.
      {"over the limit", post + "Content-Length: 101\r\n\r\n", true},
      {"beyond 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\n", true},
      {"not a number", post + "Content-Length: 12ab\r\n\r\n", true},
      {"negative", post + "Content-Length: -5\r\n\r\n", true},
      {"two lengths", post + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", true},
      {"chunked", post + "Transfer-Encoding: chunked\r\n\r\n", true},
      {"asks to continue", post + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n", true},
      {"no length", post + "\r\n", true},
      // A length inside the body of another request does not count.
      {"length after the head", "GET / HTTP/1.1\r\n\r\nContent-Length: 9\r\n\r\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(server::requestReady(c.bytes, 100), c.ready) << c.what;
}

TEST(RequestGate, TheBodyLimitIsInclusive) {
  const std::string head = "POST /sa HTTP/1.1\r\nContent-Length: 100\r\n\r\n";
  EXPECT_FALSE(server::requestReady(head + std::string(99, 'x'), 100));
  EXPECT_TRUE(server::requestReady(head + std::string(100, 'x'), 100));
  // One byte less allowed: refused unread, so ready at once.
  EXPECT_TRUE(server::requestReady(head, 99));
}

}  // namespace
