// The program's option table: what it fills in, what it refuses, --help.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list holds just the options. A program path is put in front as argv[0], so the count passed
// on includes it, and "/default/game" is the folder a test sees when it gives no --data.
CommandLine::ParseResult parseArgs(std::initializer_list<const char*> args) {
  std::vector<const char*> argv = {"/usr/games/quillmarsh"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Unlike the argv of a real main, this array has no null pointer after its last entry, so parse
  // has to stop by the count.
  return CommandLine::parse(static_cast<int>(argv.size()), argv.data(), "/default/game");
}

} // namespace

TEST(CommandLine, NoOptionsRunTheDefaultGameFolderWithLiveDevices) {
  auto r = parseArgs({});
  ASSERT_EQ(r.action, CommandLine::ParseResult::run);
  EXPECT_EQ(r.options.gameDirectory, "/default/game");
  EXPECT_FALSE(r.options.headless);
  // No --frames value can be mistaken for this default, since zero and negative counts are
  // refused.
  EXPECT_EQ(r.options.frameLimit, -1);
  EXPECT_TRUE(r.options.inputScript.empty());
  EXPECT_TRUE(r.options.shots.empty());
  // Only the last component of the path in argv[0] is kept.
  EXPECT_EQ(r.options.programName, "quillmarsh");
  EXPECT_FALSE(r.game.seed.has_value()); // the clock seeds the generator
  EXPECT_FALSE(r.game.verbose);          // debug lines stay off standard error
}

TEST(CommandLine, EveryOptionFillsItsRunOption) {
  // Mixes both spellings of a value, as the next argument and joined with '='. The numbers sit on
  // limits: frames count from 0, so 599 is the last of 600, and 4294967295 is the largest 32-bit
  // unsigned seed.
  auto r = parseArgs({"--data", "game", "--headless", "--frames", "600", "--input=keys.txt", "--shot", "0:first.bmp",
                      "--shot=599:shots/last:frame.bmp", "--seed", "4294967295", "--verbose"});
  ASSERT_EQ(r.action, CommandLine::ParseResult::run) << r.message;
  EXPECT_EQ(r.options.gameDirectory, "game");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frameLimit, 600);
  EXPECT_EQ(r.options.inputScript, "keys.txt");
  // The indexing below needs both entries, so a wrong size has to end the test here.
  ASSERT_EQ(r.options.shots.size(), 2u);
  EXPECT_EQ(r.options.shots[0].frame, 0);
  EXPECT_EQ(r.options.shots[0].file, "first.bmp");
  EXPECT_EQ(r.options.shots[1].frame, 599);
  EXPECT_EQ(r.options.shots[1].file, "shots/last:frame.bmp"); // only the first colon splits
  // An empty optional never equals a value, so this also proves that a seed was set.
  EXPECT_EQ(r.game.seed, 4294967295u);
  EXPECT_TRUE(r.game.verbose);
}

TEST(CommandLine, ALaterOptionOverridesAnEarlierOne) {
  // tools/run-game.sh passes --data first; the player's own --data wins.
  auto r = parseArgs({"--data", "build/game", "--frames", "10", "--data", "mine", "--frames", "20"});
  ASSERT_EQ(r.action, CommandLine::ParseResult::run) << r.message;
  EXPECT_EQ(r.options.gameDirectory, "mine");
  EXPECT_EQ(r.options.frameLimit, 20);
}

TEST(CommandLine, BadOptionsAndValuesAreOneLineErrors) {
  // The arguments after the program name, and a fragment that the error message must contain.
  struct Case {
    std::vector<const char*> args;
    const char* expected;
  };
  // A missing value and a bad one give different messages: "--frames" alone names its placeholder
  // N, while "abc" asks for a whole number. An empty string counts as a bad value, not a missing
  // one. With --frames 60 the frames run from 0 to 59, so a shot at 60 is refused, and 4294967296
  // is one past the largest seed.
  const Case cases[] = {
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"-h"}, "unknown option -h"},
      {{"game"}, "unexpected argument 'game'"},
      {{"--frames", "abc"}, "--frames needs a whole number"},
      {{"--frames", "0"}, "--frames needs a whole number"},
      {{"--frames", "-5"}, "--frames needs a whole number"},
      {{"--frames", "12x"}, "--frames needs a whole number"},
      {{"--frames", "99999999999"}, "--frames needs a whole number"},
      {{"--frames"}, "--frames needs N"},
      {{"--shot", "shot.bmp"}, "--shot needs FRAME:FILE"},
      {{"--shot", "10:"}, "--shot needs FRAME:FILE"},
      {{"--shot", ":a.bmp"}, "--shot needs FRAME:FILE"},
      {{"--shot", "x:a.bmp"}, "--shot needs FRAME:FILE"},
      {{"--frames", "60", "--shot", "60:a.bmp"}, "--shot 60 is past the last frame of --frames 60"},
      {{"--data", ""}, "--data needs a folder"},
      {{"--data"}, "--data needs DIR"},
      {{"--input", ""}, "--input needs a file"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--seed", "4294967296"}, "--seed needs a whole number"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "1e3"}, "--seed needs a whole number"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"quillmarsh"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), ".");
    // Prints the expected text because the message may be empty when parse wrongly accepts the
    // arguments.
    EXPECT_EQ(r.action, CommandLine::ParseResult::error) << c.expected;
    EXPECT_NE(r.message.find(c.expected), std::string::npos) << r.message;
    // The message carries no line break of its own; the one that ends the line on standard error
    // is added when it is printed.
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
  }
}

TEST(CommandLine, MainExitsTwoOnABadOptionWithOneLineOnStandardError) {
  const char* argv[] = {"quillmarsh", "--frames", "abc"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(CommandLine::main(3, argv, "."), 2);
  std::string err = testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(err.rfind("quillmarsh: --frames needs", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// A run's options end with it: a folder without the game's data ends this
// one before the window opens, and the next run starts from the defaults.
TEST(CommandLine, TheOptionsOfARunDoNotOutliveIt) {
  const char* argv[] = {"quillmarsh", "--seed", "5", "--verbose", "--data", "no-such-folder"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(CommandLine::main(6, argv, "."), 2);
  // The text is dropped, but the call is needed to end the capture: GoogleTest allows one capture
  // of a stream at a time.
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(CommandLine::gameOptions().seed.has_value());
  EXPECT_FALSE(CommandLine::gameOptions().verbose);
}

TEST(CommandLine, HelpListsEveryOptionAndExitsZero) {
  // Help wins even after a valid option that would otherwise lead to a run.
  auto r = parseArgs({"--frames", "5", "--help"});
  EXPECT_EQ(r.action, CommandLine::ParseResult::help);
  std::string help = CommandLine::helpText("quillmarsh");
  EXPECT_EQ(help.rfind("usage: quillmarsh [--data DIR] [--headless] [--frames N] [--input FILE] "
                       "[--shot N:FILE]... [--seed N] [--verbose] [--help]\n",
                       0),
            0u)
      << help;
  for (const char* option :
       {"--data DIR", "--headless", "--frames N", "--input FILE", "--shot N:FILE", "--seed N", "--verbose", "--help"}) {
    // The line break and two spaces tie the match to the option's own line in the list; the usage
    // line names the same options and would satisfy a plain search.
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  const char* argv[] = {"quillmarsh", "--help"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(CommandLine::main(2, argv, "."), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), help);
}

// The controls come from the maps the game starts with, and the README
// shows the same lines, so a player finds the keys before starting.
TEST(CommandLine, HelpAndReadmeListTheControlsOfTheGamesMaps) {
  const std::string controls = CommandLine::controlsText();
  EXPECT_NE(CommandLine::helpText("quillmarsh").find(controls), std::string::npos);
  // The column spacing is part of each match, so realigning the table means changing these lines
  // and the README with it.
  for (const char* line : {
           "  move                        arrow keys    hat (D-pad) or stick\n",
           "  decide (menus, talk)        Z             button 1\n",
           "  fire                        Z             button 3\n",
           "  special (bomb)              X             button 2\n",
           "  swap character              C             button 1\n",
           "  pause                       A             button 0\n",
           "  screenshot                  Space         -\n",
           "  back to the title           F9            -\n",
           "  quit                        Esc           -\n",
       }) {
    EXPECT_NE(controls.find(line), std::string::npos) << line << controls;
  }
  std::ifstream in(QM_SOURCE_DIR "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open reads as empty; stopping here gives one failure instead of one for
  // every control line.
  ASSERT_FALSE(readme.empty());
  std::istringstream lines(controls);
  for (std::string line; std::getline(lines, line);) {
    // getline strips the line break, so it is put back to match whole line ends. The README
    // indents the table by two more spaces: "  move" in the help text stands there with four.
    EXPECT_NE(readme.find("  " + line + "\n"), std::string::npos) << "README.md lacks the line: " << line;
  }
}
