/*
 * Parses JSON text with RapidJSON and lays the settings it finds over a copy of the caller's
 * configuration, which replaces the original only if nothing was refused. The reader and the code
 * around it share one error string: the first failure fills it, and from then on the remaining
 * reads do nothing. Each section is first checked to be an object with known keys, then read
 * member by member with its own bounds. Settings the text leaves out keep the value they had
 * before the call.
 */
#include "server/ConfigLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace server {

namespace {

using rapidjson::Value;

// Reads one member into `out` when present; records the first error.
class JsonReader {
public:
  // Keeps a reference, so the string must outlive the reader, and it must start empty because an
  // empty string is what counts as success.
  explicit JsonReader(std::string& error) : error_(error) {}

  // Also settles that the value is an object, which the member lookups of the other methods rely
  // on; call it before reading from a section. It looks at names only: a missing key is no error,
  // and value types are left to the typed readers.
  bool allowOnly(const Value& object, const char* where, std::initializer_list<const char*> keys) {
    if (!object.IsObject()) return fail(std::string(where) + " must be an object");
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || std::string(key) == it->name.GetString();
      if (!known) return fail(std::string("unknown setting \"") + it->name.GetString() + "\" in " + where);
    }
    return true;
  }

  // An absent key, or an earlier error, leaves `out` untouched. The bounds are inclusive and must
  // fit `Int`, since the value is narrowed to it after the check.
  template <typename Int>
  void integer(const Value& object, const char* key, Int& out, long long low, long long high) {
    if (!ok() || !object.HasMember(key)) return;
    const Value& v = object[key];
    // RapidJSON holds a number written with a fraction or exponent as a double, so 5.0 and 1e3 are
    // refused here as well as "5".
    if (!v.IsInt64()) return (void)fail(std::string("setting \"") + key + "\" must be a whole number");
    const long long n = v.GetInt64();
    // Compared as long long before the cast: a port of 65536 is reported as out of range instead
    // of being narrowed to another number.
    if (n < low || n > high) return (void)fail(std::string("setting \"") + key + "\" is out of range");
    out = static_cast<Int>(n);
  }

  void text(const Value& object, const char* key, std::string& out) {
    if (!ok() || !object.HasMember(key)) return;
    const Value& v = object[key];
    if (!v.IsString()) return (void)fail(std::string("setting \"") + key + "\" must be a text");
    // Copied by length, so a text containing an escaped zero character is not cut short there.
    out.assign(v.GetString(), v.GetStringLength());
  }

  void boolean(const Value& object, const char* key, bool& out) {
    if (!ok() || !object.HasMember(key)) return;
    const Value& v = object[key];
    if (!v.IsBool()) return (void)fail(std::string("setting \"") + key + "\" must be true or false");
    out = v.GetBool();
  }

  void texts(const Value& object, const char* key, std::vector<std::string>& out) {
    if (!ok() || !object.HasMember(key)) return;
    const Value& v = object[key];
    if (!v.IsArray()) return (void)fail(std::string("setting \"") + key + "\" must be a list of texts");
    // Gathered apart, so a wrong item halfway leaves `out` as it was. A good list replaces the
    // former one instead of adding to it, and an empty list clears it.
    std::vector<std::string> values;
    for (const Value& item : v.GetArray()) {
      if (!item.IsString()) return (void)fail(std::string("setting \"") + key + "\" must be a list of texts");
      values.emplace_back(item.GetString(), item.GetStringLength());
    }
    out = std::move(values);
  }

  bool ok() const { return error_.empty(); }
  // Keeps only the first message, so the reported error is the earliest one met. The message must
  // not be empty, or ok() would still hold; the constant false lets callers return the call
  // directly.
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

private:
  std::string& error_;
};

// Held as long long so that it can serve as an upper bound for integer() without wrapping.
constexpr long long kU32Max = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string ConfigLoader::applyJson(const std::string& jsonText, ServerConfig& config) {
  rapidjson::Document doc;
  doc.Parse(jsonText.c_str(), jsonText.size());
  if (doc.HasParseError()) {
    return std::string("configuration is not valid JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
           " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
  }
  std::string error;
  JsonReader r(error);
  // All reads go into this copy. With a good "port" followed by a bad "limits", the new port lands
  // here and is dropped with it.
  ServerConfig c = config;
  if (!r.allowOnly(doc, "the configuration",
                   {"listen", "port", "database", "gamePath", "versionPath", "limits", "rateLimits", "tls", "version",
                    "game", "catalogue"}))
    return error;
  r.texts(doc, "listen", c.listenAddresses);
  r.integer(doc, "port", c.port, 0, 65535);
  r.text(doc, "database", c.databasePath);
  r.text(doc, "gamePath", c.gamePath);
  r.text(doc, "versionPath", c.versionPath);
  if (r.ok() && doc.HasMember("limits")) {
    const Value& l = doc["limits"];
    // These names must match the reads below: one missing here is refused as unknown, and one
    // without a read would be accepted yet have no effect.
    if (r.allowOnly(
            l, "limits",
            {"maxBodyBytes", "maxHeaderBytes", "readTimeoutSeconds", "writeTimeoutSeconds", "keepAliveTimeoutSeconds",
             "keepAliveMaxCount", "threads", "requestDeadlineSeconds", "answerDeadlineSeconds", "connectionsPerAddress",
             "maxConnectionsPerAddress", "maxConnections", "lingerMilliseconds"})) {
      r.integer(l, "maxBodyBytes", c.limits.maxBodyBytes, 0, 64LL * 1024 * 1024);
      r.integer(l, "maxHeaderBytes", c.limits.maxHeaderBytes, 0, 1024 * 1024);
      r.integer(l, "readTimeoutSeconds", c.limits.readTimeoutSeconds, 0, 3600);
      r.integer(l, "writeTimeoutSeconds", c.limits.writeTimeoutSeconds, 0, 3600);
      r.integer(l, "keepAliveTimeoutSeconds", c.limits.keepAliveTimeoutSeconds, 0, 3600);
      r.integer(l, "keepAliveMaxCount", c.limits.keepAliveMaxCount, 0, 100000);
      r.integer(l, "threads", c.limits.threads, 0, 4096);
      r.integer(l, "requestDeadlineSeconds", c.limits.requestDeadlineSeconds, 0, 3600);
      r.integer(l, "answerDeadlineSeconds", c.limits.answerDeadlineSeconds, 0, 3600);
      r.integer(l, "connectionsPerAddress", c.limits.connectionsPerAddress, 0, 4096);
      r.integer(l, "maxConnectionsPerAddress", c.limits.maxConnectionsPerAddress, 0, 1000000);
      // The one limit here that starts at 1, so a file cannot set a cap of no connections at all.
      r.integer(l, "maxConnections", c.limits.maxConnections, 1, 1000000);
      r.integer(l, "lingerMilliseconds", c.limits.lingerMilliseconds, 0, 1000);
    }
  }
  if (r.ok() && doc.HasMember("rateLimits")) {
    const Value& l = doc["rateLimits"];
    // The pointers lead into the copy `c`, not into the caller's configuration. A new bucket needs
    // its name both here and in the key list below.
    const std::pair<const char*, RateLimitSetting*> buckets[] = {{"addressRequests", &c.rateLimits.addressRequests},
                                                                 {"addressFailures", &c.rateLimits.addressFailures},
                                                                 {"accountRequests", &c.rateLimits.accountRequests},
                                                                 {"accountFailures", &c.rateLimits.accountFailures},
                                                                 {"addressSignUps", &c.rateLimits.addressSignUps}};
    if (r.allowOnly(l, "rateLimits",
                    {"addressRequests", "addressFailures", "accountRequests", "accountFailures", "addressSignUps"})) {
      for (const auto& [key, bucket] : buckets) {
        // The ok() test ends the work after a bad field, because the break in the inner loop
        // leaves only that inner loop.
        if (!r.ok() || !l.HasMember(key)) continue;
        const Value& b = l[key];
        if (!r.allowOnly(b, key, {"perSecond", "burst"})) break;
        for (const auto& [field, out] : {std::pair<const char*, double*>{"perSecond", &bucket->perSecond},
                                         std::pair<const char*, double*>{"burst", &bucket->burst}}) {
          if (!b.HasMember(field)) continue;
          // IsNumber must come first, as GetDouble may only be called on a number. Whole numbers
          // and fractions both pass, and so do the limits 0 and 1e9 themselves.
          if (!b[field].IsNumber() || b[field].GetDouble() < 0 || b[field].GetDouble() > 1e9) {
            r.fail(std::string("setting \"") + field + "\" in " + key + " must be a number from 0 to 1e9");
            break;
          }
          *out = b[field].GetDouble();
        }
      }
    }
  }
  if (r.ok() && doc.HasMember("tls")) {
    const Value& t = doc["tls"];
    if (r.allowOnly(t, "tls", {"certificateFile", "privateKeyFile", "plainHttpOutsideLoopback"})) {
      // Only the paths are stored; neither file is opened here, so a wrong path is not noticed at
      // this point.
      r.text(t, "certificateFile", c.tls.certificateFile);
      r.text(t, "privateKeyFile", c.tls.privateKeyFile);
      r.boolean(t, "plainHttpOutsideLoopback", c.tls.plainHttpOutsideLoopback);
    }
  }
  if (r.ok() && doc.HasMember("version")) {
    const Value& v = doc["version"];
    if (r.allowOnly(v, "version", {"clientVersion", "maintenance", "maintenanceTitle", "maintenanceMessage"})) {
      r.integer(v, "clientVersion", c.version.clientVersion, 0, std::numeric_limits<int>::max());
      r.boolean(v, "maintenance", c.version.maintenance);
      r.text(v, "maintenanceTitle", c.version.maintenanceTitle);
      r.text(v, "maintenanceMessage", c.version.maintenanceMessage);
    }
  }
  if (r.ok() && doc.HasMember("game")) {
    const Value& g = doc["game"];
    if (r.allowOnly(g, "game",
                    {"ticketLifetimeSeconds", "timeWindowSeconds", "replayKeepSeconds", "ladderPeriodSeconds",
                     "battleGrantSeconds", "battleCooldownSeconds", "exchangeRates", "maxTapsPerSecond",
                     "warOfferSeconds", "matchBandPercent", "newcomerSeconds"})) {
      r.integer(g, "ticketLifetimeSeconds", c.game.ticketLifetimeSeconds, 0, kU32Max);
      r.integer(g, "timeWindowSeconds", c.game.timeWindowSeconds, 0, kU32Max);
      r.integer(g, "replayKeepSeconds", c.game.replayKeepSeconds, 0, kU32Max);
      r.integer(g, "ladderPeriodSeconds", c.game.ladderPeriodSeconds, 0, kU32Max);
      r.integer(g, "battleGrantSeconds", c.game.battleGrantSeconds, 0, kU32Max);
      r.integer(g, "battleCooldownSeconds", c.game.battleCooldownSeconds, 0, kU32Max);
      r.integer(g, "warOfferSeconds", c.game.warOfferSeconds, 0, kU32Max);
      r.integer(g, "matchBandPercent", c.game.matchBandPercent, 100, 100000);
      r.integer(g, "newcomerSeconds", c.game.newcomerSeconds, 0, kU32Max);
      // Read by hand because integer() would refuse a fraction: 12.5 is accepted here.
      if (r.ok() && g.HasMember("maxTapsPerSecond")) {
        const Value& taps = g["maxTapsPerSecond"];
        if (!taps.IsNumber() || taps.GetDouble() < 0 || taps.GetDouble() > 1000)
          r.fail("setting \"maxTapsPerSecond\" must be a number from 0 to 1000");
        else
          c.game.maxTapsPerSecond = taps.GetDouble();
      }
      if (r.ok() && g.HasMember("exchangeRates")) {
        const Value& rates = g["exchangeRates"];
        if (!rates.IsArray() || rates.Size() != 3) {
          r.fail("setting \"exchangeRates\" must be a list of three numbers");
        } else {
          // Zero is refused, unlike in most numeric settings here. If the second rate is bad, the
          // first is already in `c`, which is then discarded whole.
          for (rapidjson::SizeType k = 0; k < 3 && r.ok(); ++k) {
            if (!rates[k].IsNumber() || rates[k].GetDouble() <= 0 || rates[k].GetDouble() > 1e9) {
              r.fail("setting \"exchangeRates\" must be a list of three positive numbers");
            } else {
              c.game.exchangeRates[k] = rates[k].GetDouble();
            }
          }
        }
      }
    }
  }
  if (r.ok() && doc.HasMember("catalogue")) {
    const Value& k = doc["catalogue"];
    if (r.allowOnly(k, "catalogue", {"settingsFile", "keyFile"})) {
      r.text(k, "settingsFile", c.catalogue.settingsFile);
      r.text(k, "keyFile", c.catalogue.keyFile);
    }
  }
  // The single gate for every section above: the copy is moved into place only past this check.
  if (!error.empty()) return error;
  config = std::move(c);
  return {};
}

std::string ConfigLoader::applyFile(const std::string& path, ServerConfig& config) {
  // Opened as binary so that the byte offset in a parse error counts the bytes of the file itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read configuration file \"" + path + "\"";
  std::ostringstream text;
  text << in.rdbuf();
  const std::string error = applyJson(text.str(), config);
  // Puts the path before the message. An empty file gets here too, as a parse error, since empty
  // text is not a JSON document.
  return error.empty() ? error : path + ": " + error;
}

}  // namespace server
