// The command suite under Wine: the natives called with the JVM double's
// env, the 3D application the fixture application in a process of its
// own. After every call the rig sends a marker message of its own, so
// "nothing" means nothing before the marker. The fixture application logs
// the bytes it received, not whether the data pointer was null.
#include <gtest/gtest.h>

#include <memory>

#include "CommandSuite.h"
#include "FixtureApplication.h"
#include "JavaObjects.h"
#include "JvmSession.h"
#include "LumbrixLibrary.h"

namespace lumbrixtest {
namespace {

using lumbrixsuite::Command;
using lumbrixsuite::LumbrixCommands;
using lumbrixsuite::Received;

constexpr const char* kApplicationTitle = "Aquarius iNtuition Edition 4.4";
constexpr ULONG_PTR kMarkerCode = 7;

class WineCommandRig : public lumbrixsuite::CommandRig {
 public:
  lumbrixsuite::Rig Kind() const override { return lumbrixsuite::Rig::kWine; }

  void SetUp() override {
    itsApplication = std::make_unique<FixtureApplication>(std::vector<std::string>{
        "--top", "Fixture viewer", "--child", "Viewer Tools", "--child", kApplicationTitle});
  }

  void TearDown() override { itsApplication.reset(); }

  std::vector<Received> Run(const Command& theCommand, bool theToApplication) override {
    JvmSession& jvm = JvmSession::The();
    JNIEnv* env = jvm.Env();
    HWND window = itsApplication->Window(kApplicationTitle);
    std::size_t mark = itsApplication->Mark();
    std::size_t jvmMark = jvm.Mark();

    Call(env, theCommand, theToApplication ? Handle(window) : 0);

    std::vector<Received> received = ReceivedSince(mark, window);
    EXPECT_TRUE(itsApplication->Running());
    // Strings lent by the JVM go back, and no JNI call is made amiss.
    windowstest::RecordLines calls = jvm.Since(jvmMark);
    EXPECT_EQ(windowstest::LinesStartingWith(calls, "GetStringChars").size(),
              windowstest::LinesStartingWith(calls, "ReleaseStringChars").size())
        << windowstest::Show(calls);
    EXPECT_TRUE(windowstest::LinesStartingWith(calls, "warning").empty())
        << windowstest::Show(calls);
    EXPECT_FALSE(env->ExceptionCheck());
    return received;
  }

 private:
  static void Call(JNIEnv* theEnv, const Command& theCommand, jlong theWindow) {
    const LumbrixNatives& natives = LumbrixLibrary::The().Natives();
    jobject self = NativeReceiver(theEnv);
    switch (theCommand.method) {
      case Command::kSetContext:
        natives.setContext(theEnv, self, theWindow, JavaString(theEnv, theCommand.text));
        return;
      case Command::kSetContextNull: natives.setContext(theEnv, self, theWindow, nullptr); return;
      case Command::kUpdate:
        natives.update(theEnv, self, theWindow, theCommand.parent, theCommand.width,
                       theCommand.height);
        return;
      case Command::kSetWindowLevel:
        natives.setWindowLevel(theEnv, self, theWindow, theCommand.width, theCommand.level);
        return;
      case Command::kSetInvert: natives.setInvert(theEnv, self, theWindow, theCommand.flag); return;
      case Command::kSetMouseMode:
        natives.setMouseMode(theEnv, self, theWindow, theCommand.number);
        return;
      case Command::kSetVisibility:
        natives.setVisibility(theEnv, self, theWindow, theCommand.number, theCommand.flag);
        return;
      case Command::kQuit: natives.quit(theEnv, self, theWindow); return;
    }
  }

  // Sends the marker and answers everything the application received
  // since theMark and before the marker.
  std::vector<Received> ReceivedSince(std::size_t theMark, HWND theWindow) {
    COPYDATASTRUCT marker{kMarkerCode, 0, nullptr};
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(theWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&marker),
                                  SMTO_NORMAL, 10000, &answer),
              0)
        << "the marker did not arrive: error " << GetLastError();
    std::vector<ReceivedCopyData> copies = itsApplication->CopyDataSince(theMark);
    EXPECT_FALSE(copies.empty());
    if (copies.empty()) return {};
    EXPECT_EQ(copies.back().code, kMarkerCode);
    copies.pop_back();
    std::vector<Received> received;
    for (const ReceivedCopyData& data : copies) {
      EXPECT_EQ(data.window, theWindow) << "delivered to another window";
      received.push_back(Received{data.code, data.size, data.bytes, std::nullopt});
    }
    return received;
  }

  std::unique_ptr<FixtureApplication> itsApplication;
};

WineCommandRig theRig;

INSTANTIATE_TEST_SUITE_P(Wine, LumbrixCommands, testing::Values(&theRig),
                         [](const auto&) { return std::string("FixtureApplication"); });

}  // namespace
}  // namespace lumbrixtest
