#include "server/GuardedServer.h"

#include "server/RefusalLog.h"
#include "server/RequestGate.h"

#include <sys/socket.h>

#include <algorithm>
#include <string_view>

namespace server {

namespace {

thread_local bool closeRequested = false;
// The connection whose request runs on this thread, and whether its answer said it closes.
thread_local ClientConnection* serving = nullptr;
thread_local bool closeSaid = false;

// After a refusal the connection is closed only once the client stops sending or a second has
// passed, reading and dropping what arrives meanwhile: closing a socket with unread bytes makes the
// kernel answer with a reset, which could destroy the reply just written. The waits are parked.
constexpr std::chrono::seconds kDrainTime{1};
constexpr std::size_t kDrainBytes = 1024 * 1024;

bool drainSome(ClientConnection& c) {
  ConnectionStream& stream = c.stream();
  for (;;) {
    const bool open = stream.fill(std::min<std::size_t>(c.drainLeft, 64 * 1024));
    const std::size_t got = stream.buffered().size();
    stream.dropBuffered();
    c.drainLeft -= std::min(got, c.drainLeft);
    if (!open || c.drainLeft == 0) return false;
    if (got == 0) break;
  }
  if (std::chrono::steady_clock::now() >= c.drainEnd) return false;
  c.wakeBy = c.drainEnd;
  return true;
}

// Acts on what follows an answer that has left whole: -1 closes, 1 parks, 0 goes on reading.
int settle(ClientConnection& c, const ConnectionLimits& limits) {
  switch (c.afterAnswer) {
    case ClientConnection::AfterAnswer::Drain:
      ::shutdown(c.socket(), SHUT_WR);
      c.draining = true;
      c.drainEnd = std::chrono::steady_clock::now() + kDrainTime;
      c.drainLeft = kDrainBytes;
      return drainSome(c) ? 1 : -1;
    case ClientConnection::AfterAnswer::Close:
      c.cleanEnd = true;
      return -1;
    case ClientConnection::AfterAnswer::Next:
      break;
  }
  c.idleEnd = std::chrono::steady_clock::now() + std::chrono::seconds(limits.keepAliveTimeoutSeconds);
  return 0;
}

}  // namespace

void logRefusedConnection(const std::string& address, bool overAddressCeiling) {
  RefusalLog::shared().connection(address, overAddressCeiling ? "over the address's connection ceiling"
                                                              : "the server has no room for another connection");
}

void closeConnectionAfterReply() {
  closeRequested = true;
}

void settleAnswerHead(httplib::Response& res, bool stopping) {
  if (!serving) return;
  // A 400 is the library's answer to a request it could not read (a malformed request line or
  // header): where that request ends is unknown, so nothing after it can be read as the next one.
  const bool unreadable = res.status == 400;
  // The front's own refusals log themselves and ask for the close; a 400 without that request is
  // the library's, and one cut at its deadline or budget the stream's.
  if (!closeRequested && (unreadable || serving->stream().overran()))
    RefusalLog::shared().post(
        serving->address(), unreadable ? "a request that cannot be read" : "a request past its deadline or byte budget",
        spdlog::level::info);
  const bool closing =
      stopping || closeRequested || unreadable || serving->requestsLeft <= 1 || serving->stream().overran();
  if (!closing) return;
  res.headers.erase("Keep-Alive");
  res.headers.erase("Connection");
  res.set_header("Connection", "close");
  closeSaid = true;
}

bool serveReady(ClientConnection& c, const ConnectionLimits& limits, const std::function<bool()>& running,
                const std::function<bool()>& othersWaiting, const ServeOne& serveOne) {
  using Clock = std::chrono::steady_clock;
  ConnectionStream& stream = c.stream();
  const std::chrono::seconds readTimeout(limits.readTimeoutSeconds);
  const std::chrono::seconds writeTimeout(limits.writeTimeoutSeconds);
  if (!running()) {
    c.cleanEnd = !c.requestStarted && !c.draining;
    return false;
  }
  if (c.draining) return drainSome(c);
  if (!c.handshaken) {
    const auto step = stream.handshakeStep();
    const auto now = Clock::now();
    switch (step) {
      case ConnectionStream::Handshake::Done:
        c.handshaken = true;
        c.handshakeSending = false;
        break;
      case ConnectionStream::Handshake::WantRead:
      case ConnectionStream::Handshake::WantWrite:
        // Woken before its stall time, the client sent more of the handshake or took more of the
        // server's part; at it, nothing moved. Either wait is parked, bounded by the read or the
        // write time-out and by the handshake's deadline.
        if (now >= c.deadline || now >= c.stallEnd) return false;
        c.handshakeSending = step == ConnectionStream::Handshake::WantWrite;
        c.stallEnd = now + (c.handshakeSending ? writeTimeout : readTimeout);
        c.wakeBy = std::min(c.deadline, c.stallEnd);
        return true;
      case ConnectionStream::Handshake::Failed:
        return false;
    }
  }
  // One short linger per turn (and after each answer): long enough to catch a client's next
  // request or the rest of one arriving in pieces, too short for a trickling client to hold on.
  auto lingerEnd = Clock::now() + limits.linger;
  const auto linger = [&](Clock::time_point until) {
    if (othersWaiting()) return false;
    const std::size_t had = stream.buffered().size();
    if (!stream.waitForBytes(std::min(lingerEnd, until), limits.requestByteBudget)) return false;
    // A plain connection's wait may have read bytes already: they end a stall as well.
    if (stream.buffered().size() > had) c.stallEnd = Clock::now() + readTimeout;
    return true;
  };
  bool answered = false;
  if (c.flushing) {
    // The rest of an answer the client was slow to take. Each wait for the socket to take more
    // restarts whenever it takes some, but the whole answer has its own end, so a client taking a
    // few bytes at a time cannot hold the connection (and its place in the share) for ever.
    const std::size_t before = stream.pendingOutput();
    if (!stream.flush()) return false;
    const auto now = Clock::now();
    if (stream.hasOutput()) {
      if (stream.pendingOutput() < before) c.writeEnd = now + writeTimeout;
      if (now >= c.writeEnd || now >= c.answerEnd) return false;
      c.wakeBy = std::min(c.writeEnd, c.answerEnd);
      return true;
    }
    c.flushing = false;
    if (const int step = settle(c, limits); step != 0) return step > 0;
    answered = true;
  }
  for (;;) {
    // Right after an answer there is rarely a next request yet: wait for one before reading.
    if (answered && stream.buffered().empty() && !linger(c.idleEnd)) {
      c.wakeBy = c.idleEnd;
      return true;
    }
    answered = false;
    const std::size_t before = stream.buffered().size();
    const bool open = stream.fill(limits.requestByteBudget);
    const std::string_view bytes = stream.buffered();
    const auto now = Clock::now();
    if (bytes.size() > before) c.stallEnd = now + readTimeout;
    if (bytes.empty()) {
      if (!open || now >= c.idleEnd) {
        c.cleanEnd = open;
        return false;
      }
      if (linger(c.idleEnd)) continue;
      c.wakeBy = c.idleEnd;
      return true;
    }
    if (!c.requestStarted) {
      c.requestStarted = true;
      c.deadline = now + c.requestDeadline;
      c.stallEnd = now + readTimeout;
    }
    // A request past its deadline or budget is handed on as well: the reads then fail at once,
    // the way they would have had they waited for it.
    const bool ready = !open || now >= c.deadline || bytes.size() >= limits.requestByteBudget ||
                       requestReady(bytes, limits.maxBodyBytes);
    if (!ready) {
      // No byte within the read time-out: the client stalled; it is closed without an answer.
      if (now >= c.stallEnd) return false;
      const auto waitEnd = std::min(c.deadline, c.stallEnd);
      if (linger(waitEnd) || Clock::now() >= waitEnd) continue;
      c.wakeBy = waitEnd;
      return true;
    }
    stream.beginRequest(c.deadline, limits.requestByteBudget);
    closeRequested = false;
    closeSaid = false;
    bool more = false;
    {
      struct Serving {
        explicit Serving(ClientConnection& c) { serving = &c; }
        ~Serving() { serving = nullptr; }
      } marked(c);
      more = serveOne(stream, c.requestsLeft <= 1);
    }
    if (c.requestsLeft > 0) --c.requestsLeft;
    c.requestStarted = false;
    if (stream.overran()) {
      stream.flush();  // the answer to a cut request goes if the socket takes it at once
      return false;
    }
    if (closeRequested)
      c.afterAnswer = ClientConnection::AfterAnswer::Drain;
    else if (!more || closeSaid || c.requestsLeft == 0 || !running())
      c.afterAnswer = ClientConnection::AfterAnswer::Close;
    else
      c.afterAnswer = ClientConnection::AfterAnswer::Next;
    if (!stream.flush()) return false;
    if (stream.hasOutput()) {
      const auto now = Clock::now();
      c.flushing = true;
      c.writeEnd = now + writeTimeout;
      c.answerEnd = now + c.answerDeadline;
      c.wakeBy = std::min(c.writeEnd, c.answerEnd);
      return true;
    }
    if (const int step = settle(c, limits); step != 0) return step > 0;
    lingerEnd = Clock::now() + limits.linger;
    answered = true;
  }
}

}  // namespace server
