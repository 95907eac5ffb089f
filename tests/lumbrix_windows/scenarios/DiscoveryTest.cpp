// Finding windows: getTerareconHwnd among the children of a window of the
// fixture application in another process, and getHwnd through the AWT
// native interface (the jawt double) with every way it can fail.
#include <gtest/gtest.h>

#include <jawt.h>

#include <memory>
#include <ostream>
#include <thread>

#include "CaseName.h"
#include "FixtureApplication.h"
#include "JavaObjects.h"
#include "JawtDoubleLibrary.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"

namespace lumbrixtest {
namespace {

// The title is 26 characters long, and the two length cases in TopCases depend on that: 229 filler
// characters before it end it at byte 255, 230 at byte 256.
const std::string kTitle = "Aquarius iNtuition Edition";

// One --top with its children: "child:<title>" or "grandchild:<title>".
struct TopCase {
  const char* what;
  // The part before the first colon becomes the option name and the rest the title, so "child:"
  // asks for a child with an empty title.
  std::vector<std::string> windows;
  // The index among the top's direct children of the window expected, or
  // -1 for none.
  int expected;
};

// googletest finds this overload by the argument's type and prints the name of the case in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TopCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

// Both SetUpTestSuite and the instantiation read this one list, so each case that runs has had its
// windows requested from the application. The two length cases mark the limit: a title ending at
// byte 255 is still recognised (index 1), while one ending at byte 256 is not, and the first child
// is expected instead (index 0).
const std::vector<TopCase>& TopCases() {
  static const std::vector<TopCase> cases = {
      {"titled child among others",
       {"child:Viewer Tools", "child:" + kTitle + " 4.4", "child:" + kTitle + " 4.5"},
       1},
      {"title inside a longer one",
       {"child:Status", "child:Workstation - " + kTitle + " 4.4 (3D)"},
       1},
      {"no titled child gives the first", {"child:Viewer Tools", "child:Render view"}, 0},
      {"only a grandchild is titled", {"child:Viewer Tools", "grandchild:" + kTitle + " 4.4"}, 0},
      {"untitled first child is skipped", {"child:", "child:" + kTitle + " 4.4"}, 1},
      {"untitled first child is still the first", {"child:", "child:Render view"}, 0},
      {"title ending at byte 255",
       {"child:Viewer Tools", "child:" + std::string(229, 'x') + kTitle},
       1},
      {"title ending at byte 256",
       {"child:Viewer Tools", "child:" + std::string(230, 'x') + kTitle},
       0},
      {"no children", {}, -1},
  };
  return cases;
}

// Used both to create a top window and to find it again, so the names of the cases must differ:
// Top takes the first match.
std::string TopTitle(const TopCase& theCase) { return std::string("top ") + theCase.what; }

class ApplicationWindowTest : public testing::TestWithParam<TopCase> {
 protected:
  // One application holds the windows of every case.
  static void SetUpTestSuite() {
    // For the first case this builds --top "top titled child among others" --child "Viewer Tools"
    // and so on. A top's children follow it directly, and Top relies on that grouping when it
    // reads the windows back.
    std::vector<std::string> arguments;
    for (const TopCase& top : TopCases()) {
      arguments.insert(arguments.end(), {"--top", TopTitle(top)});
      for (const std::string& window : top.windows) {
        // Only the first colon separates, so a title may contain further colons.
        std::size_t colon = window.find(':');
        arguments.push_back("--" + window.substr(0, colon));
        arguments.push_back(window.substr(colon + 1));
      }
    }
    theApplication = std::make_unique<FixtureApplication>(arguments);
  }
  static void TearDownTestSuite() { theApplication.reset(); }

  // The top window of the case and its direct children, in creation order.
  static HWND Top(const TopCase& theCase, std::vector<HWND>& theChildren) {
    // Walks the flat window list and collects the children between the wanted top and the next
    // one. Grandchildren are passed over, which keeps the positions in theChildren equal to the
    // indexes that TopCase::expected uses.
    HWND top = nullptr;
    for (const FixtureWindow& window : theApplication->Windows()) {
      if (window.kind == "top") {
        // This test comes before the title comparison: once the wanted top is found, the next top
        // ends its group, and going on would add the children of other cases.
        if (top != nullptr) break;
        if (window.title == TopTitle(theCase)) top = window.window;
      } else if (top != nullptr && window.kind == "child") {
        theChildren.push_back(window.window);
      }
    }
    return top;
  }

  // Static because googletest makes a new fixture object for each case, while the application must
  // last from the first case to the last.
  static std::unique_ptr<FixtureApplication> theApplication;
};

std::unique_ptr<FixtureApplication> ApplicationWindowTest::theApplication;

TEST_P(ApplicationWindowTest, FindsTheTitledDirectChildElseTheFirst) {
  JNIEnv* env = JvmSession::The().Env();
  std::vector<HWND> children;
  HWND top = Top(GetParam(), children);
  ASSERT_NE(top, nullptr);
  // at() throws when the application reported fewer children than the case names, so a missing
  // window cannot pass as a wrong answer.
  HWND expected = GetParam().expected < 0 ? nullptr : children.at(GetParam().expected);
  jlong found =
      LumbrixLibrary::The().Natives().getTerareconHwnd(env, NativeReceiver(env), Handle(top));
  EXPECT_EQ(Window(found), expected)
      << "found " << HandleText(Window(found)) << ", expected " << HandleText(expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, ApplicationWindowTest, testing::ValuesIn(TopCases()),
                         NameFromWhat());

TEST(ApplicationWindowOfNoWindowTest, IsNone) {
  JNIEnv* env = JvmSession::The().Env();
  const LumbrixNatives& natives = LumbrixLibrary::The().Natives();
  EXPECT_EQ(natives.getTerareconHwnd(env, NativeReceiver(env), 0), 0);
  // A window that is gone: the handle of a process that has ended.
  HWND gone = nullptr;
  {
    FixtureApplication application({"--top", "gone", "--child", kTitle});
    gone = application.Window("gone");
  }
  // Checks the precondition: the block above has to end the application first, or the call below
  // would be asked about a live window.
  ASSERT_FALSE(IsWindow(gone));
  EXPECT_EQ(natives.getTerareconHwnd(env, NativeReceiver(env), Handle(gone)), 0);
}

// getHwnd: what the jawt double is told, what getHwnd answers, and which
// surface calls it made.
struct SurfaceCase {
  const char* what;
  // kUnbound and kNullComponent bind nothing and differ only in the component passed. kAwtRefused
  // binds the canvas as well, so that the refusal is the only reason for getting no window.
  enum class Setup { kBound, kUnbound, kNullComponent, kAwtRefused } setup;
  jint lockResult;
  bool infoMissing;
  bool windowFound;
  long surfaces;  // GetDrawingSurface and FreeDrawingSurface each
  long locks;
  long unlocks;
  long infos;  // GetDrawingSurfaceInfo and FreeDrawingSurfaceInfo each
};

void PrintTo(const SurfaceCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class ComponentWindowTest : public testing::TestWithParam<SurfaceCase> {
 protected:
  // The double is shared by the whole process and the test expects exact call counts, so each case
  // starts from a reset and leaves none of its bindings behind.
  void SetUp() override { JawtDoubleLibrary::The().Reset(); }
  void TearDown() override { JawtDoubleLibrary::The().Reset(); }
};

// No window of this process: the surface names whatever it was bound to.
const HWND kBoundWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x5A5A0));

TEST_P(ComponentWindowTest, AnswersTheSurfaceWindowOnlyWhenEveryStepSucceeds) {
  const SurfaceCase& c = GetParam();
  JNIEnv* env = JvmSession::The().Env();
  const JawtDoubleLibrary& jawt = JawtDoubleLibrary::The();
  jobject canvas = NewCanvas(env);
  if (c.setup == SurfaceCase::Setup::kBound) {
    jawt.Bind(canvas, kBoundWindow, c.lockResult, c.infoMissing);
  }
  if (c.setup == SurfaceCase::Setup::kAwtRefused) {
    jawt.Bind(canvas, kBoundWindow);
    jawt.RefuseAwt(true);
  }
  jobject component = c.setup == SurfaceCase::Setup::kNullComponent ? nullptr : canvas;

  jlong found = LumbrixLibrary::The().Natives().getHwnd(env, NativeReceiver(env), component);

  EXPECT_EQ(Window(found), c.windowFound ? kBoundWindow : nullptr);
  JawtDoubleCounts counts = jawt.Counts();
  // Expected for a null component too: JAWT_GetAWT is asked once in each case.
  EXPECT_EQ(counts.getAwt, 1);
  EXPECT_EQ(counts.lastVersion, JAWT_VERSION_1_4);
  // Requests that gave no surface are taken off, so the remainder is the number of surfaces that
  // have to be freed, which the next check compares.
  EXPECT_EQ(counts.getDrawingSurface - counts.nullSurfaces, c.surfaces);
  EXPECT_EQ(counts.freeDrawingSurface, c.surfaces);
  EXPECT_EQ(counts.lock, c.locks);
  // A lock that reports an error must not be unlocked, so those cases expect 1 lock and 0 unlocks,
  // yet still one freed surface.
  EXPECT_EQ(counts.unlock, c.unlocks);
  EXPECT_EQ(counts.getDrawingSurfaceInfo, c.infos);
  // When the info is missing it was asked for once but there is nothing to free. The unlock and
  // the freeing of the surface are still expected.
  EXPECT_EQ(counts.freeDrawingSurfaceInfo, c.infoMissing ? 0 : c.infos);
  EXPECT_EQ(counts.misuses, 0) << jawt.FirstMisuse();
  EXPECT_FALSE(env->ExceptionCheck());
}

using Setup = SurfaceCase::Setup;

// The last four numbers of a case are surfaces, locks, unlocks and infos. The lock result is a set
// of bits: changed bounds, clip or surface make it nonzero without being a failure, whereas the
// error bit counts even with another bit beside it, so neither a test against zero nor one for
// equality with JAWT_LOCK_ERROR would pass all the cases.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, ComponentWindowTest,
    testing::Values(
        SurfaceCase{"bound component", Setup::kBound, 0, false, true, 1, 1, 1, 1},
        SurfaceCase{"lock with changed bounds and clip", Setup::kBound,
                    JAWT_LOCK_BOUNDS_CHANGED | JAWT_LOCK_CLIP_CHANGED, false, true, 1, 1, 1, 1},
        SurfaceCase{"lock with a changed surface", Setup::kBound, JAWT_LOCK_SURFACE_CHANGED, false,
                    true, 1, 1, 1, 1},
        SurfaceCase{"lock error", Setup::kBound, JAWT_LOCK_ERROR, false, false, 1, 1, 0, 0},
        SurfaceCase{"lock error with other bits", Setup::kBound,
                    JAWT_LOCK_ERROR | JAWT_LOCK_SURFACE_CHANGED, false, false, 1, 1, 0, 0},
        SurfaceCase{"no surface info", Setup::kBound, 0, true, false, 1, 1, 1, 1},
        SurfaceCase{"component without a surface", Setup::kUnbound, 0, false, false, 0, 0, 0, 0},
        SurfaceCase{"null component", Setup::kNullComponent, 0, false, false, 0, 0, 0, 0},
        SurfaceCase{"AWT refused", Setup::kAwtRefused, 0, false, false, 0, 0, 0, 0}),
    NameFromWhat());

TEST(ComponentWindowOnAnotherThreadTest, UsesThatThreadsEnvForTheSurface) {
  // The surface belongs to the thread that asks; the double names any use
  // on another thread a misuse.
  JawtDoubleLibrary& jawt = JawtDoubleLibrary::The();
  jawt.Reset();
  JvmSession& jvm = JvmSession::The();
  jobject canvas = NewCanvas(jvm.Env());
  jawt.Bind(canvas, kBoundWindow);
  jlong found = 0;
  // Joined at once, so the captured locals outlive the thread and found is read only after it was
  // written.
  std::thread([&]() {
    void* attached = nullptr;
    // A failed ASSERT leaves only this lambda; found then stays 0 and the comparison after the
    // join fails as well.
    ASSERT_EQ(jvm.Vm()->AttachCurrentThread(&attached, nullptr), JNI_OK);
    // A JNIEnv is valid only on its own thread, so the call uses the one just attached and not
    // jvm.Env().
    auto* env = static_cast<JNIEnv*>(attached);
    found = LumbrixLibrary::The().Natives().getHwnd(env, NativeReceiver(env), canvas);
    jvm.Vm()->DetachCurrentThread();
  }).join();
  EXPECT_EQ(Window(found), kBoundWindow);
  EXPECT_EQ(jawt.Counts().misuses, 0) << jawt.FirstMisuse();
  jawt.Reset();
}

}  // namespace
}  // namespace lumbrixtest
