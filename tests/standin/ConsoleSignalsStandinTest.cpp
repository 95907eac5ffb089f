// Real signals as console control events. Each case runs in a child
// process of its own (a death test re-run of this binary), since taking
// the signals and ending by them are process-wide and for good.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <standin_testing.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

#include "CaseName.h"

namespace {

namespace st = standin::testing;

constexpr DWORD kEventWaitMs = 30000;

// What the handlers saw, by event type.
std::atomic<int> eventsSeen[CTRL_SHUTDOWN_EVENT + 1];
std::atomic<pid_t> handlerThread{0};

int TotalEventsSeen() {
  int total = 0;
  for (const auto& seen : eventsSeen) total += seen.load();
  return total;
}

void Note(DWORD event) {
  if (event < std::size(eventsSeen)) ++eventsSeen[event];
  handlerThread = gettid();
}

BOOL WINAPI TakesEvents(DWORD event) {
  Note(event);
  return TRUE;
}

BOOL WINAPI DeclinesEvents(DWORD event) {
  Note(event);
  char line[64];
  int length = std::snprintf(line, sizeof line, "declined event %u\n", event);
  ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
  (void)written;
  return FALSE;
}

// Checks inside the child: a failure ends it with its reason on stderr,
// which the death test shows.
#define CHILD_CHECK(condition)                                      \
  do {                                                              \
    if (!(condition)) {                                             \
      std::fprintf(stderr, "child check failed: %s\n", #condition); \
      std::fflush(stderr);                                          \
      _exit(1);                                                     \
    }                                                               \
  } while (false)

// A hung child would hang the test; the alarm ends it (by SIGALRM) instead.
void StartChild() { alarm(120); }

[[noreturn]] void ChildSucceeded() { _exit(0); }

void SetDisposition(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void (*Disposition(int signal))(int) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

std::atomic<int> earlierHandlerCalls{0};
void EarlierHandler(int) { ++earlierHandlerCalls; }

struct SignalEvent {
  int signal;
  DWORD event;
};

class ConsoleSignalsStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A handler installed for the signal before the first SetConsoleCtrlHandler
// call (as the JVM does) stands aside for the console event.
[[noreturn]] void SignalArrivesAsItsEvent(SignalEvent mapping) {
  StartChild();
  SetDisposition(mapping.signal, EarlierHandler);
  CHILD_CHECK(Disposition(mapping.signal) == EarlierHandler);
  CHILD_CHECK(SetConsoleCtrlHandler(TakesEvents, TRUE));
  CHILD_CHECK(Disposition(mapping.signal) != EarlierHandler);
  CHILD_CHECK(raise(mapping.signal) == 0);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(eventsSeen[mapping.event] == 1);
  CHILD_CHECK(TotalEventsSeen() == 1);
  CHILD_CHECK(earlierHandlerCalls == 0);
  CHILD_CHECK(handlerThread != 0 && handlerThread != gettid());
  ChildSucceeded();
}

TEST_F(ConsoleSignalsStandinTest, EachSignalArrivesAsItsEventOnAnotherThread) {
  const SignalEvent mappings[] = {{SIGINT, CTRL_C_EVENT},
                                  {SIGQUIT, CTRL_BREAK_EVENT},
                                  {SIGHUP, CTRL_CLOSE_EVENT},
                                  {SIGTERM, CTRL_SHUTDOWN_EVENT}};
  for (const SignalEvent& mapping : mappings) {
    EXPECT_EXIT(SignalArrivesAsItsEvent(mapping), ::testing::ExitedWithCode(0), "")
        << strsignal(mapping.signal);
  }
}

[[noreturn]] void DeclinedSignal(int signal, bool ignoreCtrlC) {
  StartChild();
  CHILD_CHECK(SetConsoleCtrlHandler(DeclinesEvents, TRUE));
  if (ignoreCtrlC) CHILD_CHECK(SetConsoleCtrlHandler(nullptr, TRUE));
  raise(signal);
  st::WaitForConsoleEventsIdle(kEventWaitMs);
  std::fprintf(stderr, "survived\n");
  _exit(1);
}

// The handlers run first; then the process ends by the signal itself, so
// its parent sees why. Ignoring Ctrl-C does not extend to other events.
TEST_F(ConsoleSignalsStandinTest, ASignalNoHandlerTakesEndsTheProcessByThatSignal) {
  struct Case {
    int signal;
    bool ignoreCtrlC;
  };
  for (Case c :
       {Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, false}, Case{SIGTERM, true}}) {
    EXPECT_EXIT(DeclinedSignal(c.signal, c.ignoreCtrlC), ::testing::KilledBySignal(c.signal),
                "declined event")
        << strsignal(c.signal) << (c.ignoreCtrlC ? ", Ctrl-C ignored" : "");
  }
}

// What the handler installed before the stand-in's saw of the calls it got.
std::atomic<int> earlierSignal{0};
std::atomic<int> earlierInfoSignal{0};
std::atomic<bool> earlierHadContext{false};
std::atomic<bool> earlierSignalBlocked{false};
std::atomic<pid_t> earlierThread{0};

void NoteEarlierCall(int signal) {
  ++earlierHandlerCalls;
  earlierSignal = signal;
  sigset_t blocked;
  pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
  earlierSignalBlocked = sigismember(&blocked, signal) == 1;
  earlierThread = gettid();
}

void EarlierInfoHandler(int signal, siginfo_t* info, void* context) {
  NoteEarlierCall(signal);
  earlierInfoSignal = info != nullptr ? info->si_signo : 0;
  earlierHadContext = context != nullptr;
}

void EarlierPlainHandler(int signal) { NoteEarlierCall(signal); }

// An earlier handler as a JVM installs one (SA_SIGINFO), or a plain one.
void SetEarlierHandler(int signal, bool withInfo, int extraFlags = 0) {
  struct sigaction action {};
  if (withInfo) {
    action.sa_sigaction = EarlierInfoHandler;
    action.sa_flags = SA_SIGINFO | SA_RESTART | extraFlags;
  } else {
    action.sa_handler = EarlierPlainHandler;
    action.sa_flags = extraFlags;
  }
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

struct ChainCase {
  const char* name;
  int signal;
  DWORD event;
  bool withInfo;
};

void PrintTo(const ChainCase& theCase, std::ostream* os) { *os << theCase.name; }

class DeclinedEventTest : public ConsoleSignalsStandinTest,
                          public ::testing::WithParamInterface<ChainCase> {};

// Each event the console handlers decline goes on to the handler the signal
// had before the stand-in took it, called as the signal would have called
// it, on the event's thread; the process goes on.
[[noreturn]] void DeclinedEventReachesTheEarlierHandler(ChainCase c) {
  StartChild();
  SetEarlierHandler(c.signal, c.withInfo);
  CHILD_CHECK(SetConsoleCtrlHandler(DeclinesEvents, TRUE));
  for (int press = 1; press <= 2; ++press) {
    CHILD_CHECK(raise(c.signal) == 0);
    CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
    CHILD_CHECK(eventsSeen[c.event] == press);
    CHILD_CHECK(earlierHandlerCalls == press);
  }
  CHILD_CHECK(TotalEventsSeen() == 2);
  CHILD_CHECK(earlierSignal == c.signal);
  CHILD_CHECK(earlierSignalBlocked);
  CHILD_CHECK(earlierThread == handlerThread && earlierThread != gettid());
  if (c.withInfo) {
    CHILD_CHECK(earlierInfoSignal == c.signal);
    CHILD_CHECK(earlierHadContext);
  }
  ChildSucceeded();
}

TEST_P(DeclinedEventTest, GoesOnToTheHandlerInstalledBeforeAndTheProcessLives) {
  EXPECT_EXIT(DeclinedEventReachesTheEarlierHandler(GetParam()), ::testing::ExitedWithCode(0),
              "declined event");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, DeclinedEventTest,
    ::testing::Values(ChainCase{"CtrlC", SIGINT, CTRL_C_EVENT, false},
                      ChainCase{"CtrlCToAnInfoHandler", SIGINT, CTRL_C_EVENT, true},
                      ChainCase{"CtrlBreak", SIGQUIT, CTRL_BREAK_EVENT, true},
                      ChainCase{"Close", SIGHUP, CTRL_CLOSE_EVENT, true},
                      ChainCase{"Shutdown", SIGTERM, CTRL_SHUTDOWN_EVENT, true},
                      ChainCase{"ShutdownToAPlainHandler", SIGTERM, CTRL_SHUTDOWN_EVENT, false}),
    testsupport::CaseNameFrom<&ChainCase::name>{});

// An earlier handler installed with SA_RESETHAND takes one event; the next
// finds the default in its place and ends the process by the signal.
[[noreturn]] void ResetHandlerTakesOneEvent() {
  StartChild();
  SetEarlierHandler(SIGTERM, true, SA_RESETHAND);
  CHILD_CHECK(SetConsoleCtrlHandler(DeclinesEvents, TRUE));
  raise(SIGTERM);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(earlierHandlerCalls == 1);
  std::fprintf(stderr, "survived the first\n");
  std::fflush(stderr);
  raise(SIGTERM);
  st::WaitForConsoleEventsIdle(kEventWaitMs);
  _exit(1);
}

TEST_F(ConsoleSignalsStandinTest, AnEarlierResetHandlerTakesOneEventOnly) {
  EXPECT_EXIT(ResetHandlerTakesOneEvent(), ::testing::KilledBySignal(SIGTERM),
              "survived the first");
}

// An ignored Ctrl-C ends with the console handlers: the earlier handler
// does not get it either.
[[noreturn]] void IgnoredCtrlCStopsBeforeTheEarlierHandler() {
  StartChild();
  SetEarlierHandler(SIGINT, true);
  CHILD_CHECK(SetConsoleCtrlHandler(DeclinesEvents, TRUE));
  CHILD_CHECK(SetConsoleCtrlHandler(nullptr, TRUE));
  raise(SIGINT);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(eventsSeen[CTRL_C_EVENT] == 1);
  CHILD_CHECK(earlierHandlerCalls == 0);
  ChildSucceeded();
}

TEST_F(ConsoleSignalsStandinTest, AnIgnoredCtrlCDoesNotReachTheEarlierHandler) {
  EXPECT_EXIT(IgnoredCtrlCStopsBeforeTheEarlierHandler(), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void IgnoredCtrlCThenCleared() {
  StartChild();
  CHILD_CHECK(SetConsoleCtrlHandler(DeclinesEvents, TRUE));
  CHILD_CHECK(SetConsoleCtrlHandler(nullptr, TRUE));
  raise(SIGINT);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(eventsSeen[CTRL_C_EVENT] == 1);
  std::fprintf(stderr, "survived an ignored Ctrl-C\n");
  std::fflush(stderr);
  CHILD_CHECK(SetConsoleCtrlHandler(nullptr, FALSE));
  raise(SIGINT);
  st::WaitForConsoleEventsIdle(kEventWaitMs);
  _exit(1);
}

TEST_F(ConsoleSignalsStandinTest, AnIgnoredCtrlCLeavesTheProcessRunningUntilTheFlagIsCleared) {
  EXPECT_EXIT(IgnoredCtrlCThenCleared(), ::testing::KilledBySignal(SIGINT),
              "survived an ignored Ctrl-C");
}

// Shells start background jobs with INT and QUIT ignored; those are taken
// anyway. HUP and TERM ignored by whoever started the process (nohup)
// stay ignored.
[[noreturn]] void SignalsIgnoredBeforeTheFirstCall() {
  StartChild();
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) SetDisposition(signal, SIG_IGN);
  CHILD_CHECK(SetConsoleCtrlHandler(TakesEvents, TRUE));
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) raise(signal);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(eventsSeen[CTRL_C_EVENT] == 1);
  CHILD_CHECK(eventsSeen[CTRL_BREAK_EVENT] == 1);
  CHILD_CHECK(TotalEventsSeen() == 2);
  CHILD_CHECK(Disposition(SIGHUP) == SIG_IGN);
  CHILD_CHECK(Disposition(SIGTERM) == SIG_IGN);
  ChildSucceeded();
}

TEST_F(ConsoleSignalsStandinTest, InterruptAndQuitIgnoredAtStartAreTakenHangupAndTermStayIgnored) {
  EXPECT_EXIT(SignalsIgnoredBeforeTheFirstCall(), ::testing::ExitedWithCode(0), "");
}

// A console event that waits in steps, as the host's Ctrl-C waits for the
// Java class, while the process ends: it never returns.
std::atomic<bool> waitingInSteps{false};
BOOL WINAPI WaitsInSteps(DWORD) {
  waitingInSteps = true;
  for (;;) Sleep(1);
}

// An exit handler registered before the console signals are taken stands
// for what exit() tears down: static destructors, a sanitizer's leak check.
// It ends the process with a code of its own, so the death test tells
// whether it ran.
constexpr int kExitCode = 7;
constexpr int kExitHandlerRanCode = 9;
void ExitHandlerRuns() { _exit(kExitHandlerRanCode); }

enum class Exiter { kFirstThread, kOtherThread };

// exit() while a console event is still at work: from the first thread
// as usual; from another (the JVM's VM thread, ending the process on its
// shutdown) at once, the event's thread still running.
[[noreturn]] void ExitWhileAnEventWaits(Exiter exiter) {
  StartChild();
  CHILD_CHECK(std::atexit(ExitHandlerRuns) == 0);
  CHILD_CHECK(SetConsoleCtrlHandler(WaitsInSteps, TRUE));
  CHILD_CHECK(raise(SIGINT) == 0);
  while (!waitingInSteps) Sleep(1);
  if (exiter == Exiter::kFirstThread) std::exit(kExitCode);
  std::thread([] { std::exit(kExitCode); }).join();
  _exit(1);
}

TEST_F(ConsoleSignalsStandinTest, ExitOffTheFirstThreadEndsTheProcessAtOnceUnderRunningEvents) {
  EXPECT_EXIT(ExitWhileAnEventWaits(Exiter::kOtherThread), ::testing::ExitedWithCode(kExitCode),
              "");
  EXPECT_EXIT(ExitWhileAnEventWaits(Exiter::kFirstThread),
              ::testing::ExitedWithCode(kExitHandlerRanCode), "");
}

constexpr int kBurst = 200;

// Signals raised faster than the dispatcher wakes for them: each still
// makes an event of its own.
[[noreturn]] void Burst() {
  StartChild();
  CHILD_CHECK(SetConsoleCtrlHandler(TakesEvents, TRUE));
  for (int i = 0; i < kBurst; ++i) raise(SIGINT);
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs));
  CHILD_CHECK(eventsSeen[CTRL_C_EVENT] == kBurst);
  ChildSucceeded();
}

TEST_F(ConsoleSignalsStandinTest, NoSignalIsLostInABurst) {
  EXPECT_EXIT(Burst(), ::testing::ExitedWithCode(0), "");
}

constexpr int kFloodSignals = 2000;
constexpr int kFloodKinds[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

void SendFlood(pid_t target) {
  for (int i = 0; i < kFloodSignals; ++i) kill(target, kFloodKinds[i % std::size(kFloodKinds)]);
}

enum class Sender { kThread, kProcess };

// ThreadSanitizer's runtime takes every signal first. On a thread that is
// not in a call it counts as blocking, it keeps one signal of each kind,
// drops repeats of a kind it keeps, and hands them on only when that thread
// next leaves an intercepted call. Its read() is not such a call, so
// signals that land on the dispatcher, waiting in read() for the byte only
// the handler writes, stay there until another signal's byte arrives. On
// two busy cores a flood from another process can end with every signal of
// one kind, or of all kinds, held or dropped there; the plain and ASan
// builds run the handler at once.
#if defined(__SANITIZE_THREAD__)
constexpr bool kFloodKindsMayBeLost = true;
#else
constexpr bool kFloodKindsMayBeLost = false;
#endif

// Every signal taken, from a thread of the process or from another process
// as fast as they can be sent: no hang, no crash, and every kind arrives.
[[noreturn]] void Flood(Sender sender) {
  StartChild();
  CHILD_CHECK(!st::ConsoleSignalPipeNonBlocking());
  CHILD_CHECK(SetConsoleCtrlHandler(TakesEvents, TRUE));
  CHILD_CHECK(st::ConsoleSignalPipeNonBlocking());
  pid_t self = getpid();
  if (sender == Sender::kThread) {
    std::thread(SendFlood, self).join();
  } else {
    pid_t child = fork();
    CHILD_CHECK(child >= 0);
    if (child == 0) {
      SendFlood(self);
      _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    CHILD_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CHILD_CHECK(st::WaitForConsoleEventsIdle(kEventWaitMs * 2));
  // Under ThreadSanitizer a flood from another process shows only that
  // nothing hangs or crashes.
  if (sender == Sender::kThread || !kFloodKindsMayBeLost) {
    CHILD_CHECK(eventsSeen[CTRL_C_EVENT] >= 1);
    CHILD_CHECK(eventsSeen[CTRL_BREAK_EVENT] >= 1);
    CHILD_CHECK(eventsSeen[CTRL_CLOSE_EVENT] >= 1);
    CHILD_CHECK(eventsSeen[CTRL_SHUTDOWN_EVENT] >= 1);
  }
  CHILD_CHECK(TotalEventsSeen() <= kFloodSignals);
  ChildSucceeded();
}

TEST_F(ConsoleSignalsStandinTest, AFloodOfSignalsNeitherHangsNorCrashes) {
  EXPECT_EXIT(Flood(Sender::kThread), ::testing::ExitedWithCode(0), "") << "from a thread";
  EXPECT_EXIT(Flood(Sender::kProcess), ::testing::ExitedWithCode(0), "") << "from a process";
}

}  // namespace
