// The stand-in's UTF-16/UTF-8 conversions follow the system's size rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageStandinTest, WholeTextWithItsNulAndSizeQueries) {
  const WCHAR text[] = {u'C', 0xE9, 0xD83D, 0xDE00, 0};
  int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(size, 1 + 2 + 4 + 1);
  char bytes[16];
  ASSERT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, bytes, size, nullptr, nullptr), size);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(size)),
            std::string("C\xC3\xA9\xF0\x9F\x98\x80", 8));

  WCHAR back[16];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes, -1, back, 16), 5);
  EXPECT_EQ(std::u16string(back, 4), std::u16string(text, 4));
}

TEST(CodePageStandinTest, TooSmallOutputFailsWithInsufficientBuffer) {
  const WCHAR text[] = {u'a', u'b', u'c', 0};
  char bytes[3];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePageStandinTest, UnpairedSurrogatesAndBadBytesBecomeReplacementCharacters) {
  const WCHAR lone[] = {0xD800, u'x', 0xDC00};
  char bytes[16];
  int n = WideCharToMultiByte(CP_UTF8, 0, lone, 3, bytes, sizeof bytes, nullptr, nullptr);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), "\xEF\xBF\xBDx\xEF\xBF\xBD");

  WCHAR wide[8];
  n = MultiByteToWideChar(CP_UTF8, 0, "\xC3(\xC0\x80", 4, wide, 8);
  EXPECT_EQ(std::u16string(wide, static_cast<std::size_t>(n)), u"\uFFFD(\uFFFD\uFFFD");
}

TEST(CodePageStandinTest, UnknownCodePageIsRefused) {
  const WCHAR text[] = {u'a', 0};
  char bytes[4];
  EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
