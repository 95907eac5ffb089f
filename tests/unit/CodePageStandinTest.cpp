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

// MB_ERR_INVALID_CHARS, the one flag UTF-8 takes, fails a malformed text
// as a whole instead of replacing its bytes.
TEST(CodePageStandinTest, MalformedBytesFailWhenInvalidCharactersAreErrors) {
  WCHAR wide[8];
  for (const char* text : {"\xC3(", "\xC0\x80", "\xE2\x82", "\xED\xA0\x80", "caf\xE9"}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide, 8), 0) << text;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << text;
  }
  int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xD0\x96\xF0\x9F\x90\x9E", 6, wide, 8);
  EXPECT_EQ(std::u16string(wide, static_cast<std::size_t>(n)), u"\u0416\U0001F41E");

  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x00000001 /* MB_PRECOMPOSED */, "a", 1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(CodePageStandinTest, TheAnsiCodePageIsUtf8) { EXPECT_EQ(GetACP(), 65001u); }

TEST(CodePageStandinTest, UnknownCodePageIsRefused) {
  const WCHAR text[] = {u'a', 0};
  char bytes[4];
  EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
