#include "GameLib/GameLib.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Halt, FormatsFileLineAndMessage) {
  EXPECT_EQ(GameLib::formatHaltMessage("src/a.cpp", 12, "x > 0"), "src/a.cpp:12 : x > 0");
}

TEST(Halt, HookTurnsHaltIntoCatchableFailure) {
  const std::string message = QmTest::haltMessageOf([] { HALT("something broke"); });
  EXPECT_NE(message.find("something broke"), std::string::npos);
  EXPECT_NE(message.find("HaltTest.cpp:"), std::string::npos);
}

TEST(Halt, AssertCarriesCheckText) {
  const int n = 3;
  const std::string message = QmTest::haltMessageOf([&] { STRONG_ASSERT(n > 5); });
  EXPECT_NE(message.find(" : n > 5"), std::string::npos);
  EXPECT_EQ(QmTest::haltMessageOf([&] { STRONG_ASSERT(n == 3); }), "");
}

TEST(HaltDeathTest, EndsProcessWithMessageOnStandardError) {
  EXPECT_EXIT(HALT("fatal data error"), ::testing::ExitedWithCode(3), "Critical Error!.*fatal data error");
}

TEST(HaltDeathTest, WorksFromAnotherThread) {
  EXPECT_EXIT(
      {
        std::thread worker([] { HALT("from the loader thread"); });
        worker.join();
      },
      ::testing::ExitedWithCode(3), "from the loader thread");
}

TEST(DebugStream, SinkSeesEachFinishedLine) {
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  GameLib::cout << "can't open archive: " << "kpw.dat" << GameLib::endl;
  GameLib::cout << 42 << ' ' << 1.5 << GameLib::endl;
  GameLib::setDebugSink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "can't open archive: kpw.dat");
  EXPECT_EQ(lines[1], "42 1.5");
}
