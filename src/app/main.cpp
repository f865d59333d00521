// The program's entry: the option table in CommandLine does the rest.

#include "app/CommandLine.h"
#include "GameLib/Framework.h"

#include <filesystem>
#include <system_error>

namespace {

// The game folder when --data is not given, found from where the program
// itself is: an installed program's data folder (QM_DATA_FROM_PROGRAM, such
// as ../share/quillmarsh), else the sample game the build assembles beside
// its program (game/), else the working folder.
std::string defaultGameFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    return ".";
  }
  for (const fs::path& candidate : {program.parent_path() / QM_DATA_FROM_PROGRAM, program.parent_path() / "game"}) {
    if (fs::is_directory(candidate, error)) {
      return candidate.lexically_normal().string();
    }
  }
  return ".";
}

} // namespace

int main(int argc, char** argv) { return CommandLine::main(argc, argv, defaultGameFolder()); }
