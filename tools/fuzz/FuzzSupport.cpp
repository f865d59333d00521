/*
 * Holds the start-up and scratch-folder code that fuzz targets share. A target's seed rule lands
 * in gSeedRule during static initialisation. LLVMFuzzerInitialize then makes halts throw and
 * either returns 0 so that fuzzing starts or, with QM_FUZZ_WRITE_SEEDS set, runs the rule and ends
 * the process. useSampleGameFolder changes the working folder of the whole process.
 */
#include "FuzzSupport.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/FileIO/Slot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Constant-initialised, so it is null before a registration in another source file runs its
// constructor; a later registration replaces an earlier one.
FuzzSeedRule gSeedRule = nullptr;

void writeBytes(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The scratch folder of useSampleGameFolder, removed when the process ends
// normally (libFuzzer exits when its time is up).
struct ScratchFolder {
  std::filesystem::path path;
  ~ScratchFolder() {
    if (!path.empty()) {
      std::error_code ignored;
      // Step out of the folder before removing it; the error_code overloads keep this destructor
      // from throwing on a file system error.
      std::filesystem::current_path(path.parent_path(), ignored);
      std::filesystem::remove_all(path, ignored);
    }
  }
};

} // namespace

void installFuzzHaltHook() {
  static bool installed = false;
  if (!installed) {
    GameLib::setHaltHook([](const std::string& message) { throw FuzzHalt(message); });
    installed = true;
  }
}

FuzzSeedRuleRegistration::FuzzSeedRuleRegistration(FuzzSeedRule rule) { gSeedRule = rule; }

void FuzzSeeds::add(const std::string& name, const std::vector<unsigned char>& bytes) const {
  writeBytes(std::filesystem::path(mFolder) / name, bytes.data(), bytes.size());
}

void FuzzSeeds::add(const std::string& name, std::string_view text) const {
  writeBytes(std::filesystem::path(mFolder) / name, text.data(), text.size());
}

void useSampleGameFolder() {
  static ScratchFolder folder;
  if (!folder.path.empty()) {
    return;
  }
  folder.path = std::filesystem::temp_directory_path() / ("quillmarsh-fuzz-" + std::to_string(getpid()));
  // A folder left by a killed process with the same id would otherwise mix with the new copy.
  std::filesystem::remove_all(folder.path);
  std::filesystem::create_directories(folder.path);
  std::filesystem::copy(std::filesystem::path(QM_GAME_DIR), folder.path,
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(folder.path);
  GameLib::FileIO::setArchiveFactory(nullptr);
  GameLib::FileIO::restartManager({}, 1);
}

// Called by libFuzzer before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  installFuzzHaltHook();
  if (const char* folder = std::getenv("QM_FUZZ_WRITE_SEEDS")) {
    const std::filesystem::path path = std::filesystem::absolute(folder);
    std::filesystem::create_directories(path);
    FuzzSeeds seeds(path.string());
    if (gSeedRule) {
      gSeedRule(seeds);
    }
    // Built after the rule has run, since the rule may call setMaxLength; without that call the
    // line is -max_len=8192.
    const std::string options = "-max_len=" + std::to_string(seeds.maxLength()) + "\n";
    writeBytes(path.string() + ".options", options.data(), options.size());
    // std::exit still destroys static objects, so a scratch folder the rule made is removed too.
    std::exit(0);
  }
  return 0;
}
