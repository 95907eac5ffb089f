// A procedure another library installs over Lumbrix's keeps Lumbrix's in
// the window's chain after unlisten. Listening on that window again must
// rejoin that chain, not subclass once more on top of the later procedure:
// that would make the two call each other for ever.
#include <gtest/gtest.h>

#include <cstring>

#include "LumbrixTest.h"

namespace {

constexpr ULONG_PTR kNotification = 35969;
constexpr const char* kRecording = "lumbrix/fixtures/RecordingListener";

// The later procedure: counts the notifications it passes on.
WNDPROC theOuterPrevious = nullptr;
int theOuterSeen = 0;

LRESULT CALLBACK OuterProcedure(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                LPARAM theLParam) {
  if (theMessage == WM_COPYDATA) ++theOuterSeen;
  return CallWindowProcA(theOuterPrevious, theWindow, theMessage, theWParam, theLParam);
}

class ChainedListenTest : public LumbrixTest {
 protected:
  void Notify(HWND theWindow, const char* theText) {
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendCopyData(theWindow, kNotification, theText,
                             static_cast<DWORD>(std::strlen(theText)), &answer));
    EXPECT_EQ(answer, 64u);
  }
};

TEST_F(ChainedListenTest, ListenAgainUnderALaterProcedureRejoinsTheChain) {
  HWND window = MakeViewerWindow();
  st::SetRecordingResult(window, 64);
  jobject listener = java->NewListener(kRecording, CanvasOf(window));
  lumbrix->Listen(listener);
  theOuterSeen = 0;
  theOuterPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProcedure)));
  ASSERT_NE(theOuterPrevious, nullptr);
  lumbrix->Unlisten(listener);
  ASSERT_EQ(ProcedureOf(window), &OuterProcedure);

  lumbrix->Listen(listener);
  EXPECT_EQ(ProcedureOf(window), &OuterProcedure) << "subclassed over the later procedure";
  st::ResetWindowRecords();
  st::SetRecordingResult(window, 64);
  Notify(window, "again");
  EXPECT_EQ(java->Received(listener), std::vector<std::u16string>{u"again"});
  EXPECT_EQ(theOuterSeen, 1);
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u) << "the window's own procedure";

  // Unlistened once more, the chain still reaches the window's procedure,
  // and the listener hears nothing.
  lumbrix->Unlisten(listener);
  Notify(window, "after");
  EXPECT_EQ(java->Received(listener).size(), 1u);
  EXPECT_EQ(theOuterSeen, 2);
  EXPECT_EQ(st::RecordedMessages(window).size(), 2u);

  // The later procedure leaves, putting Lumbrix's back on top: a listen now
  // still subclasses nothing twice.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(theOuterPrevious));
  lumbrix->Listen(listener);
  Notify(window, "last");
  EXPECT_EQ(java->Received(listener), (std::vector<std::u16string>{u"again", u"last"}));
  EXPECT_EQ(st::RecordedMessages(window).size(), 3u);
  lumbrix->Unlisten(listener);
  EXPECT_EQ(ProcedureOf(window), st::RecordingWindowProc);
}

}  // namespace
