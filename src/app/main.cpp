// The program's entry: the option table in CommandLine does the rest.

#include "app/CommandLine.h"
#include "GameLib/Framework.h"

#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  // The sample game assembled by the build, when it is there.
  std::error_code ec;
  const char* defaultGameDirectory = std::filesystem::is_directory(QM_DEFAULT_GAME_DIR, ec) ? QM_DEFAULT_GAME_DIR : ".";
  return CommandLine::main(argc, argv, defaultGameDirectory);
}
