// UTF-16/UTF-8 conversions follow the system's size rules: the stand-in and a
// real Win32 run the same rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Rig.h"

namespace {

// The stand-in's ANSI code page is the locale's, as a real system's is
// (AnsiCodePageStandinTest); this binary runs in C.UTF-8 (its ctest
// entry), where it is UTF-8, and Wine's is 1252. Rows about the ANSI code
// page run on the stand-in, their UTF-8 twins on both rigs.
const UINT kThreadAnsiOrUtf8 = rig::kStandin ? CP_THREAD_ACP : CP_UTF8;
const UINT kAnsiOrUtf8 = rig::kStandin ? CP_ACP : CP_UTF8;

// UTF-16 text in the platform's WCHAR (char16_t on the stand-in, wchar_t
// on Windows).
using WideText = std::basic_string<WCHAR>;
WideText Wide(std::u16string_view text) { return WideText(text.begin(), text.end()); }

TEST(CodePageConformanceTest, WholeTextWithItsNulAndSizeQueries) {
  const WCHAR text[] = {u'C', 0xE9, 0xD83D, 0xDE00, 0};
  int size = WideCharToMultiByte(kThreadAnsiOrUtf8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(size, 1 + 2 + 4 + 1);
  char bytes[16];
  ASSERT_EQ(WideCharToMultiByte(kThreadAnsiOrUtf8, 0, text, -1, bytes, size, nullptr, nullptr),
            size);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(size)),
            std::string("C\xC3\xA9\xF0\x9F\x98\x80", 8));

  WCHAR back[16];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bytes, -1, back, 16), 5);
  EXPECT_EQ(WideText(back, 4), WideText(text, 4));
}

TEST(CodePageConformanceTest, TooSmallOutputFailsWithInsufficientBuffer) {
  const WCHAR text[] = {u'a', u'b', u'c', 0};
  char bytes[3];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePageConformanceTest, UnpairedSurrogatesAndBadBytesBecomeReplacementCharacters) {
  const WCHAR lone[] = {0xD800, u'x', 0xDC00};
  char bytes[16];
  int n = WideCharToMultiByte(CP_UTF8, 0, lone, 3, bytes, sizeof bytes, nullptr, nullptr);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), "\xEF\xBF\xBDx\xEF\xBF\xBD");

  WCHAR wide[8];
  n = MultiByteToWideChar(CP_UTF8, 0, "\xC3(\xC0\x80", 4, wide, 8);
  EXPECT_EQ(WideText(wide, static_cast<std::size_t>(n)), Wide(u"\uFFFD(\uFFFD\uFFFD"));
}

// MB_ERR_INVALID_CHARS, the one flag UTF-8 takes, fails a malformed text
// as a whole instead of replacing its bytes.
TEST(CodePageConformanceTest, MalformedBytesFailWhenInvalidCharactersAreErrors) {
  WCHAR wide[8];
  for (UINT codePage : {kAnsiOrUtf8, static_cast<UINT>(CP_UTF8)}) {
    for (const char* text : {"\xC3(", "\xC0\x80", "\xE2\x82", "\xED\xA0\x80", "caf\xE9"}) {
      SetLastError(0);
      EXPECT_EQ(MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide, 8), 0)
          << codePage << " " << text;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << text;
    }
  }
  int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xD0\x96\xF0\x9F\x90\x9E", 6, wide, 8);
  EXPECT_EQ(WideText(wide, static_cast<std::size_t>(n)), Wide(u"\u0416\U0001F41E"));

  // Wine: takes MB_PRECOMPOSED for UTF-8, which Windows refuses.
  if (rig::kStandin) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x00000001 /* MB_PRECOMPOSED */, "a", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  }
}

TEST(CodePageConformanceTest, TheAnsiCodePageOfAUtf8LocaleIsUtf8) {
  if (!rig::RunsHere(rig::kStandinOnly))
    GTEST_SKIP() << "Wine's ANSI code page is that of its own locale";
  EXPECT_EQ(GetACP(), 65001u);
}

TEST(CodePageConformanceTest, UnknownCodePageIsRefused) {
  const WCHAR text[] = {u'a', 0};
  char bytes[4];
  // 1252: stand-in only, which knows UTF-8 alone; 12345 is no code page.
  for (UINT codePage : {1252u, 12345u}) {
    if (codePage == 1252 && !rig::kStandin) continue;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(codePage, 0, text, -1, bytes, 4, nullptr, nullptr), 0)
        << codePage;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << codePage;
  }
}

}  // namespace
