/*
 * Turns the program's arguments into a ServerCommand: serve, operate on the database, show help,
 * or report an error. A Description declares the flags and commands to CLI11, and the callbacks of
 * the setting flags queue setters in Collected instead of touching the configuration. After the
 * parse, the file named by --config is applied first, the queued setters run over it, and
 * validateConfig checks the result. An operator command's words stay text until CLI11 has checked
 * them, and operatorRequest then turns them into a request.
 */
#include "server/ServerCommandLine.h"

#include "server/ConfigLoader.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace server {

namespace {

constexpr long long kNumberedMax = 999'999'999;  // client versions and row counts the commands take

// Whole numbers are read here rather than by CLI11, which reads "010" as octal.
bool wholeNumber(const std::string& text, long long low, long long high, long long& out) {
  long long value = 0;
  const char* end = text.data() + text.size();
  // Reads decimal digits only, with no leading space or plus sign: "010" is 10 and "+5" fails.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Testing `ptr` refuses trailing text such as "80x", and a number too large for long long sets
  // `ec`. `out` changes only on success.
  if (ec != std::errc() || ptr != end || value < low || value > high) return false;
  out = value;
  return true;
}

bool positiveRate(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also accepts "inf" and "nan", so a positive value alone would not be enough.
  return ec == std::errc() && ptr == end && std::isfinite(value) && value > 0;
}

// A check with a message that says what the value must be (CLI11 prints "NAME: message").
CLI::Validator check(std::function<bool(const std::string&)> accepts, std::string needs) {
  // CLI11 takes an empty result as acceptance and any other text as the error. It passes the value
  // by reference so that a validator may rewrite it; this one leaves it as given.
  return CLI::Validator(
      [accepts = std::move(accepts), needs = std::move(needs)](std::string& text) -> std::string {
        if (accepts(text)) return {};
        return needs + ", got '" + text + "'";
      },
      "");
}

CLI::Validator wholeNumberCheck(long long low, long long high) {
  return check(
      [low, high](const std::string& text) {
        // Only the verdict counts here; the code that uses the number parses the text again.
        long long unused = 0;
        return wholeNumber(text, low, high, unused);
      },
      "needs a whole number between " + std::to_string(low) + " and " + std::to_string(high));
}

// What the flags set, kept until the file named by --config has been read, then laid over it in
// the order given.
struct Collected {
  // Filled directly by the parse, since the file has to be known before any queued setter may run.
  std::string configFile;
  std::vector<std::function<void(ServerConfig&)>> settings;

  void later(std::function<void(ServerConfig&)> set) { settings.push_back(std::move(set)); }
};

// A flag with one text value that `apply` puts into the configuration.
CLI::Option* textFlag(CLI::App& app, Collected& collected, const std::string& name,
                      void (*apply)(ServerConfig&, const std::string&), const std::string& help,
                      const std::string& typeName) {
  return app
      .add_option_function<std::string>(
          name,
          [&collected, apply](const std::string& value) {
            // The setter runs after this callback has returned, so it holds its own copy of the
            // value. `collected` is held by reference and must outlive the parse.
            collected.later([apply, value](ServerConfig& c) { apply(c, value); });
          },
          help)
      ->type_name(typeName);
}

// A flag with a whole number from `low` to `high` that `apply` puts into the configuration.
CLI::Option* numberFlag(CLI::App& app, Collected& collected, const std::string& name, long long low, long long high,
                        void (*apply)(ServerConfig&, long long), const std::string& help) {
  return app
      .add_option_function<std::string>(
          name,
          [&collected, apply, low, high](const std::string& text) {
            long long value = 0;
            wholeNumber(text, low, high, value);  // the check below has accepted it
            collected.later([apply, value](ServerConfig& c) { apply(c, value); });
          },
          help)
      ->type_name("N")
      ->check(wholeNumberCheck(low, high));
}

// Where the database is: --db, or the file's "database". Serving and every operator command take them.
void addLocationFlags(CLI::App& app, Collected& collected) {
  app.add_option("--config", collected.configFile,
                 "read the settings from this JSON file first (the flags win over it)")
      ->type_name("FILE");
  // The lambda captures nothing, which is what lets it convert to the plain function pointer
  // textFlag takes.
  textFlag(
      app, collected, "--db", [](ServerConfig& c, const std::string& v) { c.databasePath = v; },
      "the SQLite file, or a postgresql:// address (default tilvane-server.db)", "PATH");
}

// The flags only serving takes; returned so that an operator command can refuse them.
std::vector<CLI::Option*> addServeFlags(CLI::App& app, Collected& collected) {
  std::vector<CLI::Option*> flags;
  // Each --listen takes one value, so a word after the address, such as a command, is not
  // swallowed as a second address. TakeAll overrides the policy by which the last value wins, and
  // the setter replaces the whole list, the configuration file's addresses included.
  flags.push_back(app.add_option_function<std::vector<std::string>>(
                         "--listen",
                         [&collected](const std::vector<std::string>& addresses) {
                           collected.later([addresses](ServerConfig& c) { c.listenAddresses = addresses; });
                         },
                         "an IPv4 address to serve on; give it once per address (the first replaces the default "
                         "127.0.0.101 to 127.0.0.104)")
                      ->type_name("ADDRESS")
                      ->allow_extra_args(false)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
  flags.push_back(numberFlag(
      app, collected, "--port", 0, 65535, [](ServerConfig& c, long long n) { c.port = static_cast<int>(n); },
      "the port on every address (default 9811; 0: any free port)"));
  // The upper bound is that of int, so the cast in the setter loses nothing.
  flags.push_back(numberFlag(
      app, collected, "--client-version", 0, std::numeric_limits<int>::max(),
      [](ServerConfig& c, long long n) { c.version.clientVersion = static_cast<int>(n); },
      "clients up to this version may run (default 15)"));
  // The check matters because the setter compares with "on" only: without it, a typo such as "onn"
  // would silently mean off.
  flags.push_back(textFlag(
                      app, collected, "--maintenance",
                      [](ServerConfig& c, const std::string& v) { c.version.maintenance = v == "on"; },
                      "answer the version check with the maintenance notice", "on|off")
                      ->check(check([](const std::string& v) { return v == "on" || v == "off"; }, "needs on or off")));
  flags.push_back(textFlag(
      app, collected, "--maintenance-title",
      [](ServerConfig& c, const std::string& v) { c.version.maintenanceTitle = v; },
      "the maintenance notice's title (one line)", "TEXT"));
  flags.push_back(textFlag(
      app, collected, "--maintenance-message",
      [](ServerConfig& c, const std::string& v) { c.version.maintenanceMessage = v; }, "the maintenance notice's text",
      "TEXT"));
  flags.push_back(numberFlag(
      app, collected, "--threads", 1, 256,
      [](ServerConfig& c, long long n) { c.limits.threads = static_cast<std::size_t>(n); },
      "worker threads per address (default four per processor, 8 to 64)"));
  flags.push_back(textFlag(
      app, collected, "--tls-cert", [](ServerConfig& c, const std::string& v) { c.tls.certificateFile = v; },
      "serve HTTPS with this PEM certificate chain (with --tls-key)", "FILE"));
  flags.push_back(textFlag(
      app, collected, "--tls-key", [](ServerConfig& c, const std::string& v) { c.tls.privateKeyFile = v; },
      "the PEM private key of --tls-cert", "FILE"));
  // Takes no value: giving it queues the setter, and leaving it out keeps the file's choice. The
  // command line can therefore turn this on but not off.
  flags.push_back(app.add_flag_callback(
      "--plain-http-outside-loopback",
      [&collected] { collected.later([](ServerConfig& c) { c.tls.plainHttpOutsideLoopback = true; }); },
      "serve plain HTTP on addresses outside loopback too (anyone on the way can read and reuse tickets)"));
  flags.push_back(textFlag(
      app, collected, "--catalogue", [](ServerConfig& c, const std::string& v) { c.catalogue.settingsFile = v; },
      "the game's settings file the rule checks read (empty: no rule checks)", "SETTINGS_FILE"));
  flags.push_back(textFlag(
      app, collected, "--catalogue-key", [](ServerConfig& c, const std::string& v) { c.catalogue.keyFile = v; },
      "the build settings file that holds the settings file's key", "BUILD_SETTINGS_FILE"));
  return flags;
}

// The words of the operator commands, as given.
struct OperatorWords {
  // An empty `rows` means the word was not given; for title and message the option's count decides
  // instead.
  std::string state, title, message, version, food, water, production, rows;
};

CLI::App* addOperator(CLI::App& cli, Collected& collected, const std::string& name, const std::string& description) {
  CLI::App* sub = cli.add_subcommand(name, description);
  // Gives each operator command its own --config and --db, so they may also stand after its name.
  // They fill the same Collected as the main ones.
  addLocationFlags(*sub, collected);
  return sub;
}

void addOperators(CLI::App& cli, Collected& collected, OperatorWords& words) {
  const auto numbered = wholeNumberCheck(0, kNumberedMax);
  CLI::App* maintenance = addOperator(cli, collected, "maintenance",
                                      "switch the maintenance notice on (with a title and a message) or off");
  // The words fill in the order they are declared here, so the order of these calls is part of the
  // command's syntax. Only the state is required.
  maintenance->add_option("STATE", words.state, "on or off")
      ->type_name("")
      ->required()
      ->check(check([](const std::string& v) { return v == "on" || v == "off"; }, "needs on or off"));
  maintenance->add_option("TITLE", words.title, "the notice's title (on only; one line)")->type_name("");
  maintenance->add_option("MESSAGE", words.message, "the notice's text (on only)")->type_name("");

  CLI::App* version =
      addOperator(cli, collected, "version", "set the client version clients may run up to, and ask them to re-check");
  version->add_option("N", words.version, "the client version")->type_name("")->required()->check(numbered);

  addOperator(cli, collected, "recheck", "ask running clients to re-check their version");

  CLI::App* rates = addOperator(cli, collected, "rates", "set the exchange rates (1000 = even)");
  const auto rate = check(positiveRate, "needs a positive rate");
  rates->add_option("FOOD", words.food, "food's rate")->type_name("")->required()->check(rate);
  rates->add_option("WATER", words.water, "water's rate")->type_name("")->required()->check(rate);
  rates->add_option("PRODUCTION", words.production, "production's rate")->type_name("")->required()->check(rate);

  addOperator(cli, collected, "stats", "count accounts, clans and battles");

  CLI::App* refusals = addOperator(
      cli, collected, "refusals",
      "list the accounts with the most refused reports, most first: id, refusals, the time of the last one, its "
      "reason");
  // Optional: when it is left out, the request keeps its default number of rows.
  refusals->add_option("N", words.rows, "how many accounts (default 20)")->type_name("")->check(numbered);
}

// The checked request of the operator command `sub`; empty command and an error when its words do
// not go together.
OperatorRequest operatorRequest(const CLI::App& sub, const OperatorWords& words, std::string& error) {
  OperatorRequest request;
  // `stats` matches no branch below and goes on with its name alone.
  request.command = sub.get_name();
  if (request.command == "maintenance") {
    if (words.state == "off") {
      // Words fill in order, so a message cannot come without a title and this one test covers
      // both.
      if (sub.count("TITLE") > 0) return error = "maintenance off takes no title or message", OperatorRequest{};
      request.values = {{"maintenance", "0"}};
    } else {
      // The version check's answer puts the title on a line of its own before the message.
      if (words.title.find('\n') != std::string::npos)
        return error = "the maintenance title must be one line", OperatorRequest{};
      request.values = {{"maintenance", "1"}};
      // The count tells a word given as "" from one left out: an empty title is passed on, a
      // missing one adds no entry.
      if (sub.count("TITLE") > 0) request.values.emplace_back("maintenanceTitle", words.title);
      if (sub.count("MESSAGE") > 0) request.values.emplace_back("maintenanceMessage", words.message);
    }
  } else if (request.command == "version") {
    long long n = 0;
    wholeNumber(words.version, 0, kNumberedMax, n);
    // The number is printed afresh, so "015" is passed on as "15".
    request.values = {{"clientVersion", std::to_string(n)}};
    request.asksRecheck = true;
  } else if (request.command == "recheck") {
    request.asksRecheck = true;
  } else if (request.command == "rates") {
    // The checked texts are joined unparsed, so no digit is lost to rounding: `rates 1000 900
    // 1100` gives "1000 900 1100".
    request.values = {{"exchangeRates", words.food + " " + words.water + " " + words.production}};
  } else if (request.command == "refusals" && !words.rows.empty()) {
    long long n = 0;
    wholeNumber(words.rows, 0, kNumberedMax, n);
    request.refusalRows = static_cast<std::size_t>(n);
  }
  return request;
}

constexpr const char* kFooter =
    "Plain HTTP is served on loopback addresses only, unless --plain-http-outside-loopback says\n"
    "otherwise; --tls-cert and --tls-key serve HTTPS. SIGHUP re-reads the configuration file for the\n"
    "version and maintenance settings. Operator commands act on the database (--db, or the one the\n"
    "--config file names); servers running on it pick the change up within about a second.\n";

// CLI11's sentence for the error, with the one for a flag that lacks its value ("--port: 1 required
// N missing") said plainly.
std::string sentenceOf(const CLI::ParseError& e) {
  const std::string what = e.what();
  const auto colon = what.find(": 1 required ");
  // Only a message of this exact shape is rewritten. The size test comes before the subtraction,
  // which would wrap around on a shorter text.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos && what.size() > 8 &&
      what.compare(what.size() - 8, 8, " missing") == 0) {
    // 13 is the length of ": 1 required " and 8 that of " missing". From "--port: 1 required N
    // missing" this takes "N", and the sentence becomes "--port needs a value (N)".
    const std::string type = what.substr(colon + 13, what.size() - 8 - colon - 13);
    return what.substr(0, colon) + " needs a value" + (type.empty() ? "" : " (" + type + ")");
  }
  return what;
}

// The whole command line, bound to what a parse collects. Built afresh for each parse (CLI11
// keeps what it parsed in the App) and for each help text (a parsed App's help is its chosen
// subcommand's).
struct Description {
  CLI::App cli{"Serves the version check (GET), account and game packets (POST); without a command, serves.",
               "tilvane-server"};
  // The options and callbacks of `cli` refer to this member and the next, so a Description has to
  // stay in place while its `cli` is in use.
  Collected collected;
  OperatorWords words;
  std::vector<CLI::Option*> serveOnly;

  Description() {
    cli.get_formatter()->label("Usage", "usage");
    cli.get_formatter()->column_width(34);
    // A flag given twice counts once, with the later value (as a wrapper script's default before
    // the operator's own).
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // CLI11 copies the option defaults into each option as it is added, so the policy above has to
    // be set before this call.
    addLocationFlags(cli, collected);
    // Kept so that the parser can tell afterwards which serving flags were given beside an
    // operator command.
    serveOnly = addServeFlags(cli, collected);
    // `serve` takes the flags above, before or after it.
    cli.add_subcommand("serve", "serve (the same as no command)")->fallthrough();
    addOperators(cli, collected, words);
    // At most one command may be given, and none is allowed too, as it means serving.
    cli.require_subcommand(0, 1);
    cli.footer(kFooter);
  }
};

// The help of the subcommand named `name`, or of the whole program for serving (with every
// subcommand in full when `all`).
std::string helpOf(const std::string& name, bool all) {
  Description fresh;
  if (name.empty() || name == "serve")
    return fresh.cli.help("", all ? CLI::AppFormatMode::All : CLI::AppFormatMode::Normal);
  // The program's name goes in as a prefix, so the usage line shows the command as it is typed.
  // The name has to be that of a declared command, because get_subcommand throws otherwise.
  return fresh.cli.get_subcommand(name)->help(fresh.cli.get_name());
}

}  // namespace

ServerCommand parseServerCommandLine(const std::vector<std::string>& arguments) {
  Description line;
  CLI::App& cli = line.cli;
  ServerCommand command;
  const auto chosenName = [&cli]() -> std::string {
    const auto chosen = cli.get_subcommands();
    return chosen.empty() ? std::string() : chosen.front()->get_name();
  };
  // CLI11 expects a vector of arguments in reverse order and consumes it while parsing. The
  // reversed copy leaves `arguments` whole for the error handling below.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to stand before the general one.
    // Returning here also means that help works without reading the configuration file.
    command.action = ServerCommand::Action::Help;
    command.text = helpOf(chosenName(), true);
    return command;
  } catch (const CLI::ParseError& e) {
    // A plain first word that CLI11 could not place is reported as a command: `stat` gives
    // "unknown command stat". An unknown flag in that place keeps CLI11's own sentence.
    const bool unknownCommand = chosenName().empty() && !arguments.empty() && arguments.front().rfind("-", 0) != 0 &&
                                dynamic_cast<const CLI::ExtrasError*>(&e);
    command.error = unknownCommand ? "unknown command " + arguments.front() : sentenceOf(e);
    command.text = helpOf(chosenName(), false);
    return command;
  }

  const auto chosen = cli.get_subcommands();
  // Null stands for serving, whether `serve` was written or no command at all.
  const CLI::App* sub = chosen.empty() || chosen.front()->get_name() == "serve" ? nullptr : chosen.front();
  if (sub) {
    // In `--port 80 stats` the flag belongs to the main program and parses without complaint, so
    // the combination is refused here instead of being ignored.
    for (const CLI::Option* flag : line.serveOnly) {
      if (flag->count() == 0) continue;
      command.error = flag->get_name() + " is a flag of serving; " + sub->get_name() + " takes --db and --config";
      command.text = helpOf(sub->get_name(), false);
      return command;
    }
    // An empty error text is the sign of success; the request itself is not looked at when the
    // text is set.
    command.request = operatorRequest(*sub, line.words, command.error);
    if (!command.error.empty()) {
      command.text = helpOf(sub->get_name(), false);
      return command;
    }
  }

  command.configFile = line.collected.configFile;
  if (!command.configFile.empty()) {
    // The file has to be applied before the setters below, or it would overwrite the flags. With
    // port 9000 in the file and `--port 9100`, the result is 9100.
    command.error = ConfigLoader::applyFile(command.configFile, command.config);
    if (!command.error.empty()) return command;
  }
  for (const auto& set : line.collected.settings) set(command.config);
  // Runs on the merged result, so a flag can still replace a value of the file that would not
  // pass. It applies to operator commands as well.
  command.error = validateConfig(command.config);
  if (!command.error.empty()) return command;
  // Set last, so each return with an error above leaves the action at its initial value.
  command.action = sub ? ServerCommand::Action::Operate : ServerCommand::Action::Serve;
  return command;
}

}  // namespace server
