// Ctrl-C during the console run's start-up. Before the JVM exists no
// console control handler is installed (it comes once the Java application
// thread runs), so the system's default handling ends the process, as
// Ctrl-C does to any console program without a handler; nothing of the
// Java application has run, so nothing is called in it. Once the JVM has
// its own signal handlers its Ctrl-C handling ends the process: while it is
// still being created, as a failed initialization (exit code 1); after,
// through its shutdown (exit code 130), until the host's handler is
// installed. From the host's handler on
// a press calls cleanup() once the main class is stored: one that comes
// before is kept until then. The log holds whole lines only.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "ConsoleRun.h"
#include "LogLines.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;
using namespace std::chrono_literals;

// The JVM's own answers to SIGINT: 128 + 2 once it runs, and a failed
// initialization while it is being created.
constexpr int kJvmInterruptExitCode = 130;
constexpr int kJvmInitializationExitCode = 1;
const std::string kJvmInitializationFailedText = "Error occurred during initialization of VM";

void ExpectWholeLogLines(const ConsoleRun& theRun) {
  std::string log = theRun.Log();
  if (!log.empty()) {
    EXPECT_EQ(log.back(), '\n') << "the log ends inside a line";
  }
  for (const testsupport::LogLine& line : testsupport::ParseLogLines(log)) {
    EXPECT_NE(line.level, "?") << "torn line: " << line.text;
  }
}

void AwaitMainWaitingOf(ConsoleRun& theRun) {
  ASSERT_TRUE(theRun.WaitForRecord("main-waiting")) << theRun.Transcript();
}

TEST(EarlyCtrlCTest, PressBeforeTheJvmExistsEndsTheProcessAndCallsNothing) {
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation);
  // The banner comes just before the JVM is created, which takes far longer
  // than the signal takes to arrive.
  ASSERT_TRUE(run.WaitForOutput(kStartedText)) << run.Transcript();
  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_TRUE(run.Record().Lines().empty()) << "the Java application ran\n" << run.Transcript();
  EXPECT_EQ(end->signal, SIGINT) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText) << run.Transcript();
  ExpectWholeLogLines(run);
}

// How a run that got its first Ctrl-C somewhere in its start-up ended.
enum class EarlyEnd { kDefaultAction, kJvmCreationEnded, kJvmShutdown, kCleanup };

// Presses Ctrl-C theDelay after the banner, then again whenever the
// application waits and runs on (the press came before the main class was
// stored), until the run ends; checks the end against what the moment of
// the first press allows.
EarlyEnd PressDuringStartUp(std::chrono::milliseconds theDelay, int& thePresses) {
  constexpr int kMostPresses = 10;
  Installation installation(Jar::kWaitsForCleanup);
  ConsoleRun run(installation);
  EXPECT_TRUE(run.WaitForOutput(kStartedText)) << run.Transcript();
  std::this_thread::sleep_for(theDelay);
  int presses = run.Send(ChildSignal::kInterrupt) ? 1 : 0;
  EXPECT_EQ(presses, 1) << "ended before the press\n" << run.Transcript();

  std::optional<testsupport::ProcessResult> end;
  while (!(end = run.WaitForEnd(500ms)) && presses < kMostPresses) {
    // Still starting, or the press came before the host's handler: another
    // one once main waits.
    if (run.WaitForRecord("main-waiting") &&
        run.Process().SendTaken(ChildSignal::kInterrupt, 10s)) {
      ++presses;
    }
  }
  if (!end) end = run.WaitForEnd();
  thePresses += presses;
  EXPECT_TRUE(end.has_value()) << "still running after " << presses << " presses\n"
                               << run.Transcript();
  if (!end) return EarlyEnd::kCleanup;
  ExpectWholeLogLines(run);
  std::vector<std::string> cleanups = run.Record().Values("cleanup");

  if (end->signal != 0) {
    EXPECT_EQ(end->signal, SIGINT) << run.Transcript();
    EXPECT_TRUE(run.Record().Lines().empty()) << "killed by the default action after Java ran\n"
                                              << run.Transcript();
    EXPECT_EQ(end->standardOutput, kStartedText) << run.Transcript();
    return EarlyEnd::kDefaultAction;
  }
  if (end->exitCode == kJvmInitializationExitCode &&
      end->standardOutput.find(kJvmInitializationFailedText) != std::string::npos) {
    EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
    EXPECT_EQ(Occurrences(end->standardOutput, kShutdownInitiatedText), 0u) << run.Transcript();
    return EarlyEnd::kJvmCreationEnded;
  }
  if (end->exitCode == kJvmInterruptExitCode) {
    // The first press reached the JVM's own handler before ours was
    // installed. Its shutdown can take longer than the wait between
    // presses on a loaded machine, so a later press may still reach our
    // handler (and cleanup()) while the JVM shuts down; the first never does.
    std::size_t later = static_cast<std::size_t>(presses - 1);
    EXPECT_LE(cleanups.size(), later) << run.Transcript();
    EXPECT_LE(Occurrences(end->standardOutput, kShutdownInitiatedText), later) << run.Transcript();
    return EarlyEnd::kJvmShutdown;
  }
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  // Main returns on the first cleanup; a press still under way as the run
  // ends may add one more.
  EXPECT_GE(cleanups.size(), 1u) << run.Transcript();
  EXPECT_LE(cleanups.size(), static_cast<std::size_t>(presses)) << run.Transcript();
  for (std::size_t i = 0; i < cleanups.size(); ++i) {
    EXPECT_EQ(cleanups[i], std::to_string(i + 1)) << run.Transcript();
  }
  std::size_t shutdowns = Occurrences(end->standardOutput, kShutdownInitiatedText);
  EXPECT_GE(shutdowns, cleanups.size()) << run.Transcript();
  EXPECT_LE(shutdowns, static_cast<std::size_t>(presses)) << run.Transcript();
  EXPECT_EQ(Occurrences(end->standardOutput, kClosingText), 1u) << run.Transcript();
  return EarlyEnd::kCleanup;
}

// The first press at moments spread over the whole start-up: from the
// banner to well after main began waiting, as long as a first run took.
TEST(EarlyCtrlCTest, PressAtAnyMomentOfTheStartUpEndsTheRun) {
  constexpr int kMoments = 16;
  std::chrono::milliseconds startUp;
  {
    Installation installation(Jar::kWaitsForCleanup);
    ConsoleRun run(installation);
    ASSERT_TRUE(run.WaitForOutput(kStartedText)) << run.Transcript();
    auto banner = std::chrono::steady_clock::now();
    AwaitMainWaitingOf(run);
    startUp = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - banner);
    ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
    ASSERT_TRUE(run.WaitForEnd().has_value()) << run.Transcript();
  }

  int ends[4] = {0, 0, 0, 0};
  int presses = 0;
  for (int k = 0; k < kMoments; ++k) {
    std::chrono::milliseconds delay = startUp * k * 5 / (4 * kMoments);
    SCOPED_TRACE("first press " + std::to_string(delay.count()) + " ms after the banner");
    ++ends[static_cast<int>(PressDuringStartUp(delay, presses))];
  }
  std::printf(
      "start-up %lld ms; ends: %d by the default action, %d by the JVM's creation, "
      "%d by the JVM's shutdown, %d through cleanup(); %d presses\n",
      static_cast<long long>(startUp.count()), ends[0], ends[1], ends[2], ends[3], presses);
}

}  // namespace
}  // namespace scenarios
