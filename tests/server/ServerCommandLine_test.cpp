// tilvane-server's command line: the lines it accepts and what they set, the lines it refuses with
// the flag or word at fault named, the help, and the configuration file under the flags.
#include "server/ServerCommandLine.h"

#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::parseServerCommandLine;
using server::ServerCommand;
using server::ServerConfig;
using Action = ServerCommand::Action;
using Arguments = std::vector<std::string>;
using Values = std::vector<std::pair<std::string, std::string>>;

// Joins the arguments with single spaces for failure messages, so a failing table row can be told
// from the others. Nothing is quoted: {"--db", ""} comes out as "--db" with a trailing space, and
// an argument that holds spaces looks like several.
std::string shown(const Arguments& arguments) {
  std::string text;
  for (const auto& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text;
}

// The argument list passed to the parser does not include the program's name, so an empty list
// stands for a bare start of the server and must mean serving, not a request for help.
TEST(ServerCommandLine, DefaultsServeTheFourLoopbackAddressesOnPort9811) {
  const ServerCommand command = parseServerCommandLine({});
  // ASSERT ends the test here when the line is refused, since the settings compared below would
  // then mean nothing; the parser's own error is printed as the reason.
  ASSERT_EQ(command.action, Action::Serve) << command.error;
  // Vector equality also compares order, so the addresses must come in this sequence. The extra
  // parentheses keep the macro from splitting its argument at the commas inside the braces.
  EXPECT_EQ(command.config.listenAddresses,
            (std::vector<std::string>{"127.0.0.101", "127.0.0.102", "127.0.0.103", "127.0.0.104"}));
  EXPECT_EQ(command.config.port, 9811);
  EXPECT_EQ(command.config.databasePath, "tilvane-server.db");
  EXPECT_EQ(command.config.gamePath, "/sa");
  EXPECT_EQ(command.config.versionPath, "/an/sa");
  EXPECT_EQ(command.configFile, "");
  // Workers per address follow the machine, within bounds that leave a small machine enough to
  // share commits and a large one a sane thread count.
  EXPECT_GE(command.config.limits.threads, 8u);
  EXPECT_LE(command.config.limits.threads, 64u);
  // The bounds above hold on whatever machine runs the test; this equality ties the default to
  // defaultWorkerThreads(), so a constant that merely lies between 8 and 64 would fail wherever
  // the two differ.
  EXPECT_EQ(command.config.limits.threads, server::defaultWorkerThreads());
}

// Each row pairs a line with a predicate over the resulting configuration, so a row checks just
// the settings it is about. A new flag can be covered by adding a row, without touching the loop.
TEST(ServerCommandLine, ServingLinesSetTheirSettings) {
  struct Case {
    Arguments arguments;
    std::function<bool(const ServerConfig&)> holds;
  };
  const std::vector<Case> cases = {
      {{"serve"}, [](const ServerConfig& c) { return c.port == 9811; }},
      {{"--listen", "127.0.0.103", "--listen", "127.0.0.101"},
       [](const ServerConfig& c) {
         // Repeated --listen flags collect into a list, unlike --port, where the later value
         // replaces the earlier. The given order is kept, 103 before 101, and the list replaces
         // the four default addresses instead of adding to them.
         return c.listenAddresses == std::vector<std::string>{"127.0.0.103", "127.0.0.101"};
       }},
      {{"--port", "9900", "--db", "/tmp/x.db", "--client-version", "12", "--maintenance", "on", "--maintenance-title",
        "Closed", "--maintenance-message", "Back soon", "--threads", "3"},
       [](const ServerConfig& c) {
         // One long line sets seven flags with distinct values, so a flag stored in the wrong
         // field fails here. It also shows the conversions: "12" becomes a number and "on" becomes
         // true.
         return c.port == 9900 && c.databasePath == "/tmp/x.db" && c.version.clientVersion == 12 &&
                c.version.maintenance && c.version.maintenanceTitle == "Closed" &&
                c.version.maintenanceMessage == "Back soon" && c.limits.threads == 3;
       }},
      // The flags go before or after `serve`, and take their value after "=" too.
      {{"serve", "--port", "9901", "--db", "a.db"},
       [](const ServerConfig& c) { return c.port == 9901 && c.databasePath == "a.db"; }},
      {{"--port", "9902", "serve", "--threads", "4"},
       [](const ServerConfig& c) { return c.port == 9902 && c.limits.threads == 4; }},
      {{"--port=9903", "--listen=127.0.0.9"},
       [](const ServerConfig& c) {
         return c.port == 9903 && c.listenAddresses == std::vector<std::string>{"127.0.0.9"};
       }},
      // A number with a leading zero is decimal; a flag given twice keeps its later value.
      {{"--port", "010"}, [](const ServerConfig& c) { return c.port == 10; }},
      {{"--port", "9000", "--port", "0"}, [](const ServerConfig& c) { return c.port == 0; }},
      {{"--db", "wrapper.db", "--db", "own.db"}, [](const ServerConfig& c) { return c.databasePath == "own.db"; }},
      {{"--maintenance", "on", "--maintenance", "off"}, [](const ServerConfig& c) { return !c.version.maintenance; }},
      // A subcommand's name is a value where a flag takes one.
      {{"--maintenance-title", "stats"}, [](const ServerConfig& c) { return c.version.maintenanceTitle == "stats"; }},
      {{"--listen", "192.0.2.7", "--plain-http-outside-loopback"},
       [](const ServerConfig& c) { return c.tls.plainHttpOutsideLoopback && !c.tls.enabled(); }},
      {{"--tls-cert", "/x/cert.pem", "--tls-key", "/x/key.pem"},
       [](const ServerConfig& c) {
         // The test creates neither file, so the parser has to accept the two paths as plain text
         // without needing to open them.
         return c.tls.certificateFile == "/x/cert.pem" && c.tls.privateKeyFile == "/x/key.pem";
       }},
      {{"--catalogue", "", "--catalogue-key", "/x/settings.json"},
       [](const ServerConfig& c) { return !c.catalogue.enabled() && c.catalogue.keyFile == "/x/settings.json"; }},
  };
  for (const Case& c : cases) {
    const ServerCommand command = parseServerCommandLine(c.arguments);
    // A refused line ends the whole test, so later rows do not run; the message shows which line
    // it was and why the parser turned it down.
    ASSERT_EQ(command.action, Action::Serve) << shown(c.arguments) << ": " << command.error;
    EXPECT_TRUE(c.holds(command.config)) << shown(c.arguments);
  }
}

// An operator line is only turned into a request here; nothing is carried out. The rows compare
// that request and the database it is aimed at with what the words on the line should give.
TEST(ServerCommandLine, OperatorLinesMakeTheirRequests) {
  struct Case {
    Arguments arguments;
    std::string command;
    // Pairs are compared in order: state, then title, then message. Values are expected as
    // normalised text, so "on" becomes "1", "016" becomes "16", and the three rates become one
    // string joined by spaces. A title or message left off the line adds no pair.
    Values values;
    // Expected true for the version and recheck rows and false for the others, so changing
    // maintenance or the rates must not ask for a recheck. The defaults from here down let a row
    // stop early, but a row that sets a later field must spell out those before it, as in "false,
    // 20" ahead of a database.
    bool asksRecheck = false;
    // The count expected when a line gives none. It is compared for the other commands too, so
    // their requests must keep this default; "refusals 5" expects 5.
    std::size_t rows = 20;
    std::string database = "tilvane-server.db";
  };
  const std::vector<Case> cases = {
      {{"maintenance", "on"}, "maintenance", {{"maintenance", "1"}}},
      {{"maintenance", "on", "Back soon", "New hairs arrive"},
       "maintenance",
       {{"maintenance", "1"}, {"maintenanceTitle", "Back soon"}, {"maintenanceMessage", "New hairs arrive"}}},
      // A word that names a command is a title here.
      {{"maintenance", "on", "version"}, "maintenance", {{"maintenance", "1"}, {"maintenanceTitle", "version"}}},
      {{"maintenance", "off", "--db", "g.db"}, "maintenance", {{"maintenance", "0"}}, false, 20, "g.db"},
      {{"version", "16"}, "version", {{"clientVersion", "16"}}, true},
      {{"version", "016"}, "version", {{"clientVersion", "16"}}, true},
      {{"recheck"}, "recheck", {}, true},
      {{"rates", "1200", "800.5", "1000"}, "rates", {{"exchangeRates", "1200 800.5 1000"}}},
      {{"stats", "--db", "postgresql://u@127.0.0.1/g"}, "stats", {}, false, 20, "postgresql://u@127.0.0.1/g"},
      {{"refusals"}, "refusals", {}},
      {{"refusals", "5"}, "refusals", {}, false, 5},
      // The database may be named before the command (as scripts/server does) or after it; the
      // one after wins.
      {{"--db", "a.db", "stats"}, "stats", {}, false, 20, "a.db"},
      {{"--db", "a.db", "stats", "--db", "b.db"}, "stats", {}, false, 20, "b.db"},
  };
  for (const Case& c : cases) {
    const ServerCommand command = parseServerCommandLine(c.arguments);
    ASSERT_EQ(command.action, Action::Operate) << shown(c.arguments) << ": " << command.error;
    EXPECT_EQ(command.request.command, c.command) << shown(c.arguments);
    EXPECT_EQ(command.request.values, c.values) << shown(c.arguments);
    EXPECT_EQ(command.request.asksRecheck, c.asksRecheck) << shown(c.arguments);
    EXPECT_EQ(command.request.refusalRows, c.rows) << shown(c.arguments);
    // The database is not part of the request; it stays in the configuration, where serving lines
    // put it as well.
    EXPECT_EQ(command.config.databasePath, c.database) << shown(c.arguments);
  }
}

// A refusal has two parts: error says what was wrong, and text holds the usage that fits the line.
// Both are matched by substring, so the wording around the expected words may change freely.
TEST(ServerCommandLine, BadLinesAreRefusedWithTheFlagOrWordNamedAndTheUsage) {
  struct Case {
    Arguments arguments;
    std::string mentions;
    // Tells which usage was chosen: "--listen" marks the one for serving, while the operator rows
    // look for their command's name. For "--port 9 stats" the flag comes first, yet the usage has
    // to be the one for stats.
    std::string usageNames;  // a word of the usage shown with it
  };
  // Several rows sit just outside a range: 0 and 257 for --threads, and 2147483648, one more than
  // a signed 32-bit integer holds, for --client-version. The nan and inf rows matter because a
  // lone test for "not above zero" lets both through: comparisons with nan are false, and inf is
  // above zero.
  const std::vector<Case> cases = {
      {{"--port"}, "--port needs a value (N)", "--listen"},
      {{"--port", "70000"}, "--port", "--listen"},
      {{"--port", "12x"}, "--port", "--listen"},
      {{"--port", "-1"}, "--port", "--listen"},
      {{"--threads", "0"}, "--threads", "--listen"},
      {{"--threads", "257"}, "--threads", "--listen"},
      {{"--client-version", "2147483648"}, "--client-version", "--listen"},
      {{"--maintenance", "maybe"}, "--maintenance", "--listen"},
      {{"--maintenance"}, "--maintenance needs a value", "--listen"},
      {{"--listen"}, "--listen needs a value", "--listen"},
      {{"--listen", "127.0.0.1", "127.0.0.2"}, "127.0.0.2", "--listen"},
      {{"--frobnicate"}, "--frobnicate", "--listen"},
      {{"--config"}, "--config needs a value", "--listen"},
      {{"--db"}, "--db needs a value", "--listen"},
      {{"frobnicate"}, "unknown command frobnicate", "refusals"},
      {{"serve", "stats"}, "stats", "--listen"},
      {{"serve", "--bogus"}, "--bogus", "--listen"},
      {{"stats", "--port", "9"}, "--port", "stats"},
      {{"--port", "9", "stats"}, "--port is a flag of serving", "stats"},
      {{"--plain-http-outside-loopback", "recheck"}, "--plain-http-outside-loopback", "recheck"},
      {{"maintenance"}, "STATE", "maintenance"},
      {{"maintenance", "maybe"}, "needs on or off", "maintenance"},
      {{"maintenance", "off", "Title"}, "off takes no title", "maintenance"},
      {{"maintenance", "on", "a", "b", "c"}, "c", "maintenance"},
      {{"maintenance", "on", "two\nlines"}, "one line", "maintenance"},
      {{"version"}, "N", "version"},
      {{"version", "-3"}, "-3", "version"},
      {{"version", "12", "13"}, "13", "version"},
      {{"recheck", "now"}, "now", "recheck"},
      {{"rates", "1000", "1000"}, "PRODUCTION", "rates"},
      {{"rates", "1000", "0", "1000"}, "WATER", "rates"},
      {{"rates", "1000", "nan", "1000"}, "nan", "rates"},
      {{"rates", "1000", "1000", "inf"}, "inf", "rates"},
      {{"stats", "--db"}, "--db needs a value", "stats"},
      {{"refusals", "ten"}, "ten", "refusals"},
      {{"refusals", "5", "6"}, "6", "refusals"},
  };
  for (const Case& c : cases) {
    const ServerCommand command = parseServerCommandLine(c.arguments);
    // EXPECT is used here, not ASSERT, because the rows do not depend on each other; one run then
    // reports all the lines that are wrongly accepted or badly explained.
    EXPECT_EQ(command.action, Action::Refuse) << shown(c.arguments);
    EXPECT_NE(command.error.find(c.mentions), std::string::npos) << shown(c.arguments) << ": " << command.error;
    EXPECT_NE(command.text.find("usage: tilvane-server"), std::string::npos) << shown(c.arguments) << ":\n"
                                                                             << command.text;
    EXPECT_NE(command.text.find(c.usageNames), std::string::npos) << shown(c.arguments) << ":\n" << command.text;
  }
}

// Lines CLI11 takes whose settings cannot run are refused by the configuration's own checks, with
// no usage: the line's shape was right.
TEST(ServerCommandLine, SettingsThatCannotRunAreRefusedWithoutTheUsage) {
  const std::vector<std::pair<Arguments, std::string>> cases = {
      {{"--listen", "localhost"}, "localhost"},         {{"--listen", "127.0.0.1;rm"}, "127.0.0.1;rm"},
      {{"--maintenance-title", "two\nlines"}, "title"}, {{"--db", ""}, "database path"},
      {{"stats", "--db", ""}, "database path"},
  };
  for (const auto& [arguments, mentions] : cases) {
    const ServerCommand command = parseServerCommandLine(arguments);
    EXPECT_EQ(command.action, Action::Refuse) << shown(arguments);
    EXPECT_NE(command.error.find(mentions), std::string::npos) << shown(arguments) << ": " << command.error;
    EXPECT_EQ(command.text, "") << shown(arguments);
  }
}

TEST(ServerCommandLine, HelpListsTheFlagsAndCommandsBeforeAnythingElse) {
  struct Case {
    Arguments arguments;
    std::vector<std::string> lists;
    // A word the help must not contain, used to show that a command's help stays with its own
    // flags; left empty when the row has nothing to exclude.
    std::string leavesOut;
  };
  // "--help --bogus" must still give help, so the request for it wins over an unknown flag that
  // would otherwise be refused. The top-level help also has to reach into the commands: PRODUCTION
  // is a value of rates, not a flag.
  const std::vector<Case> cases = {
      {{"--help"},
       {"--listen",
        "--port",
        "--db",
        "--config",
        "--client-version",
        "--maintenance-title",
        "--maintenance-message",
        "--threads",
        "--tls-cert",
        "--tls-key",
        "--plain-http-outside-loopback",
        "--catalogue",
        "--catalogue-key",
        "maintenance",
        "version",
        "recheck",
        "rates",
        "stats",
        "refusals",
        "PRODUCTION"},
       ""},
      {{"-h"}, {"--listen", "refusals"}, ""},
      {{"--help", "--bogus"}, {"--listen"}, ""},
      {{"serve", "--help"}, {"--listen", "--tls-key"}, ""},
      {{"stats", "--help"}, {"--db", "--config", "accounts, clans and battles"}, "--listen"},
      {{"maintenance", "--help"}, {"STATE", "TITLE", "MESSAGE", "--db"}, "--port"},
  };
  for (const Case& c : cases) {
    const ServerCommand command = parseServerCommandLine(c.arguments);
    ASSERT_EQ(command.action, Action::Help) << shown(c.arguments) << ": " << command.error;
    for (const std::string& word : c.lists)
      EXPECT_NE(command.text.find(word), std::string::npos) << shown(c.arguments) << " lacks " << word;
    // Searching for an empty string succeeds at position 0, so without this guard the rows that
    // exclude nothing would fail.
    if (!c.leavesOut.empty()) {
      EXPECT_EQ(command.text.find(c.leavesOut), std::string::npos) << shown(c.arguments);
    }
  }
}

TEST(ServerCommandLine, TheFileIsReadFirstAndTheFlagsWinOverItWhereverItStands) {
  servertest::ScratchDir dir;
  // The file sets the port to 9000 while the lines below pass 9001, so the result shows which
  // source won. The scratch directory has to outlive the parse calls, which read the file through
  // this path.
  const std::string path = dir.write("server.json", R"({
    "listen": ["127.0.0.102"], "port": 9000, "database": "game.db",
    "limits": {"maxBodyBytes": 2048, "threads": 2, "readTimeoutSeconds": 3, "maxConnections": 300,
               "lingerMilliseconds": 0},
    "version": {"clientVersion": 14, "maintenance": true, "maintenanceTitle": "T", "maintenanceMessage": "M"},
    "game": {"ticketLifetimeSeconds": 600, "exchangeRates": [900, 1000.5, 1100], "matchBandPercent": 300,
             "newcomerSeconds": 0}
  })");
  // The same flag and file are tried with the file last, first and after the serve word. Applying
  // settings simply in the order of the line would give 9000 for the first arrangement.
  for (const Arguments& arguments :
       {Arguments{"--port", "9001", "--config", path}, Arguments{"--config", path, "--port", "9001"},
        Arguments{"serve", "--config", path, "--port", "9001"}}) {
    const ServerCommand command = parseServerCommandLine(arguments);
    ASSERT_EQ(command.action, Action::Serve) << shown(arguments) << ": " << command.error;
    const ServerConfig& c = command.config;
    EXPECT_EQ(command.configFile, path);
    EXPECT_EQ(c.listenAddresses, std::vector<std::string>{"127.0.0.102"});
    EXPECT_EQ(c.port, 9001);
    EXPECT_EQ(c.databasePath, "game.db");
    EXPECT_EQ(c.limits.maxBodyBytes, 2048u);
    // Two threads is below the default's lower bound of 8, so this value can only have come from
    // the file; a flag for one setting must leave the file's other settings in place.
    EXPECT_EQ(c.limits.threads, 2u);
    EXPECT_EQ(c.limits.readTimeoutSeconds, 3);
    EXPECT_EQ(c.limits.maxConnections, 300u);
    // A zero written in the file is a real value and must not be taken as "not set";
    // newcomerSeconds below is checked for the same reason.
    EXPECT_EQ(c.limits.lingerMilliseconds, 0);
    EXPECT_EQ(c.version.clientVersion, 14);
    EXPECT_TRUE(c.version.maintenance);
    EXPECT_EQ(c.game.ticketLifetimeSeconds, 600u);
    // Exact comparison of doubles works here because 900, 1000.5 and 1100 all have exact binary
    // forms; a rate such as 0.1 would call for more care.
    EXPECT_EQ(c.game.exchangeRates, (std::array<double, 3>{900, 1000.5, 1100}));
    EXPECT_EQ(c.game.matchBandPercent, 300u);
    EXPECT_EQ(c.game.newcomerSeconds, 0u);
  }
  // An operator command finds the file's database, unless --db names another.
  EXPECT_EQ(parseServerCommandLine({"stats", "--config", path}).config.databasePath, "game.db");
  EXPECT_EQ(parseServerCommandLine({"--config", path, "stats"}).config.databasePath, "game.db");
  // The flag stands before --config here, so it would be lost if the file were applied at the
  // point where it is named.
  EXPECT_EQ(parseServerCommandLine({"stats", "--db", "other.db", "--config", path}).config.databasePath, "other.db");
}

TEST(ServerCommandLine, AMissingOrBadFileIsRefusedWithoutTheUsage) {
  servertest::ScratchDir dir;
  // Readable but malformed, which separates the JSON error from the "cannot read" error of a path
  // that was never written.
  const std::string broken = dir.write("broken.json", "{ broken");
  const std::vector<std::pair<Arguments, std::string>> cases = {
      {{"--config", dir.file("absent.json")}, "cannot read"},
      {{"stats", "--config", dir.file("absent.json")}, "cannot read"},
      {{"--config", broken}, "not valid JSON"},
      {{"version", "3", "--config", broken}, "not valid JSON"},
  };
  for (const auto& [arguments, mentions] : cases) {
    const ServerCommand command = parseServerCommandLine(arguments);
    EXPECT_EQ(command.action, Action::Refuse) << shown(arguments);
    EXPECT_NE(command.error.find(mentions), std::string::npos) << shown(arguments) << ": " << command.error;
    // The line itself was well formed and only the file was at fault, so showing the usage would
    // point the operator to the wrong place.
    EXPECT_EQ(command.text, "") << shown(arguments);
  }
}

TEST(ServerCommandLine, ValuesThatParseButCannotRunAreRefused) {
  struct Case {
    const char* json;
    const char* mentions;
  };
  // Both files are valid JSON with known value types, so the refusal has to come from checks on
  // the values: an empty listen list leaves no address to serve, and 1199 is one second short of 2
  // x 600.
  const std::vector<Case> cases = {
      {R"({"listen": [], "limits": {"maxBodyBytes": 10}})", "listen"},
      // A post is accepted for twice the window; its stored reply must last as long.
      {R"({"game": {"timeWindowSeconds": 600, "replayKeepSeconds": 1199}})", "twice the time window"},
  };
  servertest::ScratchDir dir;
  for (const Case& c : cases) {
    // The rows share one file name, so each file has to be parsed before the next row writes its
    // own.
    const std::string path = dir.write("s.json", c.json);
    const ServerCommand command = parseServerCommandLine({"--config", path});
    EXPECT_EQ(command.action, Action::Refuse) << c.json;
    EXPECT_NE(command.error.find(c.mentions), std::string::npos) << c.json << ": " << command.error;
  }
  // The other side of the limit: 1200 is exactly twice 600 and must be accepted, so the check
  // refuses only smaller values. An empty error is the sign of acceptance.
  const std::string path = dir.write("s.json", R"({"game": {"timeWindowSeconds": 600, "replayKeepSeconds": 1200}})");
  EXPECT_EQ(parseServerCommandLine({"--config", path}).error, "");
}

}  // namespace
