// Start-up: the wall time from starting the game's process to the end of
// the first drawn frame of the title, as the README runs it headless
// (quillmarsh --data build/game --headless --frames 1: the process ends
// after that frame), beside a bare SDL2 + OpenGL 3.3 core program
// (bare_first_frame.cpp) that opens the same offscreen window, draws one
// frame and finishes it. Both are started the same way, with their output
// thrown away, and timed until they have exited. Goal: the game takes at
// most 3 x the bare program's time.
//
// Before timing, both must exit 0 saying nothing, and the frames must be
// real: the game's frames 0 and 2 are captured (--shot), 800 x 600 like the
// window, the first black (the title fades in from black: frames 0 and 1
// are) and the third showing the title; the bare program reads its frame
// back (--check).

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1; // the exit status, -1 when the program did not exit by itself
  std::string errors;
};

// Runs a program to its end with standard output thrown away and standard
// error kept in errorsFile (or thrown away too).
Outcome run(const std::vector<std::string>& arguments, const fs::path& errorsFile = {}) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string errors = errorsFile.empty() ? std::string("/dev/null") : errorsFile.string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Outcome outcome;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return outcome;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  if (!errorsFile.empty()) {
    std::ifstream in(errorsFile, std::ios::binary);
    outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return outcome;
}

const std::vector<std::string>& gameCommand() {
  static const std::vector<std::string> command = {QM_GAME_PROGRAM, "--data",   QM_GAME_DIR,
                                                   "--headless",    "--frames", "1"};
  return command;
}

const std::vector<std::string>& bareCommand() {
  static const std::vector<std::string> command = {QM_BARE_PROGRAM};
  return command;
}

// A scratch folder of this process for the checks' files.
const fs::path& scratch() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("quillmarsh-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

// The size of a 24-bit BMP and whether any of its pixel bytes is not 0.
struct Shot {
  bool read = false;
  int width = 0;
  int height = 0;
  bool anyLight = false;
};

Shot readShot(const fs::path& file) {
  Shot shot;
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto le32 = [&bytes](std::size_t at) {
    return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (bytes[28] | bytes[29] << 8) != 24) {
    return shot;
  }
  const int offset = le32(10);
  shot.width = le32(18);
  shot.height = le32(22);
  const std::size_t rowBytes = (static_cast<std::size_t>(shot.width) * 3 + 3) / 4 * 4;
  if (offset < 54 || shot.width <= 0 || shot.height <= 0 ||
      bytes.size() < static_cast<std::size_t>(offset) + rowBytes * static_cast<std::size_t>(shot.height)) {
    return shot;
  }
  shot.read = true;
  for (std::size_t i = static_cast<std::size_t>(offset); i < bytes.size() && !shot.anyLight; ++i) {
    shot.anyLight = bytes[i] != 0;
  }
  return shot;
}

bool gameDrawsItsFirstFrame(std::string* why) {
  const fs::path first = scratch() / "frame-0.bmp";
  const fs::path third = scratch() / "frame-2.bmp";
  std::vector<std::string> command = gameCommand();
  command.back() = "3";
  for (const std::string& shot : {"0:" + first.string(), "2:" + third.string()}) {
    command.push_back("--shot");
    command.push_back(shot);
  }
  const Outcome outcome = run(command, scratch() / "game-errors.txt");
  if (outcome.status != 0 || !outcome.errors.empty()) {
    *why = "the game's check run ended with status " + std::to_string(outcome.status) + ": " + outcome.errors;
    return false;
  }
  const Shot a = readShot(first);
  const Shot b = readShot(third);
  if (!a.read || !b.read || a.width != 800 || a.height != 600 || b.width != 800 || b.height != 600) {
    *why = "the game's first frames were not captured at 800 x 600";
    return false;
  }
  if (a.anyLight || !b.anyLight) {
    *why = "the game's first frame is not black, or its third shows nothing of the title";
    return false;
  }
  // The timed command itself, once.
  const Outcome timed = run(gameCommand(), scratch() / "game-errors.txt");
  if (timed.status != 0 || !timed.errors.empty()) {
    *why = "quillmarsh --headless --frames 1 ended with status " + std::to_string(timed.status) + ": " + timed.errors;
    return false;
  }
  return true;
}

bool bareProgramDrawsItsFrame(std::string* why) {
  for (const bool check : {true, false}) {
    std::vector<std::string> command = bareCommand();
    if (check) {
      command.push_back("--check");
    }
    const Outcome outcome = run(command, scratch() / "bare-errors.txt");
    if (outcome.status != 0 || !outcome.errors.empty()) {
      *why = "the bare program ended with status " + std::to_string(outcome.status) + ": " + outcome.errors;
      return false;
    }
  }
  return true;
}

// Each check runs once however often its benchmark is repeated.
template <bool (*check)(std::string*)>
const std::string& problemOf() {
  static const std::string problem = [] {
    std::string why;
    return check(&why) ? std::string() : why;
  }();
  return problem;
}

void timeProgram(benchmark::State& state, const std::vector<std::string>& command, const std::string& problem) {
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) {
    if (run(command).status != 0) {
      state.SkipWithError("a timed run did not exit 0");
      return;
    }
  }
}

void gameFirstFrame(benchmark::State& state) { timeProgram(state, gameCommand(), problemOf<gameDrawsItsFirstFrame>()); }
BENCHMARK(gameFirstFrame)->Name("game_first_title_frame")->Unit(benchmark::kMillisecond)->UseRealTime();

void bareFirstFrame(benchmark::State& state) {
  timeProgram(state, bareCommand(), problemOf<bareProgramDrawsItsFrame>());
}
BENCHMARK(bareFirstFrame)->Name("bare_sdl_gl_frame")->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and ends with the ratio of the two median wall times.
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double game = realTime("game_first_title_frame");
    const double bare = realTime("bare_sdl_gl_frame");
    if (game > 0 && bare > 0) {
      std::printf("\nstart to the first title frame: game %.1f ms, bare SDL2 + OpenGL program %.1f ms, ratio %.2f "
                  "(goal: at most 3)\n",
                  game, bare, game / bare);
    }
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runMedianOfFive(argc, argv, reporter);
}
