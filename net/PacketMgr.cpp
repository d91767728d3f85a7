/*
 * Chooses server addresses for ServerMgr, moves the start-up sequences on as replies arrive, and
 * turns transport failures into alerts and retries. A server error moves that list to its next
 * address, then raises the connection alert and pauses the transport. The alert's Retry returns
 * through retryCallback_ to retry(), which either calls runRetry at once or leaves it to a
 * countdown in flushPacket; the tag carried along says which step to repeat. alertShowing_ keeps
 * further connection and maintenance alerts away until runRetry clears it, and a server time
 * arriving in setTimeStamp resets the count of retries.
 */
#include "net/PacketMgr.h"
#include "net/protocol/CommandIds.h"
#include "net/protocol/FieldLimits.h"

#include "net/RetryBackoff.h"

#include "services/AdMgr.h"
#include "host/Host.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace net {

namespace cmd = protocol;

namespace {
std::unique_ptr<PacketMgr>& instance() {
  static std::unique_ptr<PacketMgr> mgr;
  return mgr;
}

constexpr const char* kDefaultTemplate = "http://127.0.0.1%02d";

// The template with its "%02d" replaced by the two-digit index (the template is never used as a
// printf format).
std::string fillIndex(std::string text, int index) {
  const std::size_t at = text.find("%02d");
  if (at == std::string::npos) return text;
  // Index 3 gives "03" and 12 gives "12"; a hundreds digit would be dropped. The callers here pass
  // 1 to kServerCount.
  const char digits[3] = {static_cast<char>('0' + index / 10 % 10), static_cast<char>('0' + index % 10), 0};
  text.replace(at, 4, digits);
  return text;
}

// A template given in the services wins, then the build settings. The default is used only when
// there is no settings object, not when the settings return an empty template.
std::string templateFor(const std::string& given, zkextension::BuildSettings::Server kind) {
  if (!given.empty()) return given;
  if (const zkextension::BuildSettings* settings = zkextension::BuildSettings::shared())
    return settings->addressTemplate(kind);
  return kDefaultTemplate;
}
}  // namespace

PacketMgr* PacketMgr::sharedMgr() {
  // The transport's instance is made first so that it outlives this one at exit.
  ServerMgr::sharedMgr();
  // instance() stays empty until the constructor has returned, so nothing the constructor runs may
  // call sharedMgr(): it would build a second manager.
  if (!instance()) {
    PacketMgrServices services;
    services.store = zkextension::EncryptMgr::sharedMgr();
    instance() = std::make_unique<PacketMgr>(services);
  }
  return instance().get();
}

std::uint32_t PacketMgr::storedAccountId(zkextension::EncryptMgr& store) {
  const std::int64_t stored = store.getLongForKey("acc", 0);
  // Only 1 to 4294967295 fits an account id. A stored 4294967296 or -1 becomes 0, which
  // haveAccount() reads as no account, rather than being cut down to some other id.
  return stored > 0 && stored <= 0xFFFFFFFFll ? static_cast<std::uint32_t>(stored) : 0;
}

// Pointers obtained from sharedMgr() dangle after this; the next sharedMgr() call builds a new
// manager. managerReplies() is a separate static, so a load registered there survives.
void PacketMgr::purgeMgr() {
  instance().reset();
}

ManagerReplies& PacketMgr::managerReplies() {
  static ManagerReplies replies;
  return replies;
}

// server_ and replies_ are initialised from services_, not from the moved-from parameter, so
// services_ must stay declared before them in the class.
PacketMgr::PacketMgr(PacketMgrServices services)
    : services_(std::move(services)),
      server_(services_.server ? services_.server : ServerMgr::sharedMgr()),
      replies_(services_.replies ? services_.replies : &managerReplies()) {
  using Kind = zkextension::BuildSettings::Server;
  // The order account, game, version is the index order of lists_ and last_, which addressList,
  // lastIndex and setRandomServer write out as 0, 1 and 2.
  const std::array<std::string, 3> templates{templateFor(services_.accountTemplate, Kind::kAccount),
                                             templateFor(services_.gameTemplate, Kind::kGame),
                                             templateFor(services_.versionTemplate, Kind::kVersion)};
  for (std::size_t list = 0; list < 3; ++list)
    for (int index = 1; index <= kServerCount; ++index) lists_[list].push_back(fillIndex(templates[list], index));

  if (services_.store) {
    acid_ = storedAccountId(*services_.store);
    pid_ = services_.store->getStringForKey("pid", "").substr(0, protocol::kPlayerCodeChars);
  }
  server().setAcid(acid_);
  server().setListener(this);
  server().setClock([this] { return getTimeStamp(); });
  server().setVersionKey(kVersionKey);
  server().setMaintenanceKey(kMaintenanceKey);
  setRandomServer(kAllServers);
  registerHandlers();
  retryCallback_ = [this](int tag, int) { retry(tag); };
  // Comes last because the check needs the addresses, keys, listener and reply handlers set above.
  server().checkClientVersion();
}

// The listener, the clock lambda and the reply callbacks lead back to this object, while ServerMgr
// is not owned and may live on, so they are taken out here. The loop covers the whole id range,
// both ends included.
PacketMgr::~PacketMgr() {
  server().setListener(nullptr);
  server().setClock({});
  for (int id = cmd::reply::kRecheckVersion; id <= cmd::reply::kRefused; ++id) server().removeCmdCallback(id);
}

long PacketMgr::nextRandom() {
  return services_.random ? services_.random() : lrand48();
}

// --- Directory -----------------------------------------------------------------------------

const std::vector<std::string>& PacketMgr::addressList(int kind) const {
  // A kind other than 1 or 2, kAllServers included, selects the version list.
  const int list = kind == kAccountServer ? 0 : kind == kGameServer ? 1 : 2;
  return lists_[static_cast<std::size_t>(list)];
}

int PacketMgr::lastIndex(int kind) const {
  const int list = kind == kAccountServer ? 0 : kind == kGameServer ? 1 : 2;
  return last_[static_cast<std::size_t>(list)];
}

void PacketMgr::setRandomServer(int kind) {
  auto choose = [this](std::size_t list) -> const std::string& {
    int& last = last_[list];
    // Only the first choice in a list is random; later ones step through it in turn, so each
    // failure tries another address. A random 7 gives index 3 (7 % 4), and the next call gives 0
    // (4 % 4).
    const long next = last == -1 ? nextRandom() : static_cast<long>(last) + 1;
    long index = next % kServerCount;
    // In C++ the remainder takes the sign of the dividend: a random source returning -3 gives -3,
    // which becomes index 1.
    if (index < 0) index += kServerCount;
    last = static_cast<int>(index);
    return lists_[list][static_cast<std::size_t>(index)];
  };
  const std::string port = services_.port;
  if (kind == kAllServers || kind == kAccountServer) server().setAccountPathPort(choose(0), kPath, port);
  if (kind == kAllServers || kind == kGameServer) server().setPathPort(choose(1), kPath, port);
  if (kind == kAllServers || kind == kVersionServer) server().setVersionPathPort(choose(2), kVersionPath, port);
  // Only a change of a single list resets a ticket, for the connection whose address changed;
  // kAllServers and kVersionServer leave both alone.
  if (kind == kAccountServer) server().resetConnectionTicket(kConnectAccount);
  if (kind == kGameServer) server().resetConnectionTicket(kConnectGame);
  server().getServerList({});
}

void PacketMgr::requestTicket() {
  if (haveAccount())
    server().requestTicketAfter();
  else
    server().requestTicketBefore();
}

// Account creation alone goes to the account connection; other commands use the game connection.
// The element's ownership passes to ServerMgr.
void PacketMgr::addPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId) {
  server().addPendingPacket(std::move(element), commandId,
                            commandId == cmd::request::kCreateAccount ? kConnectAccount : kConnectGame);
}

// --- Clock and sequences -------------------------------------------------------------------

void PacketMgr::setTimeStamp(std::uint32_t t) {
  (services_.clock ? services_.clock : zkextension::UtilMgr::sharedMgr())->setServerTime(t);
  retriesInARow_ = 0;  // the servers answer again
  replies_->loadGame();
}

std::uint32_t PacketMgr::getTimeStamp() {
  return (services_.clock ? services_.clock : zkextension::UtilMgr::sharedMgr())->getTime();
}

std::uint32_t PacketMgr::getTimeStampDiff(std::uint32_t t) {
  const std::uint32_t now = getTimeStamp();
  // Unsigned subtraction would wrap: with now at 100 and t at 130 it would give 4294967266, so a
  // time still ahead counts as 0. getServerTimeLeft does the same for a time already past.
  return now > t ? now - t : 0;
}

std::uint32_t PacketMgr::getServerTimeLeft(std::uint32_t t) {
  const std::uint32_t now = getTimeStamp();
  return t > now ? t - now : 0;
}

void PacketMgr::flushPacket() {
  // Counts down only while a wait is running, so the retry runs once, on the tick that goes from 1
  // to 0.
  if (retryTicksLeft_ > 0 && --retryTicksLeft_ == 0) runRetry(retryTag_);
  replies_->requestPendingClanName();
  replies_->requestPendingName();
  replies_->requestPendingClanSlogan();
}

void PacketMgr::setSequence(int type, int step) {
  seqType_ = type;
  seqStep_ = step;
}

bool PacketMgr::runSequenceType(int id) {
  // Sequences 2 and 3 call this before hiding the logo or loading cover, so a sequence started
  // from within those calls is not wiped.
  auto end = [this] {
    seqType_ = 0;
    seqStep_ = 0;
  };
  switch (seqType_) {
    case 1:
      if (id != cmd::reply::kAccount) return false;
      ++seqStep_;
      server().sendDeviceInfo();
      replies_->hideLoading();
      end();
      return true;
    case 2:
      if (id == cmd::reply::kNameResult) {
        ++seqStep_;
        replies_->requestGuildList();
        replies_->requestRanking(false);
        replies_->getNewWarTarget();
        return true;
      }
      if (id == cmd::reply::kRankVictory || id == cmd::reply::kClanList || id == cmd::reply::kWarTarget ||
          id == cmd::reply::kTradeHairs) {
        ++seqStep_;
        // Starting from step 0, the name result makes it 1 and three further replies make it 4,
        // which ends the sequence. Replies are counted, not told apart, so they may come in any
        // order.
        if (seqStep_ > 3) {
          end();
          replies_->hideLogo();
        }
        return true;
      }
      return false;
    case 3:
      if (id == cmd::reply::kOfflineAttacks) {
        ++seqStep_;
        replies_->sendInfo();
        // Without a guild there is no ranking to wait for. In a guild the sequence stays open
        // until a victory ranking brings the step to at least 2.
        if (!replies_->isInGuild()) {
          end();
          replies_->hideLoading();
        }
        return true;
      }
      if (id == cmd::reply::kRankVictory) {
        ++seqStep_;
        if (seqStep_ >= 2) {
          end();
          replies_->hideLoading();
        }
        return true;
      }
      // A clan list belongs to this sequence but does not advance it.
      return id == cmd::reply::kClanList;
    default:
      return false;
  }
}

// --- Network and alerts --------------------------------------------------------------------

namespace {
// A host that cannot tell counts as online: the post itself then finds out.
bool networkAvailable() {
  const std::optional<int> online = host::current().isNetworkAvailable();
  return !online || *online != 0;
}

void showAlert(const std::string& title, const std::string& message, const std::string& caption, int tag,
               zkextension::AlertCallback callback) {
  if (zkextension::AlertPresenter* presenter = zkextension::alertPresenter())
    presenter->showWithCallback(title, message, "", caption, "", tag, std::move(callback));
}
}  // namespace

// The tag decides what Retry repeats in runRetry: 1 the version check, 2 the flush, 3 the ticket
// request. Callers test alertShowing_ first, so a second failure does not stack another alert.
void PacketMgr::showConnectionAlert(int tag) {
  showAlert("Connection fail", "please try again later", "Retry", tag, retryCallback_);
  alertShowing_ = true;
  server().pause();
  replies_->connectionLost();
}

// The server will not give this installation a ticket, so nothing can be sent: the transport
// stops asking (it would be refused the same way), the cover comes down and the player gets the
// connection alert, whose Retry asks for a ticket once more (tag 3).
void PacketMgr::ticketRefused() {
  server().ticketRefused();
  replies_->hideLoading();
  if (!alertShowing_) showConnectionAlert(3);
}

bool PacketMgr::sendingCheckNetwork() {
  if (networkAvailable()) return true;
  if (!alertShowing_) showConnectionAlert(2);
  networkFailure_ = true;
  return false;
}

// retry only decides whether being offline raises the alert; the failure is noted either way.
void PacketMgr::checkNetwork(bool retry) {
  if (networkAvailable()) {
    server().checkClientVersion();
    return;
  }
  if (retry && !alertShowing_) showConnectionAlert(1);
  networkFailure_ = true;
}

// The wait is looked up before the count goes up, so the first Retry after a server answer uses
// count 0. Rounding up keeps the wait from being cut short: 5 seconds at a 2 second interval would
// be 3 ticks.
void PacketMgr::retry(int tag) {
  const std::uint32_t wait = retryWaitSeconds(retriesInARow_);
  ++retriesInARow_;
  if (wait == 0) {
    runRetry(tag);
    return;
  }
  // The transport stays paused (and further failures silent) until the wait is over; the
  // flush tick runs the retry then.
  retryTicksLeft_ = static_cast<int>(std::ceil(static_cast<float>(wait) / ServerMgr::kFlushInterval));
  retryTag_ = tag;
}

void PacketMgr::runRetry(int tag) {
  // Resuming and clearing the flag must come before the checks: if one fails again, it raises a
  // new alert, which pauses the transport and sets the flag. With the flag still set, that alert
  // would be suppressed.
  server().resume();
  alertShowing_ = false;
  if (tag == 1) {
    checkNetwork(true);
  } else if (tag == 2) {
    if (sendingCheckNetwork()) server().flush();
  } else if (tag == 3) {
    if (sendingCheckNetwork()) requestTicket();
  }
}

void PacketMgr::serverError() {
  if (!alertShowing_) showConnectionAlert(1);
}

void PacketMgr::accountServerError() {
  // The address moves on even when an alert is already up, and before a new one is shown, so Retry
  // goes to the next server.
  setRandomServer(kAccountServer);
  serverError();
}

void PacketMgr::gameServerError() {
  setRandomServer(kGameServer);
  serverError();
}

void PacketMgr::versionServerError() {
  setRandomServer(kVersionServer);
  serverError();
}

void PacketMgr::allServerError() {
  setRandomServer(kAllServers);
  serverError();
}

void PacketMgr::serverMaintenance(const std::string& title, const std::string& message) {
  if (alertShowing_) return;
  showAlert(title, message, "Retry", 1, retryCallback_);
  replies_->maintenance();
  alertShowing_ = true;
}

void PacketMgr::versionError() {
  std::function<bool()> open = services_.openStorePage;
  // The callback holds its own copy of open and not this manager, so it can still run after the
  // manager is gone.
  showAlert("New Version Released", "please update before start", "Update", 1, [open](int, int) {
    if (open)
      open();
    else
      services::AdMgr::sharedMgr()->openAppPage();
  });
  server().pause();
}

}  // namespace net
