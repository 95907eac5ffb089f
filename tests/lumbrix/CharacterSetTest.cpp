// listen and unlisten leave a window's character set as it was: a Unicode
// window (a Java runtime's toolkit makes its windows so) is subclassed with
// the W functions and an ANSI one with the A functions, so that characters
// reach the window's own procedure as they were sent. Subclassing a Unicode
// window with the A functions would make it an ANSI one, whose characters
// the system converts to the ANSI code page and back.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";
constexpr WPARAM kOmega = 0x03A9;

// Sends each as one WM_CHAR, with SendMessageW or SendMessageA.
void Type(HWND theWindow, bool theUnicode, const std::vector<WPARAM>& theCharacters) {
  for (WPARAM character : theCharacters) {
    if (theUnicode) {
      SendMessageW(theWindow, WM_CHAR, character, 0);
    } else {
      SendMessageA(theWindow, WM_CHAR, character, 0);
    }
  }
}

// The WM_CHAR units the window's own procedure got.
std::vector<WPARAM> Characters(HWND theWindow) {
  std::vector<WPARAM> units;
  for (const st::RecordedMessage& message : st::RecordedMessages(theWindow)) {
    if (message.message == WM_CHAR) units.push_back(message.wParam);
  }
  return units;
}

bool IsUnicode(HWND theWindow) { return IsWindowUnicode(theWindow) != FALSE; }

struct CharacterCase {
  const char* name;
  bool unicode;  // the window's character set, and the functions the characters are sent with
  // One WM_CHAR each: UTF-16 units, or bytes of the ANSI code page (UTF-8).
  std::vector<WPARAM> characters;
};

void PrintTo(const CharacterCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class CharacterSetTest : public LumbrixTest, public testing::WithParamInterface<CharacterCase> {
 protected:
  void NotifyAndExpect(HWND theWindow, jobject theListener,
                       const std::vector<std::u16string>& theExpected) {
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendCopyData(theWindow, kNotification, "still heard", 11, &answer));
    EXPECT_EQ(java->Received(theListener), theExpected);
  }
};

TEST_P(CharacterSetTest, AListenedWindowKeepsItsCharacterSet) {
  const CharacterCase& c = GetParam();
  HWND window = MakeViewerWindow("viewer canvas", c.unicode);
  WNDPROC own = ProcedureOf(window);
  ASSERT_EQ(IsUnicode(window), c.unicode);
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  ASSERT_TRUE(IsSubclassed(window)) << ProcedureModule(window);

  EXPECT_EQ(IsUnicode(window), c.unicode) << "listen changed the window's character set";
  Type(window, c.unicode, c.characters);
  EXPECT_EQ(Characters(window), c.characters);
  NotifyAndExpect(window, listener, {u"still heard"});

  lumbrix->Unlisten(listener);
  EXPECT_EQ(IsUnicode(window), c.unicode);
  EXPECT_EQ(ProcedureOf(window), own);
  st::ResetWindowRecords();
  Type(window, c.unicode, c.characters);
  EXPECT_EQ(Characters(window), c.characters);
  NotifyAndExpect(window, listener, {u"still heard"});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CharacterSetTest,
    testing::Values(CharacterCase{"UnicodeGreekOmega", true, {kOmega}},
                    CharacterCase{"UnicodeLatinLetters", true, {'A', 0x00E9}},
                    // A character beyond the first plane, as its two surrogates.
                    CharacterCase{"UnicodeSurrogatePair", true, {0xD83D, 0xDE00}},
                    CharacterCase{"AnsiLetters", false, {'A', 'z'}},
                    // U+03A9 as its two bytes, one message each.
                    CharacterCase{"AnsiCharacterOfTwoBytes", false, {0xCE, 0xA9}},
                    // No character of the code page begins with it.
                    CharacterCase{"AnsiStrayByte", false, {0xFF}}),
    testsupport::CaseNameFrom<&CharacterCase::name>{});

// What another library installs over Lumbrix's procedure with the A
// functions, as some do on any window: the window becomes an ANSI one while
// it is in place. It counts the notifications and records the characters
// it passes on.
WNDPROC theAnsiPrevious = nullptr;
int theAnsiNotifications = 0;
std::vector<WPARAM> theAnsiCharacters;

LRESULT CALLBACK AnsiProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                               LPARAM theLParam) {
  if (theMessage == WM_COPYDATA) ++theAnsiNotifications;
  if (theMessage == WM_CHAR) theAnsiCharacters.push_back(theWParam);
  return CallWindowProcA(theAnsiPrevious, theWindow, theMessage, theWParam, theLParam);
}

class CharacterSetChainTest : public LumbrixTest {
 protected:
  void SetUp() override {
    LumbrixTest::SetUp();
    theAnsiPrevious = nullptr;
    theAnsiNotifications = 0;
    theAnsiCharacters.clear();
  }

  void Notify(HWND theWindow, const char* theText) {
    ASSERT_TRUE(
        SendCopyData(theWindow, kNotification, theText, static_cast<DWORD>(std::strlen(theText))));
  }
};

// The other library stays over Lumbrix's procedure after unlisten; listen
// again rejoins the chain in the character set Lumbrix's procedure was
// installed with, not in the window's of the moment; once the other
// library has left, unlisten gives the Unicode window its own procedure
// back.
TEST_F(CharacterSetChainTest, ListenAgainUnderAnAnsiProcedureKeepsTheFirstCharacterSet) {
  HWND window = MakeViewerWindow("viewer canvas", true);
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  theAnsiPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsiProcedure)));
  ASSERT_NE(theAnsiPrevious, nullptr);
  ASSERT_FALSE(IsUnicode(window));
  lumbrix->Unlisten(listener);
  ASSERT_EQ(ProcedureOf(window), &AnsiProcedure);

  lumbrix->Listen(listener);
  EXPECT_EQ(ProcedureOf(window), &AnsiProcedure) << "subclassed over the later procedure";
  Notify(window, "again");
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"again"});
  EXPECT_EQ(theAnsiNotifications, 1);

  // The other library leaves, putting back what it found: Lumbrix's
  // procedure, Unicode again.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(theAnsiPrevious));
  ASSERT_TRUE(IsUnicode(window));
  ASSERT_TRUE(IsSubclassed(window));
  st::ResetWindowRecords();
  Type(window, true, {kOmega, 0xD83D, 0xDE00});
  EXPECT_EQ(Characters(window), (std::vector<WPARAM>{kOmega, 0xD83D, 0xDE00}));

  lumbrix->Unlisten(listener);
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProcW) << "Lumbrix's procedure stayed";
  EXPECT_TRUE(IsUnicode(window));
  Notify(window, "after");
  EXPECT_EQ(java->Received(listener).size(), 1u);
}

// The other library gets in between listen reading the Unicode window's
// procedure and installing Lumbrix's (the stand-in runs it at that very
// point). The procedure listen replaces is then the other library's, which
// SetWindowLongPtrW hands out as a handle: the forwarding procedure must
// call it with CallWindowProcW, which converts the characters for it.
TEST_F(CharacterSetChainTest, AnAnsiProcedureInstalledWhileListenSubclassesIsCalledInItsSet) {
  HWND window = MakeViewerWindow("viewer canvas", true);
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  st::BeforeNextProcedureChange(window, [&] {
    theAnsiPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsiProcedure)));
  });
  lumbrix->Listen(listener);
  ASSERT_NE(theAnsiPrevious, nullptr) << "listen replaced no procedure";
  ASSERT_TRUE(IsSubclassed(window));
  ASSERT_TRUE(IsUnicode(window));

  Type(window, true, {kOmega});
  EXPECT_EQ(theAnsiCharacters, (std::vector<WPARAM>{0xCE, 0xA9})) << "not converted for it";
  EXPECT_EQ(Characters(window), std::vector<WPARAM>{kOmega});
  Notify(window, "heard");
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"heard"});
  EXPECT_EQ(theAnsiNotifications, 1);

  lumbrix->Unlisten(listener);
  EXPECT_EQ(ProcedureOf(window), &AnsiProcedure);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(theAnsiPrevious));
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProcW);
  EXPECT_TRUE(IsUnicode(window));
}

}  // namespace
