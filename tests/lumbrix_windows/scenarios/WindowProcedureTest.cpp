// What listening must leave as it was for the window's other users: the
// character set of the window (a Java runtime's toolkit makes Unicode
// ones), a procedure that subclassed the window after Lumbrix did, and the
// registration of another listener on the same window.
#include <ostream>
#include <vector>

#include "CaseName.h"
#include "FixtureApplication.h"
#include "ListenerFixture.h"
#include "PumpThread.h"
#include "ViewerWindow.h"

namespace lumbrixtest {
namespace {

using WindowProcedureTest = ListenerFixture;

constexpr WPARAM kOmega = 0x03A9;  // no character of the ANSI code page

bool IsUnicode(HWND theWindow) { return IsWindowUnicode(theWindow) != FALSE; }

// The window's procedure as the functions of a character set read it.
LONG_PTR ProcedureIn(HWND theWindow, bool theUnicode) {
  return theUnicode ? GetWindowLongPtrW(theWindow, GWLP_WNDPROC)
                    : GetWindowLongPtrA(theWindow, GWLP_WNDPROC);
}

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
std::vector<WPARAM> Characters(const ViewerWindow& theWindow) {
  std::vector<WPARAM> units;
  for (const ViewerMessage& message : theWindow.Received()) {
    if (message.message == WM_CHAR) units.push_back(message.wParam);
  }
  return units;
}

std::vector<WPARAM> Twice(const std::vector<WPARAM>& theUnits) {
  std::vector<WPARAM> twice = theUnits;
  twice.insert(twice.end(), theUnits.begin(), theUnits.end());
  return twice;
}

struct CharacterCase {
  const char* what;
  ViewerWindow::CharacterSet set;
  // One WM_CHAR each, sent with the functions of the window's set: UTF-16
  // units, or bytes of the ANSI code page.
  std::vector<WPARAM> characters;
};

void PrintTo(const CharacterCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class CharacterSetTest : public ListenerFixture,
                         public testing::WithParamInterface<CharacterCase> {};

// Subclassing with the functions of the other set would change the
// window's: a Unicode window would become an ANSI one whose characters are
// converted to the ANSI code page and back, losing those outside it.
TEST_P(CharacterSetTest, CharactersReachTheWindowAsSent) {
  const CharacterCase& c = GetParam();
  const bool unicode = c.set == ViewerWindow::CharacterSet::kUnicode;
  PumpThread pump;
  ViewerWindow viewer(pump, c.set);
  ASSERT_EQ(IsUnicode(viewer.Handle()), unicode);
  LONG_PTR own = ProcedureIn(viewer.Handle(), unicode);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "charset");
  Listen(listener);
  ASSERT_NE(ProcedureIn(viewer.Handle(), unicode), own) << "not subclassed";

  EXPECT_EQ(IsUnicode(viewer.Handle()), unicode) << "listen changed the window's character set";
  Type(viewer.Handle(), unicode, c.characters);
  EXPECT_EQ(Characters(viewer), c.characters);
  std::size_t mark = jvm.Mark();
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "still heard").sent);
  std::vector<HandleCall> calls = HandleCalls(jvm.Since(mark));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].tag, "charset");

  Unlisten(listener);
  EXPECT_EQ(IsUnicode(viewer.Handle()), unicode);
  EXPECT_EQ(ProcedureIn(viewer.Handle(), unicode), own);
  Type(viewer.Handle(), unicode, c.characters);
  EXPECT_EQ(Characters(viewer), Twice(c.characters));
}

using Set = ViewerWindow::CharacterSet;

INSTANTIATE_TEST_SUITE_P(
    WhileListenedOn, CharacterSetTest,
    testing::Values(
        // Greek omega, Latin letters, and a character beyond the first plane
        // as its two surrogates.
        CharacterCase{
            "Unicode window stays Unicode", Set::kUnicode, {kOmega, 'A', 0x00E9, 0xD83D, 0xDE00}},
        // 0xE9 and 0x80 stand for letters of the ANSI code page.
        CharacterCase{"ANSI window stays ANSI", Set::kAnsi, {'A', 0xE9, 0x80}}),
    NameFromWhat());

// What another library installs over Lumbrix's procedure with the A
// functions, as some do on any window: the window is an ANSI one while it
// is in place. It counts the notifications it passes on.
struct AnsiProcedure {
  static LRESULT CALLBACK Procedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                    LPARAM theLParam) {
    if (theMessage == WM_COPYDATA) ++notifications;
    return CallWindowProcA(previous, theWindow, theMessage, theWParam, theLParam);
  }
  static WNDPROC previous;
  static int notifications;
};
WNDPROC AnsiProcedure::previous = nullptr;
int AnsiProcedure::notifications = 0;

// The other library stays over Lumbrix's procedure after unlisten; listen
// again rejoins the chain in the character set Lumbrix's procedure was
// installed with, not in the window's of the moment; once the other
// library has left, unlisten gives the Unicode window its own procedure
// back.
TEST_F(WindowProcedureTest, ListenAgainUnderAnAnsiProcedureKeepsTheFirstCharacterSet) {
  PumpThread pump;
  ViewerWindow viewer(pump, ViewerWindow::CharacterSet::kUnicode);
  HWND window = viewer.Handle();
  LONG_PTR own = ProcedureIn(window, true);
  jobject listener = ListenerOn(window, kRecordingListener, "rejoined");
  Listen(listener);
  AnsiProcedure::notifications = 0;
  AnsiProcedure::previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsiProcedure::Procedure)));
  ASSERT_NE(AnsiProcedure::previous, nullptr);
  ASSERT_FALSE(IsUnicode(window));
  Unlisten(listener);
  ASSERT_EQ(ProcedureIn(window, false), reinterpret_cast<LONG_PTR>(&AnsiProcedure::Procedure));

  Listen(listener);
  EXPECT_EQ(ProcedureIn(window, false), reinterpret_cast<LONG_PTR>(&AnsiProcedure::Procedure))
      << "subclassed over the later procedure";
  std::size_t mark = jvm.Mark();
  ASSERT_TRUE(SendFromFixture(window, 35969, "again").sent);
  EXPECT_EQ(HandleCalls(jvm.Since(mark)).size(), 1u);
  EXPECT_EQ(AnsiProcedure::notifications, 1);

  // The other library leaves, putting back what it found.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiProcedure::previous));
  ASSERT_TRUE(IsUnicode(window));
  Type(window, true, {kOmega});
  EXPECT_EQ(Characters(viewer), std::vector<WPARAM>{kOmega});

  Unlisten(listener);
  EXPECT_EQ(ProcedureIn(window, true), own) << "Lumbrix's procedure stayed";
  EXPECT_TRUE(IsUnicode(window));
  mark = jvm.Mark();
  ASSERT_TRUE(SendFromFixture(window, 35969, "after").sent);
  EXPECT_TRUE(HandleCalls(jvm.Since(mark)).empty());
}

// A procedure that subclasses the window after Lumbrix, as another
// library of the viewer may.
struct OuterProcedure {
  static LRESULT CALLBACK Procedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                    LPARAM theLParam) {
    if (theMessage == kProbeMessage) ++seen;
    return CallWindowProcA(previous, theWindow, theMessage, theWParam, theLParam);
  }
  static WNDPROC previous;
  static int seen;
};
WNDPROC OuterProcedure::previous = nullptr;
int OuterProcedure::seen = 0;

LRESULT Probe(HWND theWindow) {
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(theWindow, kProbeMessage, 0, 0, SMTO_NORMAL, 10000, &answer) == 0) {
    return -1;
  }
  return static_cast<LRESULT>(answer);
}

TEST_F(WindowProcedureTest, ProcedureInstalledAfterListenKeepsItsPlaceAfterUnlisten) {
  PumpThread pump;
  ViewerWindow viewer(pump);
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "under");
  Listen(listener);
  OuterProcedure::seen = 0;
  OuterProcedure::previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      viewer.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProcedure::Procedure)));
  ASSERT_NE(OuterProcedure::previous, nullptr);
  EXPECT_EQ(Probe(viewer.Handle()), kProbeAnswer);
  EXPECT_EQ(OuterProcedure::seen, 1);

  Unlisten(listener);
  EXPECT_EQ(Probe(viewer.Handle()), kProbeAnswer);
  EXPECT_EQ(OuterProcedure::seen, 2) << "unlisten took the later procedure out of the chain";

  // The later procedure goes, putting back what it found: the window's
  // own procedure must still get its messages.
  SetWindowLongPtrA(viewer.Handle(), GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(OuterProcedure::previous));
  std::size_t probes = viewer.Received().size();
  EXPECT_EQ(Probe(viewer.Handle()), kProbeAnswer);
  EXPECT_EQ(viewer.Received().size(), probes + 1) << "the window's own procedure got nothing";
}

}  // namespace
}  // namespace lumbrixtest
