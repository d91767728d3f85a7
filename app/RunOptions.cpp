/*
 * Turns the command line into RunOptions and produces the usage text. One description of the
 * options serves both, so the help and the parser cannot drift apart. Values are written straight
 * into the bound RunOptions while CLI11 parses, and a bad value surfaces as a ParseError that
 * becomes a message and an empty result.
 */
#include "app/RunOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>
#include <string_view>

namespace app {
namespace {

// The whole text must be consumed: "326dpi" stops at the d and is refused, and so is an empty
// text.
bool parseFloat(std::string_view text, float& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// "WIDTHxHEIGHT", both positive.
bool parseSize(std::string_view text, float& w, float& h) {
  // "640x1136" splits at the first x into 640 and 1136. A side left out, as in "640x", is an empty
  // text and fails. The outputs may already be changed when this returns false.
  const auto x = text.find('x');
  return x != std::string_view::npos && parseFloat(text.substr(0, x), w) && parseFloat(text.substr(x + 1), h) &&
         w > 0 && h > 0;
}

// A check with the game's own message (CLI11's own ones name double ranges) for a value that
// must read as a number for which `accept` holds.
template <typename Number, typename Accept>
CLI::Validator numberCheck(const char* needs, Accept accept) {
  // An empty string tells CLI11 the value is good, any other text is the error. For whole frames
  // "12.5" fails because reading stops at the point, and "-5" reads well but fails the n >= 0
  // test.
  return CLI::Validator(
      [needs, accept](std::string& text) -> std::string {
        Number value{};
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && ptr == text.data() + text.size() && accept(value)) return {};
        return std::string(needs) + ", got '" + text + "'";
      },
      "");
}

// The command line's options, bound to `options`. Built afresh for each parse: CLI11 keeps what
// it parsed in the App.
void describe(CLI::App& cli, RunOptions& options) {
  // CLI11 keeps references to these fields, so the options must outlive the parse.
  cli.add_flag("--headless", options.headless, "run without a window (also when there is no display)");
  cli.add_flag("--offline", options.offline, "play without the game's servers (the clock comes from this machine)");
  cli.add_option("--assets", options.assetsDirectory, "the built asset tree (default: the build's)")->type_name("DIR");
  cli.add_option("--writable", options.writableDirectory,
                 "where saves and the installation key live (default: ~/.local/share/tilvane)")
      ->type_name("DIR");
  cli.add_option("--settings", options.settingsFile, "the build settings (default: <assets>/settings.json)")
      ->type_name("FILE");
  // The check runs only on text the user gave, so the default of -1 stands although -1 cannot be
  // typed.
  cli.add_option("--frames", options.frames,
                 "frames to run at 60 per second (default: until the window is closed; 600 headless)")
      ->type_name("N")
      ->check(numberCheck<int>("needs a whole number of frames", [](int n) { return n >= 0; }));
  cli.add_option("--screenshot", options.screenshotFile,
                 "after the frames, save the window as PNG (drawn offscreen without a display)")
      ->type_name("FILE");
  cli.add_option_function<std::string>(
         "--size",
         [&options](const std::string& text) {
           // One text fills two fields, hence a function instead of a bound variable. The
           // exception is a ParseError, so parseRunOptions catches it like CLI11's own.
           if (!parseSize(text, options.width, options.height)) {
             throw CLI::ValidationError("--size", "needs WIDTHxHEIGHT in pixels, got '" + text + "'");
           }
         },
         "window size in pixels (default 640x1136, shrunk to fit the screen)")
      ->type_name("WxH");
  cli.add_option("--dpi", options.dpi, "screen density the game lays out for (default 326)")
      ->type_name("D")
      ->check(numberCheck<float>("needs a positive number", [](float d) { return d > 0; }));
}

}  // namespace

std::string runUsage() {
  // Only there to give the options something to bind to; nothing is parsed into it.
  RunOptions unused;
  CLI::App cli("Tilvane: the idle village game.", "tilvane");
  describe(cli, unused);
  return cli.help();
}

bool wantsHelp(int argc, const char* const* argv) {
  // Starts at 1 to pass over the program name. Whole arguments are compared, so the word counts
  // even where it stands as another option's value.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::ostream& errors) {
  RunOptions options;
  CLI::App cli("Tilvane: the idle village game.", "tilvane");
  describe(cli, options);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    errors << "tilvane: " << e.what() << "\n" << cli.help();
    return std::nullopt;
  }
  return options;
}

}  // namespace app
