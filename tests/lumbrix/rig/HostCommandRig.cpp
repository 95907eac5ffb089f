// The command suite on the host: the natives called through Java in the
// real JVM, the 3D application a window of another process of the
// stand-in's window system, on a thread of its own. The stand-in's record
// shows each send as well as what the window procedure received.
#include <standin_testing.h>

#include <optional>

#include "CommandSuite.h"
#include "HostSession.h"
#include "LocalFrame.h"
#include "LumbrixCalls.h"

namespace st = standin::testing;

namespace {

using lumbrixsuite::Command;
using lumbrixsuite::LumbrixCommands;
using lumbrixsuite::Received;

// A rig that keeps one application window for a whole test; each Run starts from empty records and
// hands the suite what that window's procedure was given for one command.
class HostCommandRig : public lumbrixsuite::CommandRig {
 public:
  lumbrixsuite::Rig Kind() const override { return lumbrixsuite::Rig::kHost; }

  // A failed Begin returns from here at once, so the application's thread and window are not made
  // for a session that never started.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(itsSession.Begin());
    itsEnv = itsSession.Env();
    itsApplicationThread.emplace();
    st::WindowOptions options;
    options.title = "Aquarius iNtuition Edition";
    options.procedure = st::RecordingWindowProc;
    options.otherProcess = true;
    itsApplication = itsApplicationThread->Create(options);
    ASSERT_NE(itsApplication, nullptr);
  }

  // The window's thread ends before the session does, so it is gone when End clears the records.
  // Resetting the optional does nothing when SetUp stopped before filling it.
  void TearDown() override {
    itsApplicationThread.reset();
    itsApplication = nullptr;
    itsSession.End();
  }

  std::vector<Received> Run(const Command& theCommand, bool theToApplication) override {
    LocalFrame frame(itsEnv, 16);
    EXPECT_TRUE(frame.pushed());
    // The checks below go through every record there is, so anything left from an earlier command
    // would count as this one's.
    st::ResetWindowRecords();

    // Handle 0 stands for no application. A send recorded for it fails the window check below, so
    // a correct call leaves both lists empty.
    Call(theCommand, theToApplication ? Handle(itsApplication) : 0);

    // Each message goes in one send of its own, in the form the
    // application relies on: abort if hung, 5000 ms, no result wanted.
    std::vector<st::SendCall> sends = st::SendCalls();
    for (const st::SendCall& send : sends) {
      EXPECT_EQ(send.window, itsApplication);
      EXPECT_EQ(send.message, static_cast<UINT>(WM_COPYDATA));
      EXPECT_EQ(send.wParam, 0u);
      EXPECT_TRUE(send.timed);
      EXPECT_EQ(send.flags, static_cast<UINT>(SMTO_ABORTIFHUNG));
      EXPECT_EQ(send.timeout, 5000u);
      EXPECT_FALSE(send.wantsResult);
    }
    std::vector<Received> received;
    for (const st::RecordedMessage& message : st::AllRecordedMessages()) {
      EXPECT_EQ(message.window, itsApplication) << "delivered to another window";
      EXPECT_EQ(message.message, static_cast<UINT>(WM_COPYDATA));
      received.push_back(Received{message.code, message.size, message.data, message.dataIsNull});
    }
    // Compares the sending side with the receiving side: one send that never reached the procedure
    // gives 1 against 0, and one delivered twice gives 1 against 2.
    EXPECT_EQ(sends.size(), received.size()) << "a send that did not arrive once";
    return received;
  }

 private:
  // A pointer cannot be static_cast to an integer, so it goes through intptr_t, which holds it
  // whole; a null window becomes 0.
  static jlong Handle(HWND theWindow) {
    return static_cast<jlong>(reinterpret_cast<intptr_t>(theWindow));
  }

  // The ASSERT in here leaves only this function. Run then carries on with its checks and returns
  // what was recorded, usually nothing.
  void Call(const Command& theCommand, jlong theWindow) {
    LumbrixCalls& l = itsSession.Lumbrix();
    switch (theCommand.method) {
      case Command::kSetContext: {
        // The length is passed explicitly, so an empty text becomes an empty Java string, which is
        // a different case from the null of kSetContextNull.
        jstring text = itsEnv->NewString(reinterpret_cast<const jchar*>(theCommand.text.data()),
                                         static_cast<jsize>(theCommand.text.size()));
        ASSERT_NE(text, nullptr);
        l.SetContext(theWindow, text);
        return;
      }
      case Command::kSetContextNull: l.SetContext(theWindow, nullptr); return;
      case Command::kUpdate:
        l.Update(theWindow, theCommand.parent, theCommand.width, theCommand.height);
        return;
      case Command::kSetWindowLevel:
        l.SetWindowLevel(theWindow, theCommand.width, theCommand.level);
        return;
      case Command::kSetInvert: l.SetInvert(theWindow, theCommand.flag != 0); return;
      case Command::kSetMouseMode: l.SetMouseMode(theWindow, theCommand.number); return;
      case Command::kSetVisibility:
        l.SetVisibility(theWindow, theCommand.number, theCommand.flag != 0);
        return;
      case Command::kQuit: l.Quit(theWindow); return;
    }
  }

  HostSession itsSession;
  JNIEnv* itsEnv = nullptr;
  std::optional<st::WindowThread> itsApplicationThread;
  HWND itsApplication = nullptr;
};

// The suite's parameter is this object's address, so it needs static lifetime. Tests share it,
// which is why SetUp fills the members anew.
HostCommandRig theRig;

// The name is the same for any parameter. That works for a single rig only, as GoogleTest wants
// unique names within an instantiation.
INSTANTIATE_TEST_SUITE_P(Host, LumbrixCommands, testing::Values(&theRig),
                         [](const auto&) { return std::string("StandinWindows"); });

}  // namespace
