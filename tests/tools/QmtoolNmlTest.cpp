// Runs the built qmtool on small files in the test's own folder.

#include "util/text/Cp932.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// The result of one run, with both output streams merged in the order they were written.
struct ToolRun {
  int status;
  std::string output; // standard output and standard error together
};

// Goes through popen, so the shell splits the arguments at spaces. If no pipe can be opened, the
// status stays -1 and the output empty, which fails the caller's checks.
ToolRun runQmtool(const std::string& arguments) {
  const std::string command = std::string(QM_BINARY_DIR "/qmtool ") + arguments + " 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[4096];
  std::size_t n;
  // Reads to the end before pclose waits for the tool; a tool with more output than the pipe holds
  // would otherwise be cut off. Appending by length keeps NUL bytes.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    run.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1; // -1: killed by a signal
  return run;
}

// Binary mode keeps line ends and NUL bytes exactly as given. The stream closes on return, so the
// tool finds the complete file.
void writeFile(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

// A bad file must not end the run: those named after it are still checked, and one error is enough
// for status 1.
TEST(QmtoolNmlTest, CheckReportsEachFileAndFailsOnAnyError) {
  writeFile("good.txt", "member{name ネロ;hp 1,2;}"_sj);
  writeFile("bad.txt", "a 1;\nb{c 2}\n");
  // A folder with a file's name, to tell "a folder" apart from "cannot read".
  std::filesystem::create_directory("folder.txt");
  ToolRun ok = runQmtool("nml check good.txt");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_EQ(ok.output, "good.txt: ok\n");

  ToolRun mixed = runQmtool("nml check good.txt bad.txt missing.txt folder.txt good.txt");
  EXPECT_EQ(mixed.status, 1) << mixed.output;
  EXPECT_NE(mixed.output.find("good.txt: ok"), std::string::npos) << mixed.output;
  EXPECT_NE(mixed.output.find("qmtool: bad.txt, line 2, column 3: the statement that begins here has no ';' before the "
                              "'}' after it (check: 0 && \" command needs semicolon \", byte 7)\n"),
            std::string::npos)
      << mixed.output;
  EXPECT_NE(mixed.output.find("qmtool: missing.txt: cannot read the file\n"), std::string::npos) << mixed.output;
  EXPECT_NE(mixed.output.find("qmtool: folder.txt: a folder, not a file\n"), std::string::npos) << mixed.output;
}

// Warnings leave the status at 0. Each text causes exactly one, which the summary line confirms.
TEST(QmtoolNmlTest, CheckWarnsAboutWhatTheGameWouldMisread) {
  struct Case {
    const char* what;
    std::string text;
    const char* warning;
  };
  // The last text is given its length, 5 + 1 + 5 = 11 bytes, because the constructor would
  // otherwise stop at the NUL that the case is about.
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBFname a;\n", "line 1, column 1: a UTF-8 byte-order mark"},
      {"UTF-8 text", "a 1;\nname \xE3\x83\x8D\xE3\x83\xAD;\n", "line 2, column 6: the text is UTF-8"},
      {"not cp932", "a 1;\nb \xFDx;\n", "line 2, column 3: bytes that are not cp932 text"},
      {"statement over a line break", "a 1;\nb 2\nc 3;\n",
       "line 2, column 1: the statement that begins here runs over"},
      {"element name over a line break", "member\n{name x;}\n", "line 1, column 1: the statement that begins here"},
      {"text after a NUL", std::string("a 1;\n\0b 2;\n", 11), "line 2, column 1: a NUL byte"},
  };
  for (const Case& c : cases) {
    writeFile("warn.txt", c.text);
    const ToolRun run = runQmtool("nml check warn.txt");
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(std::string("qmtool: warning: warn.txt, ") + c.warning), std::string::npos)
        << c.what << ": " << run.output;
    EXPECT_NE(run.output.find("warn.txt: ok, 1 warning\n"), std::string::npos) << c.what << ": " << run.output;
  }
  // cp932 text, comments and several statements on a line are fine.
  writeFile("fine.txt", "// コメント\r\nmember{name ネロ; hp 1,2;}\r\n"_sj);
  const ToolRun fine = runQmtool("nml check fine.txt");
  // The whole output is compared, so even a single unexpected warning fails here.
  EXPECT_EQ(fine.output, "fine.txt: ok\n");
}

// A crash by signal could not pass as status 1. Each opening brace goes one level deeper, so the
// brace at column 257 is the first beyond the limit. The second file ends in the middle of a
// two-byte cp932 character.
TEST(QmtoolNmlTest, HostileInputIsAnErrorNotACrash) {
  writeFile("deep.txt", std::string(200000, '{'));
  writeFile("lead.txt", "x \x81");
  ToolRun run = runQmtool("nml check deep.txt lead.txt");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("qmtool: deep.txt, line 1, column 257: elements nested deeper than 256 levels"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("qmtool: lead.txt, line 1"), std::string::npos) << run.output;
}

TEST(QmtoolNmlTest, PrintWritesThePrettyForm) {
  writeFile("print.txt", "x 1,2;  c{y 3;}// end\n");
  ToolRun run = runQmtool("nml print print.txt");
  EXPECT_EQ(run.status, 0) << run.output;
  // The printed form uses CRLF and tabs, puts each statement on its own line and drops the
  // comment.
  EXPECT_EQ(run.output, "x 1,2;\r\nc{\r\n\ty 3;\r\n}\r\n");

  ToolRun usage = runQmtool("nml print");
  // No file name is a usage error, status 2; a file that cannot be read gives status 1.
  EXPECT_EQ(usage.status, 2) << usage.output;
  ToolRun missing = runQmtool("nml print missing.txt");
  EXPECT_EQ(missing.status, 1) << missing.output;
}

} // namespace
