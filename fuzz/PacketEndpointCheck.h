// What the server's packet handling must hold to on any packet from a client that has a valid
// ticket: shared by the libFuzzer target and the server tests. The input is the packet's
// MessagePack bytes (the length is put in front); the answer must be 200 with a well-formed reply
// list, or 400 for a packet that is not a list of [command, payload] pairs, and afterwards the
// server must still answer an ordinary request. A harness keeps one database for all inputs, so
// state built by earlier inputs (clans, battles, hairs) meets later ones.
#pragma once

#include "server/PacketEndpoint.h"
#include "server/PacketSeal.h"
#include "server/SqliteStorage.h"

#include "net/msgpack/MsgPack.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fuzzcheck {

// The packet as the body, unsealed: ticket (4), time (4), framed packet. Tokens are accepted.
class RawSeal : public server::PacketSeal {
public:
  std::optional<server::OpenedPacket> open(const std::string& body) const override {
    if (body.size() < 8) return std::nullopt;
    server::OpenedPacket p;
    const auto* b = reinterpret_cast<const std::uint8_t*>(body.data());
    p.ticket = read32(b);
    p.clientTime = read32(b + 4);
    p.framed.assign(b + 8, b + body.size());
    return p;
  }
  std::string seal(std::uint32_t ticket, std::uint32_t time, const std::vector<std::uint8_t>& framed) const override {
    return body(ticket, time, framed);
  }
  bool ticketTokenValid(std::uint32_t, bool) const override { return true; }

  static std::string body(std::uint32_t ticket, std::uint32_t time, const std::vector<std::uint8_t>& framed) {
    std::string out;
    for (std::uint32_t v : {ticket, time}) {
      for (int k = 3; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    out.append(framed.begin(), framed.end());
    return out;
  }
  static std::uint32_t read32(const std::uint8_t* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  }
};

class PacketEndpointHarness {
public:
  static constexpr std::uint32_t kTicket = 0x0A0B0C0D;
  static constexpr std::uint32_t kNow = 1'800'000'000;

  PacketEndpointHarness() {
    dir_ = std::filesystem::temp_directory_path() / ("tilvane-check-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    std::string error;
    storage_ = server::SqliteStorage::open((dir_ / "check.db").string(), error);
    if (!storage_) return;
    account_ = storage_->createAccount("check-device", "CHECK001", 1, kNow)->id;
    const auto other = storage_->createAccount("other-device", "CHECK002", 1, kNow)->id;
    storage_->putTicket({kTicket, account_, "check-device", kNow + 1'000'000});
    server::PlayerStatus status;
    status.resources[0] = 100;
    status.jobs[4] = 20;
    for (auto id : {account_, other}) {
      status.accountId = id;
      storage_->putStatus(status);
    }
    endpoint_ = std::make_unique<server::PacketEndpoint>(*storage_, seal_, server::GameSettings{}, [] { return kNow; });
  }
  ~PacketEndpointHarness() {
    endpoint_.reset();
    storage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool ready() const { return endpoint_ != nullptr; }
  std::uint32_t account() const { return account_; }

  // The ticket's account is the first one created after the two practice villages (id 3), so
  // payloads that start with 3 reach the handlers' own checks.
  bool inputHolds(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> framed(4, 0);
    framed.insert(framed.end(), data, data + size);
    const auto length = static_cast<std::uint32_t>(size);
    for (int k = 0; k < 4; ++k) framed[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
    const server::HttpReply reply = endpoint_->handle(RawSeal::body(kTicket, kNow, framed));
    if (reply.status == 200) {
      if (!replyWellFormed(reply.body)) return false;
    } else if (reply.status != server::PacketEndpoint::refusal().status ||
               reply.body != server::PacketEndpoint::refusal().body) {
      return false;
    }
    return ordinaryRequestWorks();
  }

private:
  static bool replyWellFormed(const std::string& body) {
    auto opened = RawSeal().open(body);
    if (!opened || opened->framed.size() < 5) return false;
    const auto& f = opened->framed;
    if (RawSeal::read32(f.data()) != f.size() - 4) return false;
    MsgPack::ByteInput in(f.data() + 4, f.size() - 4);
    MsgPack::Deserializer reader(in);
    MsgPack::ElementPtr root;
    if (reader.deserialize(root, true) != f.size() - 4 || !root || root->getType() != MsgPack::ElementType::Array)
      return false;
    for (const auto& pair : *root->getElementsVector()) {
      const auto* items = pair ? pair->getElementsVector() : nullptr;
      if (!items || items->size() != 2 || (*items)[0]->getType() != MsgPack::ElementType::Number ||
          (*items)[1]->getType() != MsgPack::ElementType::Array)
        return false;
    }
    return true;
  }

  bool ordinaryRequestWorks() {
    // [[72, [account, now + n]]]: a clan list request, new bytes every time.
    ++probe_;
    MsgPack::ElementVector payload;
    payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(account_)));
    payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(kNow + probe_)));
    MsgPack::ElementVector pair;
    pair.push_back(MsgPack::Factory(72ULL));
    pair.push_back(std::make_unique<MsgPack::Array>(std::move(payload)));
    MsgPack::ElementVector pairs;
    pairs.push_back(std::make_unique<MsgPack::Array>(std::move(pair)));
    MsgPack::Array outer(std::move(pairs));
    std::vector<std::uint8_t> bytes(4, 0);
    MsgPack::ByteOutput out(bytes);
    MsgPack::Serializer(out).serialize(outer);
    const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
    const server::HttpReply reply = endpoint_->handle(RawSeal::body(kTicket, kNow, bytes));
    return reply.status == 200 && replyWellFormed(reply.body) && reply.body.size() > 8 + 4 + 3;
  }

  std::filesystem::path dir_;
  std::unique_ptr<server::SqliteStorage> storage_;
  RawSeal seal_;
  std::unique_ptr<server::PacketEndpoint> endpoint_;
  std::uint32_t account_ = 0;
  std::uint32_t probe_ = 0;
};

}  // namespace fuzzcheck
