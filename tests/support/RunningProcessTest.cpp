// RunningProcess against the probe child: output that arrives while the
// child runs, waits that end with the child or their timeout, the end's
// exit code, and (on POSIX) signals that reach the child even when this
// process ignores or blocks them.
#include <gtest/gtest.h>

#include <string>

#include "RunningProcess.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

namespace {

using testsupport::ChildSignal;
using testsupport::ProcessResult;
using testsupport::RunningProcess;

// An upper limit for waits that should succeed much sooner. It is shorter than the probe's
// two-minute sleep, so a child that survives a signal fails the test instead of ending by itself
// with code 0.
constexpr auto kPatience = std::chrono::seconds(20);

// The probe has to lie in the folder of the test executable. theArguments start at the probe's
// argv[1], the word that picks its behaviour; argv[0] is "probe", whatever the file is called.
testsupport::ProcessRequest ProbeRequest(const std::vector<std::string>& theArguments) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(PROCESS_PROBE_FILE_NAME);
  request.firstArgument = "probe";
  request.arguments = theArguments;
  return request;
}

// Leaves out the line end, which differs by platform.
bool SaysReady(const RunningProcess& theChild) {
  return theChild.StandardOutput().find("ready") != std::string::npos;
}

TEST(RunningProcessTest, OutputArrivesWhileTheChildRuns) {
  RunningProcess child(ProbeRequest({"ready"}));
  EXPECT_TRUE(child.WaitFor([&]() { return SaysReady(child); }, kPatience));
  // WaitFor can also return true for a child that has just ended, so this shows that the output
  // came from a live one.
  EXPECT_TRUE(child.Running());
}

TEST(RunningProcessTest, WaitForATimeoutReturnsFalseWhileTheChildRuns) {
  RunningProcess child(ProbeRequest({"sleep"}));
  // Taken before WaitFor sets its own deadline on the same clock, so the measured time cannot fall
  // below 200 ms.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(child.WaitFor([]() { return false; }, std::chrono::milliseconds(200)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_TRUE(child.Running());
  // The timeout leaves the child running; the destructor then kills it, so the test does not last
  // the probe's two minutes.
  EXPECT_FALSE(child.WaitForExit(std::chrono::milliseconds(100)).has_value());
}

TEST(RunningProcessTest, EndedChildGivesItsExitCodeAndOutput) {
  RunningProcess child(ProbeRequest({"echo", "x"}));
  std::optional<ProcessResult> end = child.WaitForExit(kPatience);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 0);
  EXPECT_EQ(end->signal, 0);
  // The length is given because the text holds NUL bytes, at the first of which a plain literal
  // would end: 6 for "probe", 5 for "echo" and 2 for "x", each with its NUL, make 13.
  EXPECT_EQ(end->standardOutput, std::string("probe\0echo\0x\0", 13));
  EXPECT_EQ(end->standardError, "echo");
  EXPECT_FALSE(child.Running());
  EXPECT_FALSE(child.Send(ChildSignal::kKill)) << "a signal to an ended child";
}

// A condition that never holds stops being waited for when the child ends,
// long before the timeout.
TEST(RunningProcessTest, WaitForGivesUpWhenTheChildEnds) {
  RunningProcess child(ProbeRequest({"exit", "7"}));
  EXPECT_FALSE(child.WaitFor([]() { return false; }, std::chrono::minutes(5)));
  // On POSIX the child was already reaped inside WaitFor, through Running, so this also checks
  // that the status is kept for a later call.
  std::optional<ProcessResult> end = child.WaitForExit(kPatience);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 7);
}

TEST(RunningProcessTest, KillEndsTheChild) {
  RunningProcess child(ProbeRequest({"ready"}));
  // Without this wait the kill could come before the probe has written the line that is compared
  // at the end.
  ASSERT_TRUE(child.WaitFor([&]() { return SaysReady(child); }, kPatience));
  ASSERT_TRUE(child.Send(ChildSignal::kKill));
  std::optional<ProcessResult> end = child.WaitForExit(kPatience);
  ASSERT_TRUE(end.has_value());
#ifdef _WIN32
  EXPECT_EQ(end->exitCode, 255);
#else
  EXPECT_EQ(end->signal, SIGKILL);
#endif
  // The probe writes "ready\n"; the Windows C runtime turns that into "ready\r\n" in text mode.
  EXPECT_EQ(end->standardOutput, "ready" + testsupport::NativeLineEnd());
}

#ifdef _WIN32

TEST(RunningProcessTest, ConsoleSignalsAreNotSupported) {
  RunningProcess child(ProbeRequest({"sleep"}));
  // kKill is left out, being the one signal Windows supports.
  for (ChildSignal signal : {ChildSignal::kInterrupt, ChildSignal::kQuit, ChildSignal::kHangUp,
                             ChildSignal::kTerminate}) {
    EXPECT_FALSE(child.Send(signal)) << testsupport::SignalName(signal);
  }
  EXPECT_TRUE(child.Running());
}

#else

// Pairs the value passed to Send with the system's number expected back in the result, so a wrong
// mapping between them shows up.
struct SignalCase {
  ChildSignal signal;
  int number;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SignalCase; otherwise failures print the raw bytes.
void PrintTo(const SignalCase& theCase, std::ostream* theStream) {
  *theStream << testsupport::SignalName(theCase.signal);
}

class SignalTest : public testing::TestWithParam<SignalCase> {};

// The probe keeps every signal at its default action, so each one ends it.
TEST_P(SignalTest, SignalEndsTheChildByThatSignal) {
  RunningProcess child(ProbeRequest({"ready"}));
  ASSERT_TRUE(child.WaitFor([&]() { return SaysReady(child); }, kPatience));
  ASSERT_TRUE(child.Send(GetParam().signal));
  std::optional<ProcessResult> end = child.WaitForExit(kPatience);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->signal, GetParam().number) << testsupport::SignalName(GetParam().signal);
  // A child ended by a signal has no exit code, so the field holds -1.
  EXPECT_EQ(end->exitCode, -1);
}

// kKill has its own test above, and it cannot be ignored or blocked anyway.
INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SignalCase{ChildSignal::kInterrupt, SIGINT},
                                         SignalCase{ChildSignal::kQuit, SIGQUIT},
                                         SignalCase{ChildSignal::kHangUp, SIGHUP},
                                         SignalCase{ChildSignal::kTerminate, SIGTERM}),
                         [](const testing::TestParamInfo<SignalCase>& theInfo) {
                           // Gives test names ending in "/SIGINT" instead of "/0". The names must
                           // be unique and free of spaces and punctuation.
                           return std::string(testsupport::SignalName(theInfo.param.signal));
                         });

// Restores this thread's signal mask and the SIGINT and SIGQUIT actions.
class IgnoringAndBlocking {
 public:
  // Covers both things a child inherits through exec: ignored signals (SIGINT, SIGQUIT) and
  // blocked ones (SIGTERM). SIGHUP is left as it was. The old settings are saved for the
  // destructor.
  IgnoringAndBlocking() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &itsInterrupt);
    sigaction(SIGQUIT, &ignore, &itsQuit);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &itsMask);
  }
  ~IgnoringAndBlocking() {
    pthread_sigmask(SIG_SETMASK, &itsMask, nullptr);
    sigaction(SIGINT, &itsInterrupt, nullptr);
    sigaction(SIGQUIT, &itsQuit, nullptr);
  }

 private:
  struct sigaction itsInterrupt {};
  struct sigaction itsQuit {};
  sigset_t itsMask{};
};

// As a background job of a shell without job control would have it.
TEST_P(SignalTest, ChildGetsDefaultActionsWhateverThisProcessIgnoresOrBlocks) {
  // An optional, so that the child is started inside the block below but outlives it. The
  // constructor spawns before it returns, so this process has its own settings back before the
  // waits begin.
  std::optional<RunningProcess> child;
  {
    IgnoringAndBlocking inherited;
    child.emplace(ProbeRequest({"ready"}));
  }
  ASSERT_TRUE(child->WaitFor([&]() { return SaysReady(*child); }, kPatience));
  ASSERT_TRUE(child->Send(GetParam().signal));
  std::optional<ProcessResult> end = child->WaitForExit(kPatience);
  // If the child had kept the ignored or blocked state, it would still be asleep after kPatience
  // and there would be no result here.
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->signal, GetParam().number) << testsupport::SignalName(GetParam().signal);
}

#endif

}  // namespace
