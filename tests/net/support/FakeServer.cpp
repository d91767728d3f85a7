#include "net/support/FakeServer.h"

#include "engine/support/ServeOnLoopback.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

#include <cstdlib>

namespace nettest {

namespace protocol = net::protocol;

// Returns a pointer into the payload, valid only while the payload lives. A missing payload or an
// index past the end gives null, which the typed readers below turn into a zero or an empty
// string.
const MsgPack::Element* FakeCommand::entry(std::size_t i) const {
  const MsgPack::ElementVector* v = payload ? payload->getElementsVector() : nullptr;
  return v && i < v->size() ? (*v)[i].get() : nullptr;
}

std::size_t FakeCommand::size() const {
  const MsgPack::ElementVector* v = payload ? payload->getElementsVector() : nullptr;
  return v ? v->size() : 0;
}

namespace {
// The type is checked before the static_cast, which would be undefined on another element type.
// Null passes through as null.
const MsgPack::Number* number(const MsgPack::Element* e) {
  return e && e->getType() == MsgPack::ElementType::Number ? static_cast<const MsgPack::Number*>(e) : nullptr;
}
}  // namespace

// A missing or non-numeric entry reads as 0, so a test that must tell it from a real 0 has to look
// at entry() or size().
unsigned long FakeCommand::u(std::size_t i) const {
  const MsgPack::Number* n = number(entry(i));
  return n ? n->getValue<unsigned long>() : 0;
}

long FakeCommand::i(std::size_t index) const {
  const MsgPack::Number* n = number(entry(index));
  return n ? n->getValue<long>() : 0;
}

float FakeCommand::f(std::size_t i) const {
  const MsgPack::Number* n = number(entry(i));
  return n ? n->getValue<float>() : 0.0f;
}

std::string FakeCommand::s(std::size_t i) const {
  const MsgPack::Element* e = entry(i);
  return e && e->getType() == MsgPack::ElementType::String ? static_cast<const MsgPack::String*>(e)->stdString()
                                                           : std::string();
}

std::vector<std::int32_t> FakePost::ids() const {
  std::vector<std::int32_t> out;
  for (const FakeCommand& c : commands) out.push_back(c.id);
  return out;
}

FakeServer::FakeServer() {
  // A delayed reply blocks its worker in pause(), so several workers are needed for other requests
  // to be served meanwhile. The server owns and deletes the pool.
  server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
  // One exchange per connection, so stopping never waits on an idle kept-alive connection.
  server_.set_keep_alive_max_count(1);
  server_.Post(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) { handlePost(q, r); });
  server_.Get(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) { handleVersion(q, r); });
}

FakeServer::~FakeServer() {
  stop();
}

bool FakeServer::start() {
  port_ = tilvane_test::serveOnLoopback(server_, thread_);
  return port_ > 0;
}

// The flag is set and announced first so that handlers waiting in pause() wake at once; otherwise
// the join would last as long as their delay. The lock is released before the join because those
// handlers need it to finish. A second call finds no joinable thread and does nothing more.
void FakeServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

// The client fills in the two digits: kind 'a' with index 7 gives the path /a07, which parsePath
// reads back.
std::string FakeServer::addressTemplate(char kind) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::string(1, kind) + "%02d";
}

void FakeServer::onCommand(std::int32_t id, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[id] = std::move(responder);
}

void FakeServer::pushAction(FakeAction action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

// The share applies only to posts that find no queued action. The seed makes the draws repeatable,
// but they are handed out in the order in which posts arrive.
void FakeServer::setFailureRate(double share, unsigned seed) {
  std::lock_guard lock(mutex_);
  failureShare_ = share;
  failureRandom_.seed(seed);
}

void FakeServer::setVersionBody(const std::string& body) {
  std::lock_guard lock(mutex_);
  versionBody_ = body;
}

void FakeServer::setVersionStatus(int status) {
  std::lock_guard lock(mutex_);
  versionStatus_ = status;
}

void FakeServer::setServerTime(std::uint32_t t) {
  std::lock_guard lock(mutex_);
  serverTime_ = t;
}

void FakeServer::setTicketLifetime(std::uint32_t seconds) {
  std::lock_guard lock(mutex_);
  ticketLifetime_ = seconds;
}

std::vector<FakePost> FakeServer::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

std::size_t FakeServer::postCount() const {
  std::lock_guard lock(mutex_);
  return posts_.size();
}

std::size_t FakeServer::versionChecks() const {
  std::lock_guard lock(mutex_);
  return versionPaths_.size();
}

std::vector<std::string> FakeServer::versionPaths() const {
  std::lock_guard lock(mutex_);
  return versionPaths_;
}

std::size_t FakeServer::failedPosts() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::uint32_t FakeServer::lastIssuedTicket() const {
  std::lock_guard lock(mutex_);
  return lastTicket_;
}

// Returns false if the bound passes first. A post counts once it is recorded, which is before its
// reply is sent.
bool FakeServer::awaitPosts(std::size_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, bound, [&] { return posts_.size() >= count; });
}

MsgPack::ElementPtr FakeServer::U(unsigned long long v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr FakeServer::I(long long v) {
  return MsgPack::gameInteger(static_cast<std::int32_t>(v));
}
MsgPack::ElementPtr FakeServer::F(float v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr FakeServer::S(const std::string& v) {
  return MsgPack::Factory(v);
}

MsgPack::ElementPtr FakeServer::entry(std::int32_t id, MsgPack::ElementPtr payload) {
  return A(U(static_cast<std::uint32_t>(id)), std::move(payload));
}

// "/a07" gives kind 'a' and index 7. A shorter path leaves both at their defaults, and digits that
// do not parse give 0.
void FakeServer::parsePath(const std::string& path, FakePost& post) {
  post.path = path;
  if (path.size() >= 4 && path[0] == '/') {
    post.kind = path[1];
    post.index = std::atoi(path.substr(2, 2).c_str());
  }
}

void FakeServer::pause(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) return;
  std::unique_lock lock(mutex_);
  // Each new request also signals changed_, so the predicate is needed to keep the delay from
  // ending early.
  changed_.wait_for(lock, delay, [&] { return stopping_; });
}

void FakeServer::handleVersion(const httplib::Request& request, httplib::Response& response) {
  std::string body;
  int status = 0;
  {
    std::lock_guard lock(mutex_);
    versionPaths_.push_back(request.path);
    body = versionBody_;
    status = versionStatus_;
  }
  changed_.notify_all();
  // Zero stands for no forced status, and the version body is sent.
  if (status != 0) {
    response.status = status;
    return;
  }
  response.set_content(body, "text/plain");
}

void FakeServer::handlePost(const httplib::Request& request, httplib::Response& response) {
  FakePost post;
  parsePath(request.path, post);
  protocol::DirectCrypto crypto;
  const auto& tables = protocol::swapTables();
  protocol::Bytes packet;
  // The layers open without the ticket; the inner block then names the ticket every check uses.
  if (auto layers = protocol::openLayers(protocol::SealingRecord{}, request.body, tables, crypto);
      layers && layers->inner.size() >= 14) {
    const protocol::Ticket ticket{layers->inner[1], layers->inner[2], layers->inner[3], layers->inner[4]};
    protocol::OpenedRequest opened = protocol::openRequest(request.body, ticket, tables, crypto);
    if (opened.failure == protocol::OpenFailure::None) {
      post.opened = true;
      post.ticket = (std::uint32_t{ticket[0]} << 24) | (std::uint32_t{ticket[1]} << 16) |
                    (std::uint32_t{ticket[2]} << 8) | std::uint32_t{ticket[3]};
      post.clientTime = opened.clientTime;
      packet = std::move(opened.packet);
    }
  }
  if (post.opened) {
    MsgPack::ByteInput in(packet);
    MsgPack::Deserializer reader(in);
    MsgPack::ElementPtr root;
    reader.deserialize(root, true);
    if (root && root->getType() == MsgPack::ElementType::Array) {
      for (MsgPack::ElementPtr& pair : *root->getElementsVector()) {
        const MsgPack::ElementVector* v = pair ? pair->getElementsVector() : nullptr;
        if (!v || v->empty() || !number((*v)[0].get())) continue;
        FakeCommand command;
        command.id = static_cast<std::int32_t>(number((*v)[0].get())->getValue<long>());
        if (v->size() > 1 && (*v)[1]) command.payload = std::shared_ptr<const MsgPack::Element>((*v)[1]->copy());
        post.commands.push_back(std::move(command));
      }
    }
  }

  FakeAction action;
  std::map<std::int32_t, Responder> responders;
  std::uint32_t serverTime = 0;
  std::uint32_t lifetime = 0;
  {
    std::lock_guard lock(mutex_);
    posts_.push_back(post);
    if (!actions_.empty()) {
      action = std::move(actions_.front());
      actions_.pop_front();
    } else if (failureShare_ > 0 && std::uniform_real_distribution<double>(0, 1)(failureRandom_) < failureShare_) {
      const int pick = std::uniform_int_distribution<int>(0, 2)(failureRandom_);
      action.kind = pick == 0 ? FakeActionKind::Status : pick == 1 ? FakeActionKind::Drop : FakeActionKind::Garbage;
      action.status = 500;
    }
    if (action.kind != FakeActionKind::Answer && action.kind != FakeActionKind::Empty) ++failed_;
    responders = responders_;
    serverTime = serverTime_;
    lifetime = ticketLifetime_;
  }
  changed_.notify_all();
  pause(action.delay);

  switch (action.kind) {
    case FakeActionKind::Status:
      response.status = action.status;
      return;
    case FakeActionKind::Drop:
      // Headers announce a body that never comes: the client sees the connection close mid-reply.
      response.set_content_provider(64, "text/plain",
                                    [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    case FakeActionKind::Garbage:
      response.set_content("%%not a sealed reply%%", "text/plain");
      return;
    case FakeActionKind::Answer:
    case FakeActionKind::Empty:
      break;
  }
  if (!post.opened) {
    response.status = 400;
    return;
  }

  MsgPack::ElementVector entries;
  if (action.only) {
    action.only(entries);
  } else {
    for (const FakeCommand& command : post.commands) {
      auto it = responders.find(command.id);
      if (it != responders.end()) {
        it->second(command, entries);
      } else if (command.id == 1 || command.id == 10) {
        std::uint32_t ticket = 0;
        {
          std::lock_guard lock(mutex_);
          ticket = nextTicket_++;
          lastTicket_ = ticket;
        }
        entries.push_back(entry(101, A(U(0), U(ticket), U(serverTime + lifetime), U(serverTime))));
      }
    }
    if (action.extra) action.extra(entries);
  }
  MsgPack::Array list(std::move(entries));
  std::vector<std::uint8_t> framed(4, 0);
  MsgPack::ByteOutput out(framed);
  MsgPack::Serializer writer(out);
  writer.serialize(list);
  const auto length = static_cast<std::uint32_t>(framed.size() - 4);
  framed[0] = static_cast<std::uint8_t>(length >> 24);
  framed[1] = static_cast<std::uint8_t>(length >> 16);
  framed[2] = static_cast<std::uint8_t>(length >> 8);
  framed[3] = static_cast<std::uint8_t>(length);
  if (action.kind == FakeActionKind::Empty) framed.assign(4, 0);

  protocol::SealingRecord record;
  record.ticket = {static_cast<std::uint8_t>(post.ticket >> 24), static_cast<std::uint8_t>(post.ticket >> 16),
                   static_cast<std::uint8_t>(post.ticket >> 8), static_cast<std::uint8_t>(post.ticket)};
  const protocol::RandomSource random = protocol::systemRandom();
  if (!protocol::deriveHeader(record, tables, crypto, random)) {
    response.status = 500;
    return;
  }
  response.set_content(protocol::seal(record, framed, serverTime, crypto, random).value_or(std::string()),
                       "text/plain");
}

}  // namespace nettest
