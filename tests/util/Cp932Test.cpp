#include "util/text/Cp932.h"

#include "GameLib/Base/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp932Test, TextsAreConvertedWhileCompilingAsIconvConvertsThem) {
  EXPECT_EQ(std::string("ネロ"_sj), "\x83\x6c\x83\x8d");
  // Second bytes that look like '\' and '{' stay second bytes.
  EXPECT_EQ(std::string("ソ表ボ"_sj), "\x83\x5c\x95\x5c\x83\x7b");
  // ASCII and escaped raw bytes pass through unchanged.
  EXPECT_EQ(std::string("a\x81;影"_sj), "a\x81;\x89\x65");
  std::string runtime;
  ASSERT_TRUE(GameLib::utf8ToCp932(reinterpret_cast<const char*>(u8"無効なファイル"), &runtime));
  EXPECT_EQ(std::string("無効なファイル"_sj), runtime);
  ASSERT_TRUE(GameLib::utf8ToCp932(reinterpret_cast<const char*>(u8"①～ー"), &runtime));
  EXPECT_EQ(std::string("①～ー"_sj), runtime);
}

TEST(Cp932Test, OneTextIsOneArray) { EXPECT_EQ("影"_sj, "影"_sj); }

} // namespace
