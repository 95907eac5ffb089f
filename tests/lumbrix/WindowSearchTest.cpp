// getTerareconHwnd: among the parent's direct children, in their order, the
// first whose title (its first 255 bytes in the ANSI code page, UTF-8 here)
// holds "Aquarius iNtuition Edition", else the first child; 0 without
// children. No child's thread is waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "LumbrixTest.h"

namespace {

const std::string kTitle = "Aquarius iNtuition Edition";  // 26 bytes

std::string Repeated(const std::string& theText, int theCount) {
  std::string text;
  for (int i = 0; i < theCount; ++i) text += theText;
  return text;
}

const std::string kTwoBytes = "\xC3\xA9";           // U+00E9
const std::string kFourBytes = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

class WindowSearchTest : public LumbrixTest {};

struct Child {
  Child(std::string theTitle, std::vector<std::string> theChildren = {})
      : title(std::move(theTitle)), children(std::move(theChildren)) {}
  std::string title;
  std::vector<std::string> children;  // grandchildren of the parent
};

struct Case {
  const char* name;
  std::vector<Child> children;
  int expected;  // index of the child found; -1 for none
};

TEST_F(WindowSearchTest, FindsTheApplicationAmongTheChildren) {
  const Case cases[] = {
      {"B among A, B, C", {{"A"}, {"B " + kTitle + " 5.2"}, {"C"}}, 1},
      {"the title alone", {{"A"}, {kTitle}}, 1},
      {"the first of two matches", {{"A"}, {kTitle + " one"}, {kTitle + " two"}}, 1},
      {"none matches: the first child", {{"A"}, {"B"}, {"C"}}, 0},
      {"case matters",
       {{"viewer"}, {"aquarius intuition edition"}, {"AQUARIUS INTUITION EDITION"}},
       0},
      {"a part of the title is not enough", {{"A"}, {"Aquarius iNtuition"}}, 0},
      {"an untitled child is passed over", {{""}, {kTitle}}, 1},
      {"only untitled children: the first", {{""}, {""}}, 0},
      {"ending at byte 255", {{"A"}, {std::string(229, 'x') + kTitle}}, 1},
      {"ending at byte 256: cut off", {{"A"}, {std::string(230, 'x') + kTitle}}, 0},
      {"two-byte characters, ending at byte 255",
       {{"A"}, {Repeated(kTwoBytes, 114) + "x" + kTitle}},
       1},
      {"two-byte characters, ending at byte 256: cut off",
       {{"A"}, {Repeated(kTwoBytes, 115) + kTitle}},
       0},
      {"characters of two units, ending at byte 255",
       {{"A"}, {Repeated(kFourBytes, 57) + "x" + kTitle}},
       1},
      {"characters of two units, ending at byte 256: cut off",
       {{"A"}, {Repeated(kFourBytes, 57) + "xy" + kTitle}},
       0},
      {"a long title before the match", {{std::string(600, 'y')}, {kTitle}}, 1},
      {"grandchildren are not searched", {{"A", {kTitle}}, {"B"}}, 0},
      {"a child is found over its own children", {{"A", {kTitle}}, {kTitle}}, 1},
      {"one child", {{"only"}}, 0},
      {"no children", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND parent = MakeViewerWindow("viewer canvas");
    std::vector<HWND> children;
    for (const Child& child : c.children) {
      children.push_back(MakeApplicationWindow(child.title, parent));
      for (const std::string& title : child.children) {
        MakeApplicationWindow(title, children.back());
      }
    }
    HWND expected = c.expected < 0 ? nullptr : children[static_cast<std::size_t>(c.expected)];

    EXPECT_EQ(Window(lumbrix->GetTerareconHwnd(Handle(parent))), expected);
    EXPECT_TRUE(st::SendCalls().empty()) << "another process's titles need no messages";
    DestroyWindow(parent);
  }
}

// The viewer's own child windows, ANSI or Unicode, are read from their own
// text as another process's are: no WM_GETTEXT reaches them.
TEST_F(WindowSearchTest, ChildrenOfThisProcessAreReadWithoutAMessage) {
  HWND parent = MakeViewerWindow("viewer canvas");
  st::WindowOptions options;
  options.parent = parent;
  options.procedure = st::RecordingWindowProc;
  options.title = "status bar";
  HWND first = st::CreateTestWindow(options);
  options.procedure = st::RecordingWindowProcW;
  options.unicode = true;
  options.title = "tools";
  HWND second = st::CreateTestWindow(options);
  options.title = kTitle;
  HWND third = st::CreateTestWindow(options);

  EXPECT_EQ(Window(lumbrix->GetTerareconHwnd(Handle(parent))), third);
  EXPECT_TRUE(st::RecordedMessages(first).empty());
  EXPECT_TRUE(st::RecordedMessages(second).empty());
  EXPECT_TRUE(st::SendCalls().empty());
}

// Holds a window thread in work that waits until it is released, so that
// it looks at none of its messages, as a busy or hung thread does. The
// limit releases it at the latest: a search that waits for the thread then
// ends, as a failure instead of a hang.
class HeldThread {
 public:
  HeldThread(st::WindowThread& theThread, std::chrono::seconds theLimit) : itsThread(theThread) {
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    theThread.Start([this, theLimit, &holding] {
      std::unique_lock<std::mutex> lock(itsMutex);
      holding.set_value();
      itsLimitRanOut = !itsReleased.wait_for(lock, theLimit, [this] { return itsRelease; });
    });
    held.wait();
  }
  ~HeldThread() {
    Release();
    itsThread.WaitUntilIdle();
  }
  HeldThread(const HeldThread&) = delete;
  HeldThread& operator=(const HeldThread&) = delete;

  // Lets the thread go on; true when it was still held then, its limit not
  // run out.
  bool Release() {
    std::lock_guard<std::mutex> lock(itsMutex);
    itsRelease = true;
    itsReleased.notify_all();
    return !itsLimitRanOut;
  }

 private:
  st::WindowThread& itsThread;
  std::mutex itsMutex;
  std::condition_variable itsReleased;
  bool itsRelease = false;
  bool itsLimitRanOut = false;
};

// A child of the viewer's own process whose thread does not pump comes
// first: the search reads past it and finds the 3D application's window
// while that thread is still held.
TEST_F(WindowSearchTest, AChildOfAThreadThatDoesNotPumpIsSearchedPast) {
  HWND parent = MakeViewerWindow("viewer canvas");
  st::WindowThread busyThread;
  st::WindowOptions options;
  options.parent = parent;
  options.title = "status bar";
  options.procedure = st::RecordingWindowProc;
  HWND busy = busyThread.Create(options);
  HWND application = MakeApplicationWindow(kTitle + " 4.4", parent);
  ASSERT_EQ(GetWindow(parent, GW_CHILD), busy);
  ASSERT_EQ(GetWindow(busy, GW_HWNDNEXT), application);
  HeldThread held(busyThread, std::chrono::seconds(20));

  EXPECT_EQ(Window(lumbrix->GetTerareconHwnd(Handle(parent))), application);
  EXPECT_TRUE(held.Release()) << "the search waited for the busy child's thread";
}

TEST_F(WindowSearchTest, NoParentGivesZero) {
  EXPECT_EQ(lumbrix->GetTerareconHwnd(0), 0);
  HWND gone = MakeViewerWindow();
  MakeApplicationWindow(kTitle, gone);
  DestroyWindow(gone);
  EXPECT_EQ(lumbrix->GetTerareconHwnd(Handle(gone)), 0);
}

}  // namespace
