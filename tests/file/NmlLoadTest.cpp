/*
 * Loads NML files from disk and checks that the tree remembers the file it came from. The root and
 * its children report that name, and it appears in the halt for a syntax error and in the halt for
 * an absent key after a good load.
 */
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Tests run in a game folder of their own, so files are written there.
void writeFile(const char* name, const std::string& text) {
  // Binary mode keeps each line end as written, "\r\n" or "\n", on any platform.
  std::ofstream out(name, std::ios::binary);
  out << text;
}

TEST(NmlLoadTest, LoadsAndParsesADataFile) {
  writeFile("nml_load_ok.txt", "member{name ネロ;hp 10,20;}\r\n// comment\r\nversion 2;\r\n"_sj);
  NmlElement root;
  root.load("nml_load_ok.txt");
  EXPECT_EQ(root.child("member")->attribute("name")->value(0)->text, "ネロ"_sj);
  EXPECT_EQ(root.child("member")->attribute("hp")->getInt(1), 20);
  EXPECT_EQ(root.attribute("version")->getInt(), 2);
  EXPECT_EQ(root.sourceName(), "nml_load_ok.txt");
  EXPECT_EQ(root.child("member")->sourceName(), "nml_load_ok.txt");
}

TEST(NmlLoadTest, SyntaxErrorsAndAbsentKeysNameTheFile) {
  writeFile("nml_load_bad.txt", "a 1;\nb{c 2;\n");
  const std::string message = QmTest::haltMessageOf([] {
    NmlElement root;
    root.load("nml_load_bad.txt");
  });
  EXPECT_NE(message.find("nml_load_bad.txt, line 2, column 2: the element that opens here has no '}'"),
            std::string::npos)
      << message;

  writeFile("nml_load_keys.txt", "a 1;");
  NmlElement root;
  root.load("nml_load_keys.txt");
  const std::string absent = QmTest::haltMessageOf([&] { root.attribute("b"); });
  EXPECT_NE(absent.find("nml_load_keys.txt"), std::string::npos) << absent;
}

} // namespace
