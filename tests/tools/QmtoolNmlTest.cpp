// Runs the built qmtool on small files in the test's own folder.

#include "util/text/Cp932.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
  int status;
  std::string output; // standard output and standard error together
};

ToolRun runQmtool(const std::string& arguments) {
  const std::string command = std::string(QM_BINARY_DIR "/qmtool ") + arguments + " 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    run.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1; // -1: killed by a signal
  return run;
}

void writeFile(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

TEST(QmtoolNmlTest, CheckReportsEachFileAndFailsOnAnyError) {
  writeFile("good.txt", "member{name ネロ;hp 1,2;}"_sj);
  writeFile("bad.txt", "a 1;\nb{c 2}\n");
  ToolRun ok = runQmtool("nml check good.txt");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_EQ(ok.output, "good.txt: ok\n");

  ToolRun mixed = runQmtool("nml check good.txt bad.txt missing.txt good.txt");
  EXPECT_EQ(mixed.status, 1) << mixed.output;
  EXPECT_NE(mixed.output.find("good.txt: ok"), std::string::npos) << mixed.output;
  EXPECT_NE(mixed.output.find("0 && \" command needs semicolon \" (file bad.txt, line 2, byte 7)"), std::string::npos)
      << mixed.output;
  EXPECT_NE(mixed.output.find("missing.txt: cannot read the file"), std::string::npos) << mixed.output;
}

TEST(QmtoolNmlTest, HostileInputIsAnErrorNotACrash) {
  writeFile("deep.txt", std::string(200000, '{'));
  writeFile("lead.txt", "x \x81");
  ToolRun run = runQmtool("nml check deep.txt lead.txt");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("nesting too deep"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("file lead.txt"), std::string::npos) << run.output;
}

TEST(QmtoolNmlTest, PrintWritesThePrettyForm) {
  writeFile("print.txt", "x 1,2;  c{y 3;}// end\n");
  ToolRun run = runQmtool("nml print print.txt");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "x 1,2;\r\nc{\r\n\ty 3;\r\n}\r\n");

  ToolRun usage = runQmtool("nml print");
  EXPECT_EQ(usage.status, 2) << usage.output;
  ToolRun missing = runQmtool("nml print missing.txt");
  EXPECT_EQ(missing.status, 1) << missing.output;
}

} // namespace
