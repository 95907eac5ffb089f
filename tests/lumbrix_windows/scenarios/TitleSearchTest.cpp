// getTerareconHwnd among children of the viewer's own process: their titles
// are read without a message, so a child whose thread does not pump holds
// the search up no more than another; and they are matched in the ANSI code
// page, a byte for each letter of Windows-1252 as GetWindowTextA gives
// them, so the first 255 bytes are the same bytes as before.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "JavaObjects.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"
#include "PumpThread.h"

namespace lumbrixtest {
namespace {

const std::wstring kTitle = L"Aquarius iNtuition Edition";  // 26 letters

// A window class of the test's own that leaves everything to
// DefWindowProcW.
const wchar_t* PlainClass() {
  static const wchar_t* const name = [] {
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof plain;
    plain.lpfnWndProc = DefWindowProcW;
    plain.hInstance = GetModuleHandleW(nullptr);
    plain.lpszClassName = L"LumbrixTestPlainW";
    if (RegisterClassExW(&plain) == 0)
      throw std::runtime_error("the plain class is not registered");
    return plain.lpszClassName;
  }();
  return name;
}

HWND MakeWindow(const std::wstring& theTitle, HWND theParent) {
  DWORD style = theParent == nullptr ? WS_OVERLAPPEDWINDOW : WS_CHILD;
  return CreateWindowExW(0, PlainClass(), theTitle.c_str(), style, 0, 0, 200, 100, theParent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

jlong Search(HWND theParent) {
  JNIEnv* env = JvmSession::The().Env();
  return LumbrixLibrary::The().Natives().getTerareconHwnd(env, NativeReceiver(env),
                                                          Handle(theParent));
}

// A child window made on a thread of its own, which then waits without
// looking at its messages, as a busy or hung thread does, until it is
// released; the limit releases it at the latest, so that a search that
// waits for it ends, as a failure instead of a hang.
class BusyChild {
 public:
  BusyChild(HWND theParent, const std::wstring& theTitle, DWORD theLimitMs)
      : itsMade(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        itsRelease(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    itsThread = std::thread([this, theParent, theTitle, theLimitMs] {
      itsWindow = MakeWindow(theTitle, theParent);
      SetEvent(itsMade);
      if (WaitForSingleObject(itsRelease, theLimitMs) != WAIT_OBJECT_0) itsLimitRanOut = true;
      if (itsWindow != nullptr) DestroyWindow(itsWindow);
    });
    WaitForSingleObject(itsMade, 30000);
  }
  ~BusyChild() {
    Release();
    itsThread.join();
    CloseHandle(itsMade);
    CloseHandle(itsRelease);
  }
  BusyChild(const BusyChild&) = delete;
  BusyChild& operator=(const BusyChild&) = delete;

  HWND Handle() const { return itsWindow; }

  // Lets the thread go on; true when it was still waiting, its limit not
  // run out.
  bool Release() {
    bool held = !itsLimitRanOut;
    SetEvent(itsRelease);
    return held;
  }

 private:
  HANDLE itsMade;
  HANDLE itsRelease;
  HWND itsWindow = nullptr;
  std::atomic<bool> itsLimitRanOut{false};
  std::thread itsThread;
};

TEST(TitleSearchTest, AChildOfAThreadThatDoesNotPumpIsSearchedPast) {
  PumpThread pump;
  HWND parent = nullptr;
  pump.Run([&] { parent = MakeWindow(L"viewer canvas", nullptr); });
  ASSERT_NE(parent, nullptr);
  {
    BusyChild busy(parent, L"status bar", 15000);
    ASSERT_NE(busy.Handle(), nullptr);
    HWND application = nullptr;
    pump.Run([&] { application = MakeWindow(kTitle + L" 4.4", parent); });
    ASSERT_EQ(GetWindow(parent, GW_CHILD), busy.Handle());
    ASSERT_EQ(GetWindow(busy.Handle(), GW_HWNDNEXT), application);

    EXPECT_EQ(Window(Search(parent)), application);
    EXPECT_TRUE(busy.Release()) << "the search waited for the busy child's thread";
  }
  pump.Run([&] { DestroyWindow(parent); });
}

struct AnsiCase {
  const char* what;
  std::wstring title;  // of the second child, after "viewer tools"
  bool found;          // the second child; else the first
};

void PrintTo(const AnsiCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class AnsiTitleTest : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiTitleTest, TitlesAreCutAtByte255InTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u) << "the cases count bytes of Windows-1252";
  const AnsiCase& c = GetParam();
  PumpThread pump;
  HWND parent = nullptr;
  HWND first = nullptr;
  HWND second = nullptr;
  pump.Run([&] {
    parent = MakeWindow(L"viewer canvas", nullptr);
    first = MakeWindow(L"viewer tools", parent);
    second = MakeWindow(c.title, parent);
  });
  ASSERT_EQ(GetWindow(parent, GW_CHILD), first);

  EXPECT_EQ(Window(Search(parent)), c.found ? second : first);
  pump.Run([&] { DestroyWindow(parent); });
}

INSTANTIATE_TEST_SUITE_P(Titles, AnsiTitleTest,
                         testing::Values(
                             // U+00E9 is one byte of the code page; in UTF-8 it would be two.
                             AnsiCase{"a letter of the code page a byte, ending at byte 255",
                                      std::wstring(229, L'\u00E9') + kTitle, true},
                             AnsiCase{"a letter of the code page a byte, ending at byte 256",
                                      std::wstring(230, L'\u00E9') + kTitle, false},
                             // U+03A9 is none of the code page's: a byte of its stand-in.
                             AnsiCase{"another character a byte, ending at byte 255",
                                      std::wstring(229, L'\u03A9') + kTitle, true},
                             AnsiCase{"another character a byte, ending at byte 256",
                                      std::wstring(230, L'\u03A9') + kTitle, false}),
                         NameFromWhat());

}  // namespace
}  // namespace lumbrixtest
