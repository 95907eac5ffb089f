// Reading and replacing window procedures in the stand-in, as subclassing
// does.
#include <gtest/gtest.h>

#include <standin_testing.h>

namespace {

namespace st = standin::testing;

constexpr LRESULT kSubclassAnswer = 4242;

LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return kSubclassAnswer;
  return st::RecordingWindowProc(window, message, wParam, lParam);
}

class WindowProcedureStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetWindowRecords(); }
  void TearDown() override {
    if (IsWindow(window)) DestroyWindow(window);
    st::ResetWindowRecords();
  }

  HWND Make(bool otherProcess) {
    st::WindowOptions options;
    options.title = "w";
    options.procedure = st::RecordingWindowProc;
    options.otherProcess = otherProcess;
    window = st::CreateTestWindow(options);
    return window;
  }

  HWND window = nullptr;
};

TEST_F(WindowProcedureStandinTest, ReplacedProcedureGetsTheMessagesAndCanCallThePrevious) {
  Make(false);
  ASSERT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(st::RecordingWindowProc));

  SetLastError(12345);
  LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
  EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(st::RecordingWindowProc));
  EXPECT_EQ(GetLastError(), 12345u) << "success leaves the last error alone";
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));

  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), kSubclassAnswer);
  EXPECT_TRUE(st::RecordedMessages(window).empty());
  st::SetRecordingResult(window, 99);
  EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(previous), window, WM_USER + 1, 2, 3), 99);
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(messages[0].wParam, 2u);
  EXPECT_EQ(messages[0].lParam, 3);
  EXPECT_EQ(CallWindowProcA(nullptr, window, WM_USER, 0, 0), 0);

  SetWindowLongPtrA(window, GWLP_WNDPROC, previous);
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 99);
}

TEST_F(WindowProcedureStandinTest, AnotherProcesssProcedureIsOutOfReach) {
  Make(true);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
  EXPECT_EQ(st::RecordedMessages(window).size(), 1u) << "its own procedure still runs";
}

TEST_F(WindowProcedureStandinTest, UserDataAndUnknownIndexes) {
  Make(false);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 0x5678), 0x1234);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0x5678);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetWindowLongPtrA(window, -16, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(WindowProcedureStandinTest, DefaultProcedureAnswersTextAndZero) {
  st::WindowOptions options;
  options.title = "default";
  window = st::CreateTestWindow(options);  // no procedure: DefWindowProcA
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcA));
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 7);
  char text[4];
  EXPECT_EQ(SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_STREQ(text, "def");
  COPYDATASTRUCT data{1, 0, nullptr};
  EXPECT_EQ(SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
}

TEST_F(WindowProcedureStandinTest, AnActionRunsOnceJustBeforeTheNextProcedureChange) {
  Make(false);
  int runs = 0;
  LONG_PTR seen = 0;
  st::BeforeNextProcedureChange(window, [&] {
    ++runs;
    seen = GetWindowLongPtrA(window, GWLP_WNDPROC);
  });
  SetWindowLongPtrA(window, GWLP_USERDATA, 5);
  EXPECT_EQ(runs, 0) << "ran for another index";

  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, reinterpret_cast<LONG_PTR>(st::RecordingWindowProc)) << "ran after the change";
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(st::RecordingWindowProc));
  EXPECT_EQ(runs, 1);
}

}  // namespace
