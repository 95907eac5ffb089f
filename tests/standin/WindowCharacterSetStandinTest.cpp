// The character sets of the stand-in's windows: a window is ANSI or
// Unicode as the functions that installed its procedure are; a procedure
// read with the other set's functions is a handle for that set's
// CallWindowProc; text-bearing messages are translated between a sender of
// one set and a procedure of the other, in the ANSI code page (UTF-8, the
// binary's locale, unless a row names another); and
// InternalGetWindowText reads a title without a message.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"

namespace {

namespace st = standin::testing;

constexpr WPARAM kOmega = 0x03A9;

// What the recording procedures got as WM_CHAR.
std::vector<WPARAM> Characters(HWND window) {
  std::vector<WPARAM> units;
  for (const auto& message : st::RecordedMessages(window)) {
    if (message.message == WM_CHAR) units.push_back(message.wParam);
  }
  return units;
}

class WindowCharacterSetStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetWindowRecords(); }
  void TearDown() override {
    for (HWND window : itsWindows) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    st::ResetWindowRecords();
  }

  HWND Make(bool unicode, const std::string& title = "window", bool otherProcess = false) {
    st::WindowOptions options;
    options.title = title;
    options.unicode = unicode;
    options.procedure = unicode ? st::RecordingWindowProcW : st::RecordingWindowProc;
    options.otherProcess = otherProcess;
    HWND window = st::CreateTestWindow(options);
    EXPECT_NE(window, nullptr);
    itsWindows.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> itsWindows;
};

LRESULT CALLBACK AnsiSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WindowCharacterSetStandinTest, AWindowIsOfTheSetOfTheFunctionsThatInstalledItsProcedure) {
  st::WindowOptions options;
  HWND ansi = st::CreateTestWindow(options);
  options.unicode = true;
  HWND unicode = st::CreateTestWindow(options);
  EXPECT_FALSE(IsWindowUnicode(ansi));
  EXPECT_TRUE(IsWindowUnicode(unicode));
  EXPECT_EQ(GetWindowLongPtrA(ansi, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcA));
  EXPECT_EQ(GetWindowLongPtrW(unicode, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcW));

  SetWindowLongPtrW(ansi, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(st::RecordingWindowProcW));
  EXPECT_TRUE(IsWindowUnicode(ansi));
  SetWindowLongPtrA(unicode, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiSubclass));
  EXPECT_FALSE(IsWindowUnicode(unicode));
  SetWindowLongPtrW(unicode, GWLP_USERDATA, 7);
  EXPECT_FALSE(IsWindowUnicode(unicode)) << "only the procedure decides";
  EXPECT_EQ(GetWindowLongPtrA(unicode, GWLP_USERDATA), 7);

  EXPECT_FALSE(IsWindowUnicode(reinterpret_cast<HWND>(0x7FFF0)));
  DestroyWindow(ansi);
  DestroyWindow(unicode);
}

TEST_F(WindowCharacterSetStandinTest, TheOtherSetReadsAProcedureAsAHandleThatPutsItBackWhole) {
  HWND window = Make(true);
  LONG_PTR asAnsi = GetWindowLongPtrA(window, GWLP_WNDPROC);
  EXPECT_NE(asAnsi, reinterpret_cast<LONG_PTR>(st::RecordingWindowProcW));
  EXPECT_NE(asAnsi, 0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), asAnsi) << "one handle per procedure";

  // Through the handle, the ANSI caller's characters reach the Unicode
  // procedure as UTF-16.
  auto handle = reinterpret_cast<WNDPROC>(asAnsi);
  CallWindowProcA(handle, window, WM_CHAR, 0xCE, 0);
  CallWindowProcA(handle, window, WM_CHAR, 0xA9, 0);
  EXPECT_EQ(Characters(window), std::vector<WPARAM>{kOmega});

  // Replaced with the A functions, and the handle put back with them: the
  // window is the Unicode window it was.
  LONG_PTR previous =
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiSubclass));
  EXPECT_EQ(previous, asAnsi);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AnsiSubclass));
  EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AnsiSubclass));
  SetWindowLongPtrA(window, GWLP_WNDPROC, previous);
  EXPECT_TRUE(IsWindowUnicode(window));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(st::RecordingWindowProcW));
}

struct CharCase {
  const char* name;
  bool windowUnicode;
  bool sentUnicode;  // with SendMessageW
  std::vector<WPARAM> sent;
  std::vector<WPARAM> received;
  UINT codePage = CP_UTF8;
};

void PrintTo(const CharCase& c, std::ostream* stream) { *stream << c.name; }

class CharacterTranslationStandinTest : public WindowCharacterSetStandinTest,
                                        public ::testing::WithParamInterface<CharCase> {
 protected:
  void TearDown() override {
    st::OverrideAnsiCodePage(std::nullopt);
    WindowCharacterSetStandinTest::TearDown();
  }
};

TEST_P(CharacterTranslationStandinTest, WmCharReachesTheProcedureInItsSet) {
  const CharCase& c = GetParam();
  st::OverrideAnsiCodePage(c.codePage);
  HWND window = Make(c.windowUnicode);
  for (WPARAM character : c.sent) {
    if (c.sentUnicode) {
      SendMessageW(window, WM_CHAR, character, 0);
    } else {
      SendMessageA(window, WM_CHAR, character, 0);
    }
  }
  EXPECT_EQ(Characters(window), c.received);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterTranslationStandinTest,
    ::testing::Values(
        CharCase{"UnicodeToUnicodeUnchanged", true, true, {kOmega, 0xD83D}, {kOmega, 0xD83D}},
        CharCase{"AnsiToAnsiUnchanged", false, false, {0xE9, 'A'}, {0xE9, 'A'}},
        CharCase{"UnicodeToAnsiOneMessageAByte", false, true, {'A', kOmega}, {'A', 0xCE, 0xA9}},
        CharCase{"UnicodeToAnsiALoneSurrogate", false, true, {0xD83D}, {0xEF, 0xBF, 0xBD}},
        CharCase{"AnsiToUnicodeOnceTheCharacterIsWhole", true, false, {0xCE, 0xA9}, {kOmega}},
        CharCase{"AnsiToUnicodeBeyondTheFirstPlane",
                 true,
                 false,
                 {0xF0, 0x9F, 0x98, 0x80},
                 {0xD83D, 0xDE00}},
        CharCase{"AnsiToUnicodeAStrayByte", true, false, {0xFF, 'A'}, {0xFFFD, 'A'}},
        CharCase{"AnsiToUnicodeACharacterCutShort", true, false, {0xCE, 'A'}, {'A'}},
        // In a single-byte code page every byte is a character of its own.
        CharCase{"Latin1AnsiToUnicodeEachByte",
                 true,
                 false,
                 {0xE9, 'A', 0xCE, 0xA9},
                 {0xE9, 'A', 0xCE, 0xA9},
                 28591},
        CharCase{"Latin1UnicodeToAnsi", false, true, {0xE9, kOmega}, {0xE9, '?'}, 28591},
        CharCase{"UsAsciiAnsiToUnicode", true, false, {0xE9, 'A'}, {0x69, 'A'}, 20127}),
    testsupport::CaseNameFrom<&CharCase::name>{});

TEST_F(WindowCharacterSetStandinTest, APartOfACharacterReachesNothingAndIsAnswered0) {
  HWND window = Make(true);
  st::SetRecordingResult(window, 5);
  EXPECT_EQ(SendMessageA(window, WM_CHAR, 0xE2, 0), 0);
  EXPECT_EQ(SendMessageA(window, WM_CHAR, 0x82, 0), 0);
  EXPECT_TRUE(Characters(window).empty());
  EXPECT_EQ(SendMessageA(window, WM_CHAR, 0xAC, 0), 5);
  EXPECT_EQ(Characters(window), std::vector<WPARAM>{0x20AC});
}

TEST_F(WindowCharacterSetStandinTest, TitlesAreTranslatedForTheAsker) {
  const std::string title = "\xCE\xA9mega";  // U+03A9 "mega"
  HWND unicode = Make(true, title);
  HWND ansi = Make(false, title);

  char bytes[16];
  EXPECT_EQ(GetWindowTextA(unicode, bytes, sizeof bytes), 6);
  EXPECT_EQ(std::string(bytes), title);
  EXPECT_EQ(GetWindowTextA(unicode, bytes, 4), 3) << "cut to the buffer's bytes";

  WCHAR units[16];
  EXPECT_EQ(SendMessageW(ansi, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(units)), 5);
  EXPECT_EQ(std::u16string(units), u"\u03A9mega");
  EXPECT_EQ(SendMessageW(unicode, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(units)), 2);
  EXPECT_EQ(std::u16string(units), u"\u03A9m");
  EXPECT_EQ(SendMessageW(unicode, WM_GETTEXTLENGTH, 0, 0), 5);
}

TEST_F(WindowCharacterSetStandinTest, InternalGetWindowTextReadsTheTitleWithoutAMessage) {
  const std::string title = "\xCE\xA9 viewer";
  st::WindowThread thread;
  st::WindowOptions options;
  options.title = title;
  options.procedure = st::RecordingWindowProc;
  HWND elsewhere = thread.Create(options);
  HWND windows[] = {Make(false, title), Make(true, title), Make(false, title, true), elsewhere};
  for (HWND window : windows) {
    WCHAR text[32];
    EXPECT_EQ(InternalGetWindowText(window, text, 32), 8);
    EXPECT_EQ(std::u16string(text), u"\u03A9 viewer");
    EXPECT_EQ(InternalGetWindowText(window, text, 3), 2);
    EXPECT_EQ(std::u16string(text), u"\u03A9 ");
    EXPECT_TRUE(st::RecordedMessages(window).empty());
  }
  EXPECT_TRUE(st::SendCalls().empty());
}

}  // namespace
