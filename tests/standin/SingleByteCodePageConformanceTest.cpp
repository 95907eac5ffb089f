// The single-byte code pages that the host's locales give the stand-in
// (20127 for C, 28591 and 28605 for ISO 8859-1 and -15), named by number:
// the stand-in and a real Win32 read and write them with the same tables,
// default characters and error flags.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "Rig.h"

namespace {

using WideText = std::basic_string<WCHAR>;
WideText Wide(std::initializer_list<char16_t> theUnits) {
  return WideText(theUnits.begin(), theUnits.end());
}

std::string Written(UINT theCodePage, DWORD theFlags, const WideText& theText,
                    const char* theDefault, BOOL* theUsedDefault) {
  char bytes[32];
  SetLastError(0);
  int n =
      WideCharToMultiByte(theCodePage, theFlags, theText.data(), static_cast<int>(theText.size()),
                          bytes, sizeof bytes, theDefault, theUsedDefault);
  if (n <= 0) return "<error " + std::to_string(GetLastError()) + ">";
  return std::string(bytes, static_cast<std::size_t>(n));
}

struct ReadCase {
  UINT codePage;
  std::string bytes;
  WideText wide;
};

// Every byte is a character, with or without MB_ERR_INVALID_CHARS: 20127
// reads a byte above 0x7F as its low seven bits, as the system's table does.
TEST(SingleByteCodePageConformanceTest, EveryByteReadsAsTheTableSays) {
  const ReadCase cases[] = {
      {20127, std::string("A\x7F\x80\xC3\xA9\xFF", 6), Wide({u'A', 0x7F, 0x00, 0x43, 0x29, 0x7F})},
      {28591, "\x80\x9F\xA4\xC3\xA9\xFF", Wide({0x80, 0x9F, 0xA4, 0xC3, 0xA9, 0xFF})},
      {28605, "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE\xE9\xFF",
       Wide({0x20AC, 0x160, 0x161, 0x17D, 0x17E, 0x152, 0x153, 0x178, 0xE9, 0xFF})},
  };
  for (const ReadCase& c : cases) {
    for (DWORD flags : {DWORD{0}, DWORD{MB_ERR_INVALID_CHARS}, DWORD{MB_PRECOMPOSED}}) {
      WCHAR wide[32];
      int n = MultiByteToWideChar(c.codePage, flags, c.bytes.data(),
                                  static_cast<int>(c.bytes.size()), wide, 32);
      EXPECT_EQ(WideText(wide, static_cast<std::size_t>(n > 0 ? n : 0)), c.wide)
          << c.codePage << " flags " << flags;
    }
  }
}

// The one byte of 20127 that its table calls invalid: it reads as the
// default character '?' without being one.
TEST(SingleByteCodePageConformanceTest, AByteReadAsTheDefaultCharacterIsInvalid) {
  WCHAR wide[4];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(20127, MB_ERR_INVALID_CHARS, "a\xBF", 2, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  ASSERT_EQ(MultiByteToWideChar(20127, 0, "a\xBF", 2, wide, 4), 2);
  EXPECT_EQ(WideText(wide, 2), Wide({u'a', u'?'}));
  EXPECT_EQ(MultiByteToWideChar(20127, MB_ERR_INVALID_CHARS, "a?", 2, wide, 4), 2);
}

struct WriteCase {
  const char* what;
  UINT codePage;
  DWORD flags;
  WideText wide;
  const char* defaultCharacter;
  std::string bytes;
  BOOL usedDefault;
};

void PrintTo(const WriteCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class SingleByteWriteTest : public testing::TestWithParam<WriteCase> {};

// A character the code page lacks is the default character and sets the
// used-default flag; a text it holds whole clears the flag.
TEST_P(SingleByteWriteTest, CharactersTheCodePageLacksBecomeTheDefault) {
  const WriteCase& c = GetParam();
  BOOL used = 7;
  EXPECT_EQ(Written(c.codePage, c.flags, c.wide, c.defaultCharacter, &used), c.bytes);
  EXPECT_EQ(used, c.usedDefault);
}

constexpr DWORD kNoBestFit = WC_NO_BEST_FIT_CHARS;

INSTANTIATE_TEST_SUITE_P(
    Texts, SingleByteWriteTest,
    testing::Values(
        WriteCase{"UsAsciiOutsideSevenBits", 20127, kNoBestFit,
                  Wide({u'a', 0xE9, 0x20AC, 0x416, 0x65E5, 0xD83D, 0xDE00, 0x80, 0x7F}), nullptr,
                  "a???????\x7F", TRUE},
        WriteCase{"UsAsciiAlone", 20127, kNoBestFit, Wide({u'a', u'b', 0x7F}), nullptr, "ab\x7F",
                  FALSE},
        WriteCase{"OwnDefaultCharacter", 20127, kNoBestFit, Wide({u'a', 0xE9, 0x65E5}), "*", "a**",
                  TRUE},
        WriteCase{"FirstByteOfTheDefault", 28591, kNoBestFit, Wide({0x20AC}), "xy", "x", TRUE},
        WriteCase{"EmptyDefaultIsNul", 20127, kNoBestFit, Wide({u'a', 0xE9}), "",
                  std::string("a\0", 2), TRUE},
        // Characters the system has no look-alike for either.
        WriteCase{"UsAsciiWithoutLookAlikes", 20127, 0, Wide({0x416, 0x65E5, 0x20AC, 0xD800}),
                  nullptr, "????", TRUE},
        WriteCase{"Latin1", 28591, kNoBestFit, Wide({u'a', 0xE9, 0xFF, 0x80, 0x20AC, 0x160, 0x100}),
                  nullptr, "a\xE9\xFF\x80???", TRUE},
        WriteCase{"Latin1WithoutLookAlikes", 28591, 0, Wide({0xE9, 0x20AC, 0x65E5}), nullptr,
                  "\xE9??", TRUE},
        WriteCase{"Latin9", 28605, kNoBestFit, Wide({0xA4, 0x160, 0x152, 0x178, 0xE9, 0x20AC}),
                  nullptr, "?\xA6\xBC\xBE\xE9\xA4", TRUE},
        WriteCase{"Latin9Alone", 28605, kNoBestFit, Wide({0x20AC, 0x17E}), nullptr, "\xA4\xB8",
                  FALSE}),
    testsupport::CaseNameFrom<&WriteCase::what>{});

// Without WC_NO_BEST_FIT_CHARS the system writes a look-alike where it
// knows one, which is no default character.
TEST(SingleByteCodePageConformanceTest, LookAlikesOnlyWithoutTheFlag) {
  const WideText accented = Wide({0xE9, 0x100, 0x141});
  BOOL used = 7;
  // Stand-in: knows no look-alikes; a character the code page lacks is
  // always the default character.
  EXPECT_EQ(Written(20127, 0, accented, nullptr, &used), rig::kStandin ? "???" : "eAL");
  EXPECT_EQ(used, rig::kStandin ? TRUE : FALSE);
  EXPECT_EQ(Written(20127, WC_NO_BEST_FIT_CHARS, accented, nullptr, &used), "???");
  EXPECT_EQ(used, TRUE);
}

TEST(SingleByteCodePageConformanceTest, SizeQueriesAndTooSmallOutputsSetTheUsedDefaultFlag) {
  const WideText text = Wide({0x416, 0x65E5, 0x20AC});
  char bytes[2];
  BOOL used = 7;
  EXPECT_EQ(WideCharToMultiByte(20127, 0, text.data(), 3, nullptr, 0, nullptr, &used), 3);
  EXPECT_EQ(used, TRUE);
  used = 7;
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(20127, 0, text.data(), 3, bytes, 2, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(used, TRUE);
  WCHAR wide[2];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(28591, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SingleByteCodePageConformanceTest, UnknownFlagsAreRefused) {
  const WideText text = Wide({u'a'});
  WCHAR wide[4];
  for (UINT codePage : {20127u, 28591u, 28605u}) {
    EXPECT_EQ(Written(codePage, 0x1000, text, nullptr, nullptr), "<error 1004>") << codePage;
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(codePage, 0x100, "a", 1, wide, 4), 0) << codePage;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS)) << codePage;
  }
  // Stand-in: refuses the flags it does not carry out (composition),
  // which a real system carries out.
  if (rig::kStandin) {
    EXPECT_EQ(Written(28591, 0x200 /* WC_COMPOSITECHECK */, text, nullptr, nullptr),
              "<error 1004>");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(28591, 0x2 /* MB_COMPOSITE */, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  }
}

}  // namespace
