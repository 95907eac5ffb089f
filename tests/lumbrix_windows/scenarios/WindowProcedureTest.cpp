// What listening must leave as it was for the window's other users: the
// character set of a Unicode window (as a Java runtime's toolkit makes
// them), a procedure that subclassed the window after Lumbrix did, and the
// registration of another listener on the same window.
#include "FixtureApplication.h"
#include "ListenerFixture.h"
#include "PumpThread.h"
#include "ViewerWindow.h"

namespace lumbrixtest {
namespace {

using WindowProcedureTest = ListenerFixture;

constexpr wchar_t kOmega = 0x03A9;  // no character of the ANSI code page

// The WM_CHAR units the window's own procedure got.
std::vector<WPARAM> Characters(const ViewerWindow& theWindow) {
  std::vector<WPARAM> units;
  for (const ViewerMessage& message : theWindow.Received()) {
    if (message.message == WM_CHAR) units.push_back(message.wParam);
  }
  return units;
}

// Lumbrix subclasses with the ANSI functions, so characters of a Unicode
// window outside the ANSI code page do not survive the conversion there and
// back. Disabled until that choice is revisited; see the project's notes.
TEST_F(WindowProcedureTest, DISABLED_UnicodeWindowStaysUnicodeWhileListenedOn) {
  PumpThread pump;
  ViewerWindow viewer(pump, ViewerWindow::CharacterSet::kUnicode);
  ASSERT_TRUE(IsWindowUnicode(viewer.Handle()));
  jobject listener = ListenerOn(viewer.Handle(), kRecordingListener, "unicode");
  Listen(listener);
  ASSERT_NE(Procedure(viewer.Handle()), 0);

  EXPECT_TRUE(IsWindowUnicode(viewer.Handle()));
  // A character typed into the window reaches its procedure unchanged.
  SendMessageW(viewer.Handle(), WM_CHAR, kOmega, 0);
  EXPECT_EQ(Characters(viewer), std::vector<WPARAM>{kOmega});
  ASSERT_TRUE(SendFromFixture(viewer.Handle(), 35969, "still heard").sent);
  EXPECT_EQ(HandleCalls(jvm.Record()).back().tag, "unicode");

  Unlisten(listener);
  EXPECT_TRUE(IsWindowUnicode(viewer.Handle()));
  SendMessageW(viewer.Handle(), WM_CHAR, kOmega, 0);
  EXPECT_EQ(Characters(viewer), (std::vector<WPARAM>{kOmega, kOmega}));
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
