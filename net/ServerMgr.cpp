/*
 * Keeps the transport's shared state: server addresses and, for each of two connections, a pending
 * queue, an in-flight queue and a sealing record. Payloads enter a pending queue, packRawData()
 * turns them into length-prefixed MessagePack, and encryptPacket() seals the front of the
 * in-flight queue; decryptPacket() takes a reply the other way. Packing and sealing act on the
 * connection named by current_, so that must be set first. The constructor readies the records and
 * starts the tick that drives sending; the destructor stops it.
 */
#include "net/ServerMgr.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/Sealing.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/http/HttpClient.h"
#include "engine/render/Configuration.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <chrono>
#include <memory>

namespace net {

namespace {
std::unique_ptr<ServerMgr>& instance() {
  static std::unique_ptr<ServerMgr> mgr;
  return mgr;
}

// The scheduler keys timers by a reference-counted target; this one stands for the manager.
class FlushTimerTarget : public engine::Ref {};

constexpr const char* kFlushTimerKey = "ServerMgr.flush";
constexpr const char* kDeviceInfoKey = "dinfo";

std::uint32_t engineCapabilities() {
  const engine::Configuration& config = engine::Configuration::getInstance();
  return ServerMgr::capabilityBits(config.checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture"),
                                   config.checkForGLExtension("GL_IMG_texture_compression_pvrtc"),
                                   config.checkForGLExtension("GL_AMD_compressed_ATC_texture") ||
                                       config.checkForGLExtension("GL_ATI_texture_compression_atitc"),
                                   config.checkForGLExtension("GL_EXT_texture_compression_s3tc"),
                                   config.getMaxTextureSize());
}
}  // namespace

ServerMgr* ServerMgr::sharedMgr() {
  if (!instance()) {
    Services services;
    // http stays null here, so http() looks the client up at the first request instead of at
    // construction.
    services.store = zkextension::EncryptMgr::sharedMgr();
    instance() = std::make_unique<ServerMgr>(protocol::systemRandom(), services);
  }
  return instance().get();
}

void ServerMgr::purgeMgr() {
  instance().reset();
}

ServerMgr::ServerMgr(protocol::RandomSource random, Services services)
    : random_(std::move(random)), services_(std::move(services)), alive_(std::make_shared<bool>(true)) {
  if (services_.http) services_.http->setConnectTimeout(std::chrono::seconds(5));
  swapTables_ = protocol::swapTables();
  // The enum values index records_ directly here and in currentRecord(), so the account and game
  // values must be 0 and 1, matching the mapping in sealingRecord().
  for (int type : {kConnectAccount, kConnectGame}) {
    protocol::SealingRecord& record = records_[static_cast<std::size_t>(type)];
    random_(record.ticket.data(), record.ticket.size());
    record.ticketExpiry = 0;
    // Comes after the ticket bytes and the swap tables are filled, because the header is derived
    // from both.
    protocol::deriveHeader(record, swapTables_, crypto_, random_);
  }
  if (services_.store) deviceInfo_ = services_.store->getBoolForKey(kDeviceInfoKey, true);
  setCmdCallback(protocol::reply::kTicket, [this](const MsgPack::ElementVector& payload) { ticketReply(payload); });
  if (services_.flushTimer) {
    timerTarget_ = engine::makeRef<FlushTimerTarget>();
    // The scheduled function holds a bare pointer to the manager; the destructor has to unschedule
    // timerTarget_, or the tick would run on a destroyed object.
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { flush(dt); }, timerTarget_.get(),
                                                              kFlushTimerKey, kFlushInterval, false);
  }
}

// Clears the flag before the members go, so a completion arriving during teardown stops at its
// check; once alive_ itself is gone, the weak pointers have expired.
ServerMgr::~ServerMgr() {
  *alive_ = false;
  if (timerTarget_) {
    if (engine::Director* director = engine::Director::peekInstance())
      director->getScheduler()->unscheduleAllForTarget(timerTarget_.get());
  }
}

void ServerMgr::setListener(TransportListener* listener) {
  // listener_ is never null, so the sending code calls it without a check. The listener is not
  // owned: pass nullptr before destroying it.
  listener_ = listener ? listener : &defaultListener_;
}

engine::HttpClient& ServerMgr::http() {
  if (!services_.http) {
    services_.http = &engine::HttpClient::getInstance();
    services_.http->setConnectTimeout(std::chrono::seconds(5));
  }
  return *services_.http;
}

// --- Directory ---------------------------------------------------------------------------

void ServerMgr::setPathPort(const std::string& address, const std::string& path, const std::string& port) {
  gameAddress_ = address;
  gamePath_ = path;
  gamePort_ = port;
}

void ServerMgr::setVersionPathPort(const std::string& address, const std::string& path, const std::string& port) {
  versionAddress_ = address;
  versionPath_ = path;
  versionPort_ = port;
}

void ServerMgr::setAccountPathPort(const std::string& address, const std::string& path, const std::string& port) {
  accountAddress_ = address;
  accountPath_ = path;  // kept; account posts use the game path
  accountPort_ = port;
}

void ServerMgr::getServerList(ServerListCallback callback) {
  serverListCallback_ = std::move(callback);
  getServerListReply();
}

void ServerMgr::getServerListReply() {
  // Address and port are joined with nothing between them, so one of the two strings must bring
  // the colon. Each call appends to knownServers_, even an address already listed.
  currentGame_ = Server::create(gameAddress_ + gamePort_);
  knownServers_.push_back(currentGame_);
  currentAccount_ = Server::create(accountAddress_ + accountPort_);
}

Server* ServerMgr::getConnectServer(ConnectServerType type) const {
  return type == kConnectGame ? currentGame_.get() : currentAccount_.get();
}

// --- Queues ------------------------------------------------------------------------------

std::vector<PendingPacket>& ServerMgr::pending(ConnectServerType type) {
  // Everything but kConnectAccount maps to the game queue, kConnectAll included.
  return pending_[type == kConnectAccount ? 0 : 1];
}

const std::vector<PendingPacket>& ServerMgr::pendingQueue(ConnectServerType type) const {
  return pending_[type == kConnectAccount ? 0 : 1];
}

void ServerMgr::addPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId, ConnectServerType type) {
  pending(type).push_back(PendingPacket{std::move(element), commandId});
}

void ServerMgr::insertPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId, ConnectServerType type) {
  std::vector<PendingPacket>& queue = pending(type);
  // The front matters to urgentFlush(), which packs just the first pending packet.
  queue.insert(queue.begin(), PendingPacket{std::move(element), commandId});
}

void ServerMgr::packRawData(PacketRawData& raw, int count) {
  raw.bytes.clear();
  if (current_ != kConnectAccount && current_ != kConnectGame) return;
  std::vector<PendingPacket>& queue = pending(current_);
  // A negative count takes the whole queue and a larger one is cut to it: with 2 queued, -1 and 5
  // both give 2.
  const std::size_t n = count < 0 ? queue.size() : std::min(queue.size(), static_cast<std::size_t>(count));
  MsgPack::ElementVector pairs;
  pairs.reserve(n);
  // Payloads are moved out and the queue entries stay behind without them, so the caller must
  // erase these n entries; packed again, they would carry empty arrays.
  for (std::size_t i = 0; i < n; ++i) {
    MsgPack::ElementVector pair;
    // Through 32 bits first, so a command id of -1 is written as 4294967295 and not sign-extended
    // to 64 bits.
    pair.push_back(MsgPack::Factory(static_cast<unsigned long long>(static_cast<std::uint32_t>(queue[i].commandId))));
    // The payload moves into the packet; a packet without one carries an empty array.
    pair.push_back(queue[i].element ? std::move(queue[i].element) : std::make_unique<MsgPack::Array>());
    pairs.push_back(std::make_unique<MsgPack::Array>(std::move(pair)));
  }
  MsgPack::Array outer(std::move(pairs));
  // Room for the length, which is known only after serialising and does not count these four
  // bytes. A body of 300 bytes (0x12C) gets the prefix 00 00 01 2C.
  raw.bytes.assign(4, 0);
  MsgPack::ByteOutput stream(raw.bytes);
  MsgPack::Serializer serializer(stream);
  serializer.serialize(outer);
  const auto length = static_cast<std::uint32_t>(raw.bytes.size() - 4);
  raw.bytes[0] = static_cast<std::uint8_t>(length >> 24);
  raw.bytes[1] = static_cast<std::uint8_t>(length >> 16);
  raw.bytes[2] = static_cast<std::uint8_t>(length >> 8);
  raw.bytes[3] = static_cast<std::uint8_t>(length);
}

void ServerMgr::setCmdCallback(std::int32_t commandId, CmdCallback callback) {
  // Replaces any earlier callback for the id, the constructor's ticket callback included; without
  // that one no ticket reply is taken in.
  registry_[commandId] = std::move(callback);
}

void ServerMgr::removeCmdCallback(std::int32_t commandId) {
  registry_.erase(commandId);
}

// Formats take the bits from 16 to 128, the size class the two bits worth 4 and 8. ETC1 and S3TC
// with a limit of 4096 give 128 + 16 + 4 * 2 = 152; a limit of 2048 or less is class 0.
std::uint32_t ServerMgr::capabilityBits(bool etc, bool pvrtc, bool atitc, bool s3tc, int maxTextureSize) {
  std::uint32_t bits = 0;
  if (etc) bits += 128;
  if (pvrtc) bits += 64;
  if (atitc) bits += 32;
  if (s3tc) bits += 16;
  int sizeClass = 0;
  if (maxTextureSize > 4096)
    sizeClass = 3;
  else if (maxTextureSize == 4096)
    sizeClass = 2;
  else if (maxTextureSize >= 2049)
    sizeClass = 1;
  return bits + 4u * static_cast<std::uint32_t>(sizeClass);
}

void ServerMgr::sendDeviceInfo() {
  if (!deviceInfo_) return;
  // Cleared and stored before queueing, so a second call adds nothing; it records queueing, not an
  // answer.
  deviceInfo_ = false;
  if (services_.store) {
    services_.store->setBoolForKey(kDeviceInfoKey, false);
    services_.store->flush();
  }
  const std::uint32_t bits = services_.capabilities ? services_.capabilities() : engineCapabilities();
  MsgPack::ElementVector entries;
  entries.push_back(MsgPack::Factory(static_cast<unsigned long long>(acid_)));
  entries.push_back(MsgPack::Factory(static_cast<unsigned long long>(bits)));
  insertPendingPacket(std::make_unique<MsgPack::Array>(std::move(entries)), protocol::request::kDeviceInfo,
                      kConnectAccount);
}

// --- Sealing -----------------------------------------------------------------------------

protocol::SealingRecord* ServerMgr::currentRecord() {
  if (current_ != kConnectAccount && current_ != kConnectGame) return nullptr;
  return &records_[static_cast<std::size_t>(current_)];
}

protocol::SealingRecord& ServerMgr::sealingRecord(ConnectServerType type) {
  return records_[type == kConnectAccount ? 0 : 1];
}

std::vector<PacketRawData>& ServerMgr::inFlightQueue(ConnectServerType type) {
  return inFlight_[type == kConnectAccount ? 0 : 1];
}

std::uint32_t ServerMgr::timeStamp() const {
  return clock_ ? clock_() : zkextension::UtilMgr::sharedMgr()->getTime();
}

void ServerMgr::updateChecksum() {
  if (protocol::SealingRecord* record = currentRecord()) protocol::deriveHeader(*record, swapTables_, crypto_, random_);
}

void ServerMgr::byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<protocol::SwapPair>& pairTable,
                         const std::vector<std::uint8_t>& maskTable) {
  protocol::byteSwap(bytes, count, pairTable, maskTable);
}

void ServerMgr::formKey1() {
  if (protocol::SealingRecord* record = currentRecord()) protocol::formKey1(*record, crypto_);
}

void ServerMgr::formKey2() {
  if (protocol::SealingRecord* record = currentRecord()) protocol::formKey2(*record, crypto_);
}

void ServerMgr::formKey() {
  formKey2();
  formKey1();
}

std::string ServerMgr::encryptPacket(std::size_t& outLength) {
  outLength = 0;
  protocol::SealingRecord* record = currentRecord();
  if (!record) return {};
  std::vector<PacketRawData>& queue = inFlightQueue(current_);
  if (queue.empty()) return {};
  // The packet is sealed from the front of the queue and stays there, so a retry seals the same
  // bytes again with a new time stamp. Length 0 tells the caller of failure.
  std::optional<std::string> text = protocol::seal(*record, queue.front().bytes, timeStamp(), crypto_, random_);
  if (!text) return {};
  outLength = text->size();
  return std::move(*text);
}

std::optional<std::vector<std::uint8_t>> ServerMgr::decryptPacket(const std::string& text, std::size_t length,
                                                                  std::size_t& outPayloadLength,
                                                                  std::uint32_t& outServerTime) {
  outPayloadLength = 0;
  protocol::SealingRecord* record = currentRecord();
  if (!record) return std::nullopt;
  const std::string_view body(text.data(), std::min(length, text.size()));
  std::optional<protocol::Unsealed> reply = protocol::unseal(*record, body, swapTables_, crypto_);
  if (!reply) return std::nullopt;
  // Read before the payload is moved out. Length 0 with a value present is an empty reply, which
  // messageHandle() treats apart from a failed unsealing.
  outPayloadLength = reply->payload.size();
  outServerTime = reply->serverTime;
  return std::move(reply->payload);
}

}  // namespace net
