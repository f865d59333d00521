#ifndef QM_FUZZ_FUZZSUPPORT_H
#define QM_FUZZ_FUZZSUPPORT_H

// What every fuzz target shares (FuzzSupport.cpp is linked into each).
//
// Halts are a reader's defined answer to bad bytes: they become a FuzzHalt
// exception, which a target catches where a halt is allowed. Anything else
// (a crash, a sanitizer report, a hang, an abort of a failed check) is a
// finding.
//
// Seed inputs: a target writes them itself, so that adding a target is
// adding its file. After its includes it gives
//   QM_FUZZ_SEEDS(seeds) {
//     seeds.add("name", bytes);    // std::vector<unsigned char> or text
//     seeds.setMaxLength(65536);   // optional: libFuzzer's -max_len
//   }
// run-all.sh runs each target once with QM_FUZZ_WRITE_SEEDS=DIR, which
// writes the seeds into DIR (and the options into DIR.options) and exits.

#include "GameLib/GameLib.h"

#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct FuzzHalt : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Installed before the first input already; kept for targets that call it.
void installFuzzHaltHook();

// Aborts (a finding) when the condition is false.
inline void fuzzCheck(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class FuzzSeeds {
public:
  explicit FuzzSeeds(std::string folder) : mFolder(std::move(folder)) {}
  void add(const std::string& name, const std::vector<unsigned char>& bytes) const;
  void add(const std::string& name, std::string_view text) const;
  void setMaxLength(std::size_t bytes) { mMaxLength = bytes; }
  std::size_t maxLength() const { return mMaxLength; }

private:
  std::string mFolder;
  std::size_t mMaxLength = 8192;
};

using FuzzSeedRule = void (*)(FuzzSeeds& seeds);

// Made by QM_FUZZ_SEEDS: the target's seed rule.
struct FuzzSeedRuleRegistration {
  explicit FuzzSeedRuleRegistration(FuzzSeedRule rule);
};

#define QM_FUZZ_SEEDS(seeds)                                                                                           \
  static void qmFuzzSeeds(FuzzSeeds& seeds);                                                                           \
  static const FuzzSeedRuleRegistration qmFuzzSeedRule(qmFuzzSeeds);                                                   \
  static void qmFuzzSeeds(FuzzSeeds& seeds)

// Makes a scratch folder of this process the working folder, with a copy of
// the assembled sample game (its text files and generated pictures), and restarts
// the kit's file manager there: the definition lists a reader needs.
void useSampleGameFolder();

#endif
