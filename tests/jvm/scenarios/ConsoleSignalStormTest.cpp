// Ctrl-C and Ctrl-Break in quick succession against a console run.
//
// Each Ctrl-C calls cleanup() once and each Ctrl-Break proc_info() once,
// each on a thread of its own. POSIX keeps at most one pending signal of a
// kind, so a signal sent while another of its kind is still pending merges
// with it; once a thread of the process has taken a signal, the stand-in
// turns it into exactly one console event. So a storm whose every signal is
// taken before the next of its kind is sent (SendTaken) must be answered
// exactly; a storm sent without waiting is answered at least once and at
// most once per signal, and each answer exactly once.
//
// Under ThreadSanitizer the program's handler does not run where the kernel
// delivers the signal: the sanitizer's runtime takes it and hands it on
// later, keeping one pending signal of each kind per thread meanwhile. A
// taken Ctrl-C can then still merge with the next, so each waits for its
// answer in the record first. Ctrl-Break is worse off: the JVM blocks
// SIGQUIT in every thread but its VM thread, where the runtime may hold it
// for as long as that thread waits inside the JVM, so under the sanitizer
// Ctrl-Break's answers are only bounded by the presses.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"
#include "LogLines.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;
using namespace std::chrono_literals;

constexpr auto kTakenWithin = 10s;

#if defined(__SANITIZE_THREAD__)
constexpr bool kSignalsHandedOnLater = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kSignalsHandedOnLater = true;
#else
constexpr bool kSignalsHandedOnLater = false;
#endif
#else
constexpr bool kSignalsHandedOnLater = false;
#endif

// Sends the signal once it cannot merge with the one sent before it: that
// one was taken from the kernel and, where a runtime in between holds
// signals back, answered as the theNumber-th theRecordKey line.
bool SendAlone(ConsoleRun& theRun, ChildSignal theSignal, const std::string& theRecordKey,
               unsigned theNumber) {
  if (!theRun.Process().SendTaken(theSignal, kTakenWithin)) return false;
  return !kSignalsHandedOnLater ||
         theRun.WaitForRecord(theRecordKey + " " + std::to_string(theNumber));
}

void AwaitMainWaiting(ConsoleRun& theRun) {
  ASSERT_TRUE(theRun.WaitForRecord("main-waiting")) << theRun.Transcript();
}

std::vector<std::string> Numbers(unsigned theCount) {
  std::vector<std::string> numbers;
  for (unsigned i = 1; i <= theCount; ++i) numbers.push_back(std::to_string(i));
  return numbers;
}

// The record counts calls 1, 2, ... n: no number missing or twice.
void ExpectCountedOnce(const std::vector<std::string>& theValues, const char* theWhat) {
  EXPECT_EQ(theValues, Numbers(static_cast<unsigned>(theValues.size())))
      << theWhat << " calls out of order, missing or twice";
}

// The status lines the waits-for-cleanup class prints, each "... N status
// calls" once for N = 1..count, in any order; what remains of the output
// once they are taken out.
std::string WithoutStatusLines(std::string theOutput, unsigned theCount) {
  for (unsigned n = 1; n <= theCount; ++n) {
    std::string tail = ", " + std::to_string(n) + " status calls\n";
    std::size_t at = theOutput.find(tail);
    EXPECT_NE(at, std::string::npos) << "no status line of call " << n;
    if (at == std::string::npos) continue;
    std::size_t begin = theOutput.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    EXPECT_EQ(theOutput.compare(begin, 17, "scenario status: "), 0)
        << "status line of call " << n << " not on a line of its own";
    theOutput.erase(begin, at + tail.size() - begin);
  }
  return theOutput;
}

// The console run's log: whole lines only, the start line once, and
// nothing from the signals (their lines are DEBUG lines, below the console
// run's level).
void ExpectLogOfOneRun(const ConsoleRun& theRun) {
  std::string log = theRun.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n') << "the log ends inside a line";
  std::vector<testsupport::LogLine> lines = testsupport::ParseLogLines(log);
  for (const testsupport::LogLine& line : lines) {
    EXPECT_NE(line.level, "?") << "torn line: " << line.text;
  }
  std::vector<std::string> info = testsupport::TextsAt(lines, "INFO");
  EXPECT_EQ(std::count(info.begin(), info.end(), expected::kStartedLogLine), 1)
      << testsupport::Show(lines);
}

// Ctrl-Breaks on one thread and Ctrl-Cs on another, each signal taken
// before the next of its kind goes: every one is answered, and main returns
// on exactly the Ctrl-C it waits for.
TEST(ConsoleSignalStormTest, EveryTakenSignalIsAnsweredExactlyOnce) {
  constexpr unsigned kInterrupts = 40;
  constexpr unsigned kQuits = 60;
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation, {"-d"},
                 {{"LAUNCHSVC_SCENARIO_CLEANUPS", std::to_string(kInterrupts)}});
  AwaitMainWaiting(run);

  unsigned quitsTaken = 0;
  std::thread quits([&] {
    for (unsigned i = 0; i < kQuits; ++i) {
      quitsTaken += run.Process().SendTaken(ChildSignal::kQuit, kTakenWithin);
    }
  });
  unsigned interruptsTaken = 0;
  for (unsigned i = 1; i < kInterrupts; ++i) {
    interruptsTaken += SendAlone(run, ChildSignal::kInterrupt, "cleanup", i);
  }
  quits.join();
  ASSERT_EQ(quitsTaken, kQuits) << run.Transcript();
  ASSERT_EQ(interruptsTaken, kInterrupts - 1) << run.Transcript();

  // The events run on threads of their own: wait for the last of them.
  ASSERT_TRUE(run.WaitForRecord("cleanup " + std::to_string(kInterrupts - 1))) << run.Transcript();
  if (!kSignalsHandedOnLater) {
    ASSERT_TRUE(run.WaitForRecord("proc_info " + std::to_string(kQuits))) << run.Transcript();
  }
  ASSERT_TRUE(run.Running()) << "main returned before its last cleanup\n" << run.Transcript();
  EXPECT_FALSE(run.Record().Has("main-returning")) << run.Transcript();

  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.Record().Values("cleanup"), Numbers(kInterrupts)) << run.Transcript();
  std::vector<std::string> statuses = run.Record().Values("proc_info");
  if (kSignalsHandedOnLater) {
    ExpectCountedOnce(statuses, "proc_info");
    EXPECT_LE(statuses.size(), kQuits) << run.Transcript();
    std::printf("%u Ctrl-Break taken, %zu proc_info() calls\n", kQuits, statuses.size());
  } else {
    EXPECT_EQ(statuses, Numbers(kQuits)) << run.Transcript();
  }
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  std::string rest =
      WithoutStatusLines(end->standardOutput, static_cast<unsigned>(statuses.size()));
  std::string shutdowns;
  for (unsigned i = 0; i < kInterrupts; ++i) shutdowns += kShutdownInitiatedText;
  EXPECT_EQ(rest, kStartedText + shutdowns + kClosingText) << end->standardOutput;
  ExpectLogOfOneRun(run);
}

// A burst sent as fast as the signals go, without waiting for any to be
// taken, until the process has ended or kBurst of each went. Main returns on the first cleanup, so
// the burst goes on while the process ends: whatever gets through is
// answered once, nothing crashes, and the run still closes as usual.
TEST(ConsoleSignalStormTest, ABurstWhileTheRunEndsIsAnsweredAtMostOncePerSignal) {
  constexpr unsigned kBurst = 3000;
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation);
  AwaitMainWaiting(run);

  unsigned interruptsSent = 0;
  unsigned quitsSent = 0;
  for (unsigned i = 0; i < kBurst; ++i) {
    // Quit first: the first interrupt may end the run at once.
    if (!run.Send(ChildSignal::kQuit)) break;
    ++quitsSent;
    if (!run.Send(ChildSignal::kInterrupt)) break;
    ++interruptsSent;
  }
  ASSERT_GE(interruptsSent, 1u);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  std::vector<std::string> cleanups = run.Record().Values("cleanup");
  std::vector<std::string> statuses = run.Record().Values("proc_info");
  ExpectCountedOnce(cleanups, "cleanup");
  ExpectCountedOnce(statuses, "proc_info");
  EXPECT_GE(cleanups.size(), 1u) << run.Transcript();
  EXPECT_LE(cleanups.size(), interruptsSent) << run.Transcript();
  EXPECT_LE(statuses.size(), quitsSent) << run.Transcript();
  std::printf("%u Ctrl-C and %u Ctrl-Break sent; %zu cleanup() and %zu proc_info() calls\n",
              interruptsSent, quitsSent, cleanups.size(), statuses.size());

  // Every Ctrl-C that got as far as cleanup() printed its line first. One
  // may print it and not get there: the end of the run waits only so long
  // for event threads still at work, and with a burst queued up the process
  // can end under them. Events still under way as main ends may also print
  // after the closing line.
  std::string rest =
      WithoutStatusLines(end->standardOutput, static_cast<unsigned>(statuses.size()));
  std::size_t shutdowns = Occurrences(rest, kShutdownInitiatedText);
  EXPECT_GE(shutdowns, cleanups.size()) << end->standardOutput;
  EXPECT_LE(shutdowns, interruptsSent) << end->standardOutput;
  EXPECT_EQ(rest.compare(0, kStartedText.size(), kStartedText), 0) << end->standardOutput;
  EXPECT_EQ(Occurrences(rest, kClosingText), 1u) << end->standardOutput;
  EXPECT_EQ(rest.size(),
            kStartedText.size() + kClosingText.size() + shutdowns * kShutdownInitiatedText.size())
      << "more than the run's own lines:\n"
      << end->standardOutput;
  ExpectLogOfOneRun(run);
}

}  // namespace
}  // namespace scenarios
