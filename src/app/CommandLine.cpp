/*
 * Turns the program's arguments into options, then prints the help, reports an error or starts the
 * kit's run. One table describes the options: parse looks words up in it and calls the entry's
 * function to check and store the value, while helpText prints the same entries. The game's own
 * options go into a global that lasts for one run and is read through gameOptions; the kit's
 * options are passed straight to GameLib::run. The controls in the help are built from the default
 * key and pad maps, so they follow those defaults.
 */
#include "app/CommandLine.h"
#include "app/GameFolder.h"
#include "data/config/KeyConfig.h"
#include "input/InputState.h"

#include "GameLib/Base/TextEncoding.h"
#include "GameLib/GameLib.h"
#include "GameLib/Input/Joystick.h"
#include "GameLib/Input/Keyboard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace CommandLine {
namespace {

// The options of the run main starts: written before the kit runs (so
// before the first callback), only read during the run, and put back to
// the defaults when main returns, where a second run in the same process
// (a test's) finds them.
GameOptions gGameOptions;

// Gives the run its options for the lifetime of the object.
class RunOptionsScope {
public:
  explicit RunOptionsScope(const GameOptions& options) {
    gGameOptions = options;
    GameLib::setDebugToStandardError(options.verbose);
  }
  ~RunOptionsScope() {
    gGameOptions = GameOptions();
    GameLib::setDebugToStandardError(false);
  }
  // A copy's destructor would reset the options while the run still reads them.
  RunOptionsScope(const RunOptionsScope&) = delete;
  RunOptionsScope& operator=(const RunOptionsScope&) = delete;
};

// A whole non-negative decimal number that fits an int.
bool parseCount(const std::string& text, int* out) {
  // INT_MAX has ten digits, so longer text is refused before conversion and the rest fits a long
  // long. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  // Catches ten-digit values above the int range, such as 2147483648.
  if (value > INT_MAX) {
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

// Returns the error text, empty on success.
using Apply = std::function<std::string(ParseResult&, const std::string& value)>;

// One row of the option table. The function in apply gets the value, or an empty string for an
// option that takes none, and stores it in the result; a text it returns ends the parse as an
// error.
struct Option {
  const char* name;
  const char* argument; // null: takes no value
  const char* help;
  bool repeatable; // each use adds; otherwise the last use wins (wrappers pass defaults first)
  Apply apply;
};

const Option options[] = {
    {"--data", "DIR",
     "the game folder (default: the installed game, ../share/quillmarsh beside the program, or the build's sample "
     "game)",
     false,
     [](ParseResult& r, const std::string& v) -> std::string {
       if (v.empty())
         return "--data needs a folder";
       r.options.gameDirectory = v;
       return {};
     }},
    {"--headless", nullptr, "run without a display: offscreen OpenGL (software), no sound device, no frame pacing",
     false,
     [](ParseResult& r, const std::string&) -> std::string {
       r.options.headless = true;
       return {};
     }},
    {"--frames", "N", "end after N frames", false,
     [](ParseResult& r, const std::string& v) -> std::string {
       int n = 0;
       // parseCount accepts 0, so the lower bound is checked here.
       if (!parseCount(v, &n) || n < 1)
         return "--frames needs a whole number of at least 1, not '" + v + "'";
       r.options.frameLimit = n;
       return {};
     }},
    {"--input", "FILE", "play the keys and pad buttons of a script instead of the keyboard and pads", false,
     [](ParseResult& r, const std::string& v) -> std::string {
       if (v.empty())
         return "--input needs a file";
       r.options.inputScript = v;
       return {};
     }},
    {"--shot", "N:FILE", "write a screenshot (BMP) of frame N (0 = the first) to FILE; repeatable", true,
     [](ParseResult& r, const std::string& v) -> std::string {
       // Splits at the first colon, so the file name may hold more of them: "60:a:b.bmp" is frame
       // 60 and file "a:b.bmp". A missing colon, a bad frame number or an empty file name is
       // refused.
       size_t colon = v.find(':');
       int frame = 0;
       if (colon == std::string::npos || !parseCount(v.substr(0, colon), &frame) || colon + 1 == v.size()) {
         return "--shot needs FRAME:FILE (for example 60:shot.bmp), not '" + v + "'";
       }
       r.options.shots.push_back({frame, v.substr(colon + 1)});
       return {};
     }},
    {"--seed", "N", "start the game's random generator from N (default: the clock), for tests and replays", false,
     [](ParseResult& r, const std::string& v) -> std::string {
       char* end = nullptr;
       // strtoull sets errno only on failure, so an older value must be cleared for the test below
       // to mean anything.
       errno = 0;
       const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
       // The first character must be a digit because strtoull would skip spaces and accept a sign,
       // turning "-1" into a huge number. The end pointer catches trailing text such as "12x", and
       // the last test keeps the value within 32 bits.
       if (v.empty() || v[0] < '0' || v[0] > '9' || *end != 0 || errno != 0 || n > 0xffffffffull) {
         return "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
       }
       r.game.seed = static_cast<std::uint32_t>(n);
       return {};
     }},
    {"--verbose", nullptr, "write the debug stream (files skipped, names not found, ...) to standard error", false,
     [](ParseResult& r, const std::string&) -> std::string {
       r.game.verbose = true;
       return {};
     }},
    {"--help", nullptr, "show this help and exit", false,
     [](ParseResult&, const std::string&) -> std::string { return {}; }},
};

// "program: message", as a terminal shows it.
void printErrorLine(const std::string& program, const std::string& message) {
  std::fprintf(stderr, "%s\n", GameLib::textForTerminal(program + ": " + message).c_str());
}

// Keeps what follows the last slash, so "/usr/bin/game" gives "game"; a null or empty path gets a
// fixed name, so messages have something to start with.
std::string baseName(const char* path) {
  if (!path || !*path) {
    return "quillmarsh";
  }
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The actions a player meets, by the button that carries them.
struct Control {
  int button;
  const char* action;
};
// The help lists the actions in this order. The four directions are not here, because controlsText
// joins them into one "move" line.
const Control controls[] = {
    {InputButton::decide, "decide (menus, talk)"},     {InputButton::cancel, "cancel (menus)"},
    {InputButton::messageSkip, "skip messages"},       {InputButton::attack, "fire"},
    {InputButton::special, "special (bomb)"},          {InputButton::directionLock, "lock the direction (hold)"},
    {InputButton::charaChange, "swap character"},      {InputButton::pause, "pause"},
    {InputButton::doubleSpeed, "double speed (hold)"}, {InputButton::snapshot, "screenshot"},
    {InputButton::reset, "back to the title"},         {InputButton::quit, "quit"},
};

std::string keyLabel(int code) {
  using Key = GameLib::Input::Keyboard;
  switch (code) {
  // Code 0 stands for no key and shows as a dash.
  case 0:
    return "-";
  case Key::KEY_SPACE:
    return "Space";
  case Key::KEY_ESC:
    return "Esc";
  case Key::KEY_SHIFT:
    return "Shift";
  case Key::KEY_CONTROL:
    return "Ctrl";
  case Key::KEY_UP:
    return "Up";
  case Key::KEY_DOWN:
    return "Down";
  case Key::KEY_LEFT:
    return "Left";
  case Key::KEY_RIGHT:
    return "Right";
  default:
    break;
  }
  if (code >= Key::KEY_F1 && code <= Key::KEY_F12) {
    return "F" + std::to_string(code - Key::KEY_F1 + 1);
  }
  if (code >= 'a' && code <= 'z') {
    // Letter codes are lower case; the help shows them as printed on the keys, 'z' as "Z".
    return std::string(1, static_cast<char>(code - 'a' + 'A'));
  }
  // Printable ASCII other than the space shows as itself, and the remaining codes by number.
  return code > 32 && code < 127 ? std::string(1, static_cast<char>(code)) : "key " + std::to_string(code);
}

std::string padLabel(int code) {
  using Pad = GameLib::Input::Joystick;
  if (code < 0) {
    return "-";
  }
  if (code < Pad::BUTTON_COUNT) {
    return "button " + std::to_string(code);
  }
  const char* const hat[] = {"hat up", "hat down", "hat left", "hat right"};
  // Relies on the hat codes following the buttons without a gap, in the order of the array: the
  // code one above HAT_UP gives "hat down".
  return code <= Pad::HAT_RIGHT ? hat[code - Pad::HAT_UP] : "code " + std::to_string(code);
}

std::string controlLine(const std::string& action, const std::string& key, const std::string& pad) {
  std::string line = "  " + action;
  // Pads the action to column 30, or by two spaces when it is longer, so the columns never touch.
  // "  pause" has 7 characters and gets 23 spaces; the key column below works the same way up to
  // column 44.
  line.resize(std::max<size_t>(line.size() + 2, 30), ' ');
  line += key;
  line.resize(std::max<size_t>(line.size() + 2, 44), ' ');
  return line + pad + "\n";
}

} // namespace

const GameOptions& gameOptions() { return gGameOptions; }

std::string controlsText() {
  InputMap keys;
  keys.setDefaults();
  const KeyConfig pads; // the defaults, as both players start
  std::string text = "controls (keyboard: player one; pads: each player on their own):\n";
  text += controlLine("action", "key", "pad");
  const int directions[] = {InputButton::up, InputButton::down, InputButton::left, InputButton::right};
  std::string moveKeys;
  std::string movePads;
  for (int d : directions) {
    moveKeys += (moveKeys.empty() ? "" : "/") + keyLabel(keys.key[d]);
    movePads += (movePads.empty() ? "" : "/") + padLabel(keys.joystick[d]);
  }
  // The joined labels collapse to a short wording only when all four directions have the usual
  // defaults; otherwise the labels themselves are shown.
  const bool arrows = moveKeys == "Up/Down/Left/Right";
  const bool hat = movePads == "hat up/hat down/hat left/hat right";
  text += controlLine("move", arrows ? "arrow keys" : moveKeys, hat ? "hat (D-pad) or stick" : movePads);
  for (const Control& c : controls) {
    // The player's pad configuration comes first; a negative result means it has no button for
    // this action, and the input map's joystick code is shown instead.
    const int pad = pads.padButton(c.button) >= 0 ? pads.padButton(c.button) : keys.joystick[c.button];
    text += controlLine(c.action, keyLabel(keys.key[c.button]), padLabel(pad));
  }
  return text;
}

std::string helpText(const std::string& programName) {
  std::string text = "usage: " + programName;
  for (const Option& o : options) {
    text += std::string(" [") + o.name + (o.argument ? std::string(" ") + o.argument : "") + "]" +
            (o.repeatable ? "..." : "");
  }
  text += "\n\n";
  for (const Option& o : options) {
    std::string left = std::string("  ") + o.name + (o.argument ? std::string(" ") + o.argument : "");
    // Help texts start at column 20, or two spaces after a longer option.
    left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
    text += left + o.help + "\n";
  }
  return text + "\n" + controlsText();
}

// Reads the words from left to right and stops at the first error. It touches no global state, so
// the result is all a caller gets, and the program name is set first so that an error result
// carries it too.
ParseResult parse(int argc, const char* const* argv, const std::string& defaultGameDirectory) {
  ParseResult result;
  result.options.gameDirectory = defaultGameDirectory;
  result.options.programName = baseName(argc > 0 ? argv[0] : nullptr);
  auto fail = [&](const std::string& message) {
    result.action = ParseResult::error;
    result.message = message;
    return result;
  };
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i] ? argv[i] : "";
    std::string name = word;
    std::optional<std::string> inlineValue;
    // Only words starting with "--" are split, at the first equals sign: "--input=a=b.txt" gives
    // the option "--input" and the value "a=b.txt".
    if (size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = word.substr(0, equals);
      inlineValue = word.substr(equals + 1);
    }
    const Option* option = nullptr;
    for (const Option& o : options) {
      if (name == o.name) {
        option = &o;
      }
    }
    if (!option) {
      return fail(word.rfind("-", 0) == 0 ? "unknown option " + word + " (see --help)"
                                          : "unexpected argument '" + word + "' (see --help)");
    }
    std::string value;
    if (option->argument) {
      // An inline value wins even when empty, so "--data=" reaches the option's own check and does
      // not take the next word.
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < argc) {
        // Moves the loop's index on too, so the value is not read again as an option.
        value = argv[++i];
      } else {
        return fail(std::string(option->name) + " needs " + option->argument);
      }
    } else if (inlineValue) {
      return fail(std::string(option->name) + " takes no value");
    }
    if (std::string message = option->apply(result, value); !message.empty()) {
      return fail(message);
    }
    // Parsing goes on after --help, so a later bad word still turns the result into an error.
    if (std::strcmp(option->name, "--help") == 0) {
      result.action = ParseResult::help;
    }
  }
  if (result.action == ParseResult::help) {
    return result;
  }
  // A screenshot the run would never reach is a mistake, not a silent no-op.
  for (const GameLib::RunOptions::Shot& shot : result.options.shots) {
    // Runs after all words are read, so --shot and --frames may come in either order. With
    // --frames 60 the last frame is 59, so a shot of frame 60 is refused.
    if (result.options.frameLimit > 0 && shot.frame >= result.options.frameLimit) {
      return fail("--shot " + std::to_string(shot.frame) + " is past the last frame of --frames " +
                  std::to_string(result.options.frameLimit) + " (frames count from 0)");
    }
  }
  return result;
}

// Returns 0 after the help, 2 for a bad command line or game folder, and otherwise what the kit's
// run returns.
int main(int argc, const char* const* argv, const std::string& defaultGameDirectory) {
  ParseResult parsed = parse(argc, argv, defaultGameDirectory);
  switch (parsed.action) {
  case ParseResult::help:
    std::fputs(helpText(parsed.options.programName).c_str(), stdout);
    return 0;
  case ParseResult::error:
    printErrorLine(parsed.options.programName, parsed.message);
    return 2;
  case ParseResult::run:
    break;
  }
  // Must stay alive until GameLib::run has returned; the early return below also puts the defaults
  // back through it.
  const RunOptionsScope runOptions(parsed.game);
  // Before any window opens: a folder without the game's data is a start error.
  if (const std::string problem = GameFolder::problemWith(parsed.options.gameDirectory); !problem.empty()) {
    printErrorLine(parsed.options.programName, problem);
    return 2;
  }
  return GameLib::run(parsed.options);
}

} // namespace CommandLine
