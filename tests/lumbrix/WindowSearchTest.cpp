// getTerareconHwnd: among the parent's direct children, in their order, the
// first whose title (its first 255 bytes) holds "Aquarius iNtuition
// Edition", else the first child; 0 without children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LumbrixTest.h"

namespace {

const std::string kTitle = "Aquarius iNtuition Edition";  // 26 bytes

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

// The viewer's own child windows answer WM_GETTEXT with their titles.
TEST_F(WindowSearchTest, ChildrenOfThisProcessAreAskedForTheirTitles) {
  HWND parent = MakeViewerWindow("viewer canvas");
  st::WindowOptions options;
  options.parent = parent;
  options.procedure = st::RecordingWindowProc;
  options.title = "status bar";
  HWND first = st::CreateTestWindow(options);
  options.title = kTitle;
  HWND second = st::CreateTestWindow(options);

  EXPECT_EQ(Window(lumbrix->GetTerareconHwnd(Handle(parent))), second);
  ASSERT_EQ(st::RecordedMessages(first).size(), 1u);
  EXPECT_EQ(st::RecordedMessages(first)[0].message, static_cast<UINT>(WM_GETTEXT));
  EXPECT_EQ(st::RecordedMessages(first)[0].wParam, 256u);
}

TEST_F(WindowSearchTest, NoParentGivesZero) {
  EXPECT_EQ(lumbrix->GetTerareconHwnd(0), 0);
  HWND gone = MakeViewerWindow();
  MakeApplicationWindow(kTitle, gone);
  DestroyWindow(gone);
  EXPECT_EQ(lumbrix->GetTerareconHwnd(Handle(gone)), 0);
}

}  // namespace
