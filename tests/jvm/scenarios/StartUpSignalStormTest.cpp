// Ctrl-C and Ctrl-Break pressed all through a console run's start: many
// runs, each with a burst of mixed presses that begins at a moment of its
// own, spread from 20 ms to 2.5 s after the start over the runs, so that
// some land before the JVM exists, some while it is being created, some
// between the JVM's own handlers and the host's, and some once main waits.
//
// Whatever a run's presses met, the run ends: by the signal's default
// action before anything handles it, as a failed JVM creation, through the
// JVM's shutdown (a Ctrl-C that reached the JVM's handler first), or
// through cleanup(). A per-run watchdog turns a run that does not end into
// a failure that shows what was pressed and what the run printed and
// logged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleRun.h"
#include "JniCheck.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;
using namespace std::chrono_literals;

// ThreadSanitizer's runtime holds signals back and drops repeats of a kind
// (ConsoleSignalStormTest.cpp, ConsoleSignalsStandinTest.cpp), so under it
// a press can be lost by the sanitizer alone.
#if defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerLosesSignals = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kSanitizerLosesSignals = true;
#else
constexpr bool kSanitizerLosesSignals = false;
#endif
#else
constexpr bool kSanitizerLosesSignals = false;
#endif

constexpr int kRuns = 64;
constexpr int kPressesPerRun = 25;
constexpr double kEarliestFirstPressMs = 20;
constexpr double kLatestFirstPressMs = 2500;
constexpr int kShortestGapMs = 2;
constexpr int kLongestGapMs = 30;
// A run that has not ended this long after its last press hangs: its
// presses end it within seconds (a Ctrl-C before the class is found waits
// for it at most kStopWaitForClassMs, 20 s).
constexpr auto kRunEndsWithin = 60s;

// What the JVM prints when a Ctrl-C ends its creation, and when it fails
// fatally in its own code.
const std::string kJvmInitializationFailedText = "Error occurred during initialization of VM";
const std::string kJvmFatalErrorText =
    "# A fatal error has been detected by the Java Runtime Environment";
const std::string kJvmOwnFrameText = "# V  [libjvm.so";

struct Press {
  std::chrono::milliseconds at;
  ChildSignal signal;
  bool sent = false;
};

// Run theRun's presses: the first at a moment spread evenly over the runs
// on a logarithmic scale (the start's phases are short at first), the
// rest 2 to 30 ms apart; the first and the last a Ctrl-C, the others
// Ctrl-C or Ctrl-Break at random. The same for every test run.
std::vector<Press> PressPlan(int theRun) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(theRun + 1));
  std::uniform_int_distribution<int> gap(kShortestGapMs, kLongestGapMs);
  std::bernoulli_distribution interrupt(0.5);
  double share = static_cast<double>(theRun) / (kRuns - 1);
  double first =
      kEarliestFirstPressMs * std::pow(kLatestFirstPressMs / kEarliestFirstPressMs, share);
  std::vector<Press> presses;
  std::chrono::milliseconds at(static_cast<long long>(first));
  for (int i = 0; i < kPressesPerRun; ++i) {
    bool firstOrLast = i == 0 || i == kPressesPerRun - 1;
    presses.push_back(
        {at, firstOrLast || interrupt(random) ? ChildSignal::kInterrupt : ChildSignal::kQuit});
    at += std::chrono::milliseconds(gap(random));
  }
  return presses;
}

std::string Show(const std::vector<Press>& thePresses) {
  std::string shown;
  for (const Press& press : thePresses) {
    shown += std::to_string(press.at.count()) + " ms " + testsupport::SignalName(press.signal) +
             (press.sent ? "" : " (not sent: the run had ended)") + "\n";
  }
  return shown;
}

enum class End {
  kDefaultAction,     // killed by the press's signal: nothing handled it yet
  kJvmCreationEnded,  // exit 1: the JVM's creation ended by the press
  kJvmShutdown,       // exit 130: the JVM's handler had the Ctrl-C
  kCleanup,           // exit 0: cleanup() and main's return
  kJvmFatalError,     // the JVM failed in its own code while being created
  kNotEnded,
  kOther,
};
constexpr int kEndKinds = static_cast<int>(End::kOther) + 1;

End Classify(const testsupport::ProcessResult& theEnd) {
  const std::string& output = theEnd.standardOutput;
  if (theEnd.signal == SIGINT || theEnd.signal == SIGQUIT) return End::kDefaultAction;
  if (theEnd.signal == SIGABRT && output.find(kJvmFatalErrorText) != std::string::npos &&
      output.find(kJvmOwnFrameText) != std::string::npos) {
    return End::kJvmFatalError;
  }
  if (theEnd.signal != 0) return End::kOther;
  if (theEnd.exitCode == 1 && output.find(kJvmInitializationFailedText) != std::string::npos) {
    return End::kJvmCreationEnded;
  }
  if (theEnd.exitCode == 130) return End::kJvmShutdown;
  if (theEnd.exitCode == 0 && Occurrences(output, kClosingText) == 1) return End::kCleanup;
  return End::kOther;
}

struct Figures {
  // Installations are laid out and runs started one at a time: a child
  // started while another worker writes its copy of the program would hold
  // that file open for writing, and the copy could not be run (ETXTBSY).
  std::mutex startMutex;
  std::mutex mutex;
  int ends[kEndKinds] = {};
  int pressesSent = 0;
};

void StormRun(int theRun, Figures& theFigures) {
  SCOPED_TRACE("run " + std::to_string(theRun));
  std::vector<Press> presses = PressPlan(theRun);
  std::unique_lock<std::mutex> starting(theFigures.startMutex);
  Installation installation(Jar::kWaitsForCleanup);
  // The JVM's report of a fatal error of its own goes into the run's
  // folder, not into the test's.
  std::string options = JniCheckVariable().second +
                        " -XX:ErrorFile=" + (installation.Root() / "hs_err_pid%p.log").string();
  ConsoleRun run(installation, {"-d"}, {{"JAVA_TOOL_OPTIONS", options}});
  auto start = std::chrono::steady_clock::now();
  starting.unlock();
  int sent = 0;
  for (Press& press : presses) {
    std::this_thread::sleep_until(start + press.at);
    if (!run.Send(press.signal)) break;
    press.sent = true;
    ++sent;
  }
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd(kRunEndsWithin);
  End kind = end ? Classify(*end) : End::kNotEnded;
  if (!end) {
    ADD_FAILURE() << "run " << theRun << " did not end " << kRunEndsWithin.count()
                  << " s after its presses:\n"
                  << Show(presses) << run.Transcript() << "\nlog:\n"
                  << run.Log();
  } else if (kind == End::kOther) {
    ADD_FAILURE() << "run " << theRun << " ended with exit code " << end->exitCode << ", signal "
                  << end->signal << ":\n"
                  << Show(presses) << "standard output:\n"
                  << end->standardOutput << "\nstandard error:\n"
                  << end->standardError << "\nlog:\n"
                  << run.Log();
  }
  std::lock_guard<std::mutex> lock(theFigures.mutex);
  ++theFigures.ends[static_cast<int>(kind)];
  theFigures.pressesSent += sent;
}

// Runs go side by side, each in an installation and a profile of its own;
// few enough at once that a loaded two-core machine starts them in time.
unsigned Workers() {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(cores / 2, 2u, 4u);
}

TEST(StartUpSignalStormTest, EveryRunEndsAfterPressesThroughoutItsStart) {
  if (kSanitizerLosesSignals) GTEST_SKIP() << "ThreadSanitizer loses signals by itself";
  // A Ctrl-Break before anything handles it ends a run with a core dump
  // by default: none is written.
  rlimit noCore{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);

  Figures figures;
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < Workers(); ++w) {
    workers.emplace_back([&] {
      for (int run = next++; run < kRuns; run = next++) StormRun(run, figures);
    });
  }
  for (std::thread& worker : workers) worker.join();

  std::printf(
      "%d runs, %d presses sent; ends: %d by the default action, %d by the JVM's creation, %d by "
      "the JVM's shutdown, %d through cleanup(), %d by a fatal error of the JVM's own; %d did "
      "not end, %d ended otherwise\n",
      kRuns, figures.pressesSent, figures.ends[static_cast<int>(End::kDefaultAction)],
      figures.ends[static_cast<int>(End::kJvmCreationEnded)],
      figures.ends[static_cast<int>(End::kJvmShutdown)],
      figures.ends[static_cast<int>(End::kCleanup)],
      figures.ends[static_cast<int>(End::kJvmFatalError)],
      figures.ends[static_cast<int>(End::kNotEnded)], figures.ends[static_cast<int>(End::kOther)]);
  EXPECT_EQ(figures.ends[static_cast<int>(End::kNotEnded)], 0);
}

}  // namespace
}  // namespace scenarios
