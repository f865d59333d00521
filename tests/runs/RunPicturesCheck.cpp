// The screenshots of a whole-program run against the reference pictures of
// the source tree: every BMP in QM_RUN_SHOTS looks like the PNG of the same
// name in QM_RUN_REFERENCES, with the screenshot tests' tolerance
// (support/Picture.h), and every reference has its shot.
// QM_UPDATE_REFERENCES=1 writes the references from the shots instead.

#include "support/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path folderOf(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? fs::path(value) : fs::path();
}

// The stems of the files in folder with the extension.
std::set<std::string> stems(const fs::path& folder, const std::string& extension) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) {
    return names;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == extension) {
      names.insert(entry.path().stem().string());
    }
  }
  return names;
}

} // namespace

TEST(RunPictures, EveryShotLooksLikeItsReference) {
  const fs::path shots = folderOf("QM_RUN_SHOTS");
  const fs::path references = folderOf("QM_RUN_REFERENCES");
  ASSERT_FALSE(shots.empty()) << "QM_RUN_SHOTS names no folder";
  ASSERT_FALSE(references.empty()) << "QM_RUN_REFERENCES names no folder";
  const std::set<std::string> taken = stems(shots, ".bmp");
  ASSERT_FALSE(taken.empty()) << "no screenshot in " << shots;
  for (const std::string& name : taken) {
    const QmTest::Picture shot = QmTest::readPicture((shots / (name + ".bmp")).string());
    ASSERT_FALSE(shot.rgb.empty()) << name << ".bmp in " << shots << " cannot be read";
    QmTest::compareWithReference(shot, references / (name + ".png"), shots);
  }
  for (const std::string& name : stems(references, ".png")) {
    EXPECT_TRUE(taken.count(name)) << "the reference " << name << ".png has no shot in " << shots;
  }
}
