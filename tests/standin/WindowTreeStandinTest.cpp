// The stand-in's windows in their tree: relations, titles, destruction and
// the handles it gives out.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace st = standin::testing;

class WindowTreeStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetWindowRecords(); }
  void TearDown() override {
    for (auto it = itsWindows.rbegin(); it != itsWindows.rend(); ++it) {
      if (IsWindow(*it)) DestroyWindow(*it);
    }
    st::ResetWindowRecords();
  }

  HWND Make(const std::string& title, HWND parent = nullptr, bool otherProcess = false,
            WNDPROC procedure = st::RecordingWindowProc) {
    st::WindowOptions options;
    options.title = title;
    options.parent = parent;
    options.procedure = procedure;
    options.otherProcess = otherProcess;
    HWND window = st::CreateTestWindow(options);
    EXPECT_NE(window, nullptr) << title;
    itsWindows.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> itsWindows;
};

std::vector<UINT> MessagesOf(HWND window) {
  std::vector<UINT> messages;
  for (const auto& message : st::RecordedMessages(window)) messages.push_back(message.message);
  return messages;
}

TEST_F(WindowTreeStandinTest, AnotherProcesssTitleIsCopiedCutToTheBuffer) {
  HWND window = Make("Viewer 3D", nullptr, true);
  struct Case {
    int size;
    int length;
    std::string text;
  };
  const Case cases[] = {
      {256, 9, "Viewer 3D"}, {10, 9, "Viewer 3D"}, {9, 8, "Viewer 3"}, {1, 0, ""}};
  for (const Case& c : cases) {
    std::string buffer(static_cast<std::size_t>(c.size) + 4, '#');
    EXPECT_EQ(GetWindowTextA(window, buffer.data(), c.size), c.length) << c.size;
    EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.size;
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], '#') << "wrote past the buffer";
  }
  EXPECT_TRUE(st::RecordedMessages(window).empty()) << "another process was sent a message";
}

TEST_F(WindowTreeStandinTest, ThisProcesssWindowIsAskedWithGetText) {
  HWND window = Make("Canvas title");
  char text[6];
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 5);
  EXPECT_STREQ(text, "Canva");
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_GETTEXT));
  EXPECT_EQ(messages[0].wParam, sizeof text);
  EXPECT_EQ(GetWindowTextA(window, text, 0), 0);
}

TEST_F(WindowTreeStandinTest, ThisProcesssWindowOnAnotherThreadAnswersThroughItsThread) {
  st::WindowThread thread;
  st::WindowOptions options;
  options.title = "owned elsewhere";
  options.procedure = st::RecordingWindowProc;
  HWND window = thread.Create(options);
  char text[32];
  EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 15);
  EXPECT_STREQ(text, "owned elsewhere");
  auto messages = st::RecordedMessages(window);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].thread, thread.id());
}

TEST_F(WindowTreeStandinTest, DestroyWindowSendsDestroyThenChildrenThenNcDestroy) {
  HWND parent = Make("parent");
  HWND child = Make("child", parent);
  HWND grandchild = Make("grandchild", child);
  HWND sibling = Make("sibling", parent);

  ASSERT_TRUE(DestroyWindow(child));

  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& message : st::AllRecordedMessages()) {
    order.emplace_back(message.window, message.message);
  }
  const std::vector<std::pair<HWND, UINT>> expected = {{child, WM_DESTROY},
                                                       {grandchild, WM_DESTROY},
                                                       {grandchild, WM_NCDESTROY},
                                                       {child, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_EQ(GetWindow(parent, GW_CHILD), sibling);
  EXPECT_EQ(GetWindow(sibling, GW_HWNDPREV), nullptr);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(DestroyWindow(child));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTreeStandinTest, OnlyTheOwnerThreadDestroysAWindow) {
  HWND window = Make("mine");
  BOOL destroyed = TRUE;
  DWORD error = 0;
  std::thread other([&] {
    destroyed = DestroyWindow(window);
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(MessagesOf(window).empty());
}

TEST_F(WindowTreeStandinTest, ADestroyedWindowsHandleCanBeGivenOutAgain) {
  HWND first = Make("first");
  st::WindowOptions options;
  options.title = "taken";
  options.handle = first;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(st::CreateTestWindow(options), nullptr) << "the handle is in use";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  ASSERT_TRUE(DestroyWindow(first));
  options.title = "second";
  HWND second = st::CreateTestWindow(options);
  EXPECT_EQ(second, first);
  char text[16];
  EXPECT_EQ(GetWindowTextA(second, text, sizeof text), 6);
  EXPECT_STREQ(text, "second");
  DestroyWindow(second);
}

TEST_F(WindowTreeStandinTest, AChildNeedsAnExistingParent) {
  st::WindowOptions options;
  options.parent = reinterpret_cast<HWND>(0x7FFF0);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(st::CreateTestWindow(options), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTreeStandinTest, AWindowThreadDestroysItsWindowsWithTheirMessagesWhenItEnds) {
  HWND parent = nullptr;
  HWND child = nullptr;
  std::thread::id id;
  {
    st::WindowThread thread;
    id = thread.id();
    st::WindowOptions options;
    options.procedure = st::RecordingWindowProc;
    parent = thread.Create(options);
    options.parent = parent;
    child = thread.Create(options);
  }
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(MessagesOf(parent), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  for (const auto& message : st::AllRecordedMessages()) EXPECT_EQ(message.thread, id);
}

}  // namespace
