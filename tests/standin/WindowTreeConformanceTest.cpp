// Windows in their tree as any Win32 shows them: relations, unknown
// handles, handles given out, and the windows of an ended thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Rig.h"
#include "TestWindows.h"

namespace {

class WindowTreeConformanceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto it = itsWindows.rbegin(); it != itsWindows.rend(); ++it) {
      if (IsWindow(*it)) DestroyWindow(*it);
    }
  }

  HWND Make(const std::string& title, HWND parent = nullptr) {
    HWND window = testwindows::Create(title, parent);
    EXPECT_NE(window, nullptr) << title;
    itsWindows.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> itsWindows;
};

TEST_F(WindowTreeConformanceTest, ChildrenInCreationOrderBothWays) {
  HWND parent = Make("parent");
  HWND a = Make("a", parent);
  HWND b = Make("b", parent);
  HWND c = Make("c", parent);
  HWND grandchild = Make("grandchild", b);

  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  EXPECT_EQ(GetWindow(b, GW_CHILD), grandchild);
  EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
  EXPECT_EQ(GetParent(grandchild), b);
  EXPECT_EQ(GetParent(a), parent);
  EXPECT_EQ(GetParent(parent), nullptr);
}

TEST_F(WindowTreeConformanceTest, UnknownHandlesFailWithInvalidWindowHandle) {
  HWND unknown = reinterpret_cast<HWND>(0x7FFF0);
  ASSERT_FALSE(IsWindow(unknown));
  EXPECT_FALSE(IsWindow(nullptr));
  struct Call {
    const char* name;
    std::function<bool()> fails;
    rig::Rows rigs = rig::kBothRigs;  // the reason is beside a kStandinOnly row
  };
  const Call calls[] = {
      {"GetWindow", [&] { return GetWindow(unknown, GW_CHILD) == nullptr; }},
      {"GetWindow(null)", [&] { return GetWindow(nullptr, GW_CHILD) == nullptr; }},
      {"GetParent", [&] { return GetParent(unknown) == nullptr; }},
      // Wine: asks its server for the text of a window it does not know and
      // reports what it got back, with no error.
      {"GetWindowTextA",
       [&] {
         char text[8] = "x";
         return GetWindowTextA(unknown, text, sizeof text) == 0 && text[0] == '\0';
       },
       rig::kStandinOnly},
      // Wine: returns 0 and leaves the buffer and the last error as they were.
      {"InternalGetWindowText",
       [&] {
         WCHAR text[8] = {u'x', 0};
         return InternalGetWindowText(unknown, text, 8) == 0 && text[0] == u'\0';
       },
       rig::kStandinOnly},
      // Wine: ERROR_ACCESS_DENIED, as for another thread's window.
      {"DestroyWindow", [&] { return DestroyWindow(unknown) == FALSE; }, rig::kStandinOnly},
      {"GetWindowLongPtrA", [&] { return GetWindowLongPtrA(unknown, GWLP_WNDPROC) == 0; }},
      {"GetWindowLongPtrW", [&] { return GetWindowLongPtrW(unknown, GWLP_WNDPROC) == 0; }},
      {"SetWindowLongPtrA", [&] { return SetWindowLongPtrA(unknown, GWLP_USERDATA, 1) == 0; }},
      {"SetWindowLongPtrW", [&] { return SetWindowLongPtrW(unknown, GWLP_WNDPROC, 1) == 0; }},
      {"SendMessageA", [&] { return SendMessageA(unknown, WM_USER, 0, 0) == 0; }},
      {"SendMessageW", [&] { return SendMessageW(unknown, WM_USER, 0, 0) == 0; }},
      {"SendMessageTimeoutA",
       [&] {
         DWORD_PTR result = 77;
         return SendMessageTimeoutA(unknown, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) == 0 &&
                (result == 77 || !rig::kStandin);  // Wine: sets the result to 0
       }},
  };
  for (const Call& call : calls) {
    if (!rig::RunsHere(call.rigs)) continue;
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(call.fails()) << call.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << call.name;
  }
}

TEST_F(WindowTreeConformanceTest, NewHandlesAreNeverOnesInUse) {
  std::vector<HWND> made;
  for (int i = 0; i < 20; ++i) made.push_back(Make("w" + std::to_string(i)));
  for (std::size_t i = 0; i < made.size(); ++i) {
    for (std::size_t k = i + 1; k < made.size(); ++k) EXPECT_NE(made[i], made[k]);
  }
}

TEST_F(WindowTreeConformanceTest, AnEndedThreadsWindowsAreGone) {
  HWND window = nullptr;
  std::thread owner([&] { window = testwindows::Create("short-lived"); });
  owner.join();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindow(window));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
