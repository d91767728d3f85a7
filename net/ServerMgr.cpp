#include "net/ServerMgr.h"

#include "net/protocol/Sealing.h"
#include "zkextension/UtilMgr.h"

#include <memory>

namespace net {

namespace {
std::unique_ptr<ServerMgr>& instance() {
  static std::unique_ptr<ServerMgr> mgr;
  return mgr;
}
}  // namespace

ServerMgr* ServerMgr::sharedMgr() {
  if (!instance()) instance() = std::make_unique<ServerMgr>();
  return instance().get();
}

void ServerMgr::purgeMgr() { instance().reset(); }

ServerMgr::ServerMgr(protocol::RandomSource random) : random_(std::move(random)) {
  swapTables_ = protocol::swapTables();
  for (int type : {kConnectAccount, kConnectGame}) {
    protocol::SealingRecord& record = records_[static_cast<std::size_t>(type)];
    random_(record.ticket.data(), record.ticket.size());
    record.ticketExpiry = 0;
    protocol::deriveHeader(record, swapTables_, crypto_, random_);
  }
}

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
  outPayloadLength = reply->payload.size();
  outServerTime = reply->serverTime;
  return std::move(reply->payload);
}

}  // namespace net
