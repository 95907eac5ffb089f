// POSIX signals as console control events: SIGINT is Ctrl-C, SIGQUIT
// (Ctrl-\) Ctrl-Break, SIGHUP the console closing and SIGTERM a shutdown.
//
// The signal handler only counts the signal and writes a byte to a self-pipe
// whose write end never blocks. A dispatcher thread wakes on the pipe and
// runs the handler chain on a new thread for every counted signal, so a
// byte dropped on a full pipe loses no event. An event no handler takes
// ends the process by its signal, as the system's default handling would.
//
// The signal handlers are installed at the first SetConsoleCtrlHandler call,
// not when the library is loaded: a JVM created before that installs its
// own for the same signals, and the later installation takes precedence.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <iterator>
#include <mutex>

#include "console_events.h"
#include "standin_state.h"
#include "thread_start.h"

namespace {

struct SignalEvent {
  int signal;
  DWORD event;
  // Whoever started the process may have ignored the signal on purpose
  // (nohup ignores SIGHUP); INT and QUIT are ignored by shells for any
  // background job, so those are always taken.
  bool keepsInheritedIgnore;
};

constexpr SignalEvent kSignalEvents[] = {
    {SIGINT, CTRL_C_EVENT, false},
    {SIGQUIT, CTRL_BREAK_EVENT, false},
    {SIGHUP, CTRL_CLOSE_EVENT, true},
    {SIGTERM, CTRL_SHUTDOWN_EVENT, true},
};
constexpr std::size_t kSignalCount = std::size(kSignalEvents);

// The only state the signal handler touches.
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<unsigned> pendingSignals[kSignalCount];
std::atomic<int> wakeUpFd{-1};

extern "C" void OnConsoleSignal(int signal) {
  int savedErrno = errno;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignalEvents[i].signal == signal) pendingSignals[i].fetch_add(1);
  }
  // On a full pipe the write fails at once; the dispatcher has bytes to
  // read then and finds this signal in its count.
  char wake = 0;
  ssize_t written = write(wakeUpFd.load(), &wake, 1);
  (void)written;
  errno = savedErrno;
}

struct Dispatcher {
  std::mutex installMutex;
  bool installed = false;

  // Counted signals whose events have not finished yet.
  std::mutex eventsMutex;
  std::condition_variable eventsIdle;
  unsigned eventsInFlight = 0;
};

// Never destroyed: the dispatcher and event threads outlive static
// destruction at exit.
Dispatcher& TheDispatcher() {
  static Dispatcher* dispatcher = new Dispatcher;
  return *dispatcher;
}

bool NothingPending() {
  for (const auto& pending : pendingSignals) {
    if (pending.load() != 0) return false;
  }
  return TheDispatcher().eventsInFlight == 0;
}

void PauseBriefly() {
  timespec pause{0, 10 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// The system's default handling: the process ends by the original signal,
// so that its parent sees why. An ignored Ctrl-C does nothing.
void TakeDefaultAction(const SignalEvent& mapping) {
  if (mapping.event == CTRL_C_EVENT && standin::CtrlCIgnored()) return;
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(mapping.signal, &defaultAction, nullptr);
  sigset_t signalOnly;
  sigemptyset(&signalOnly);
  sigaddset(&signalOnly, mapping.signal);
  pthread_sigmask(SIG_UNBLOCK, &signalOnly, nullptr);
  raise(mapping.signal);
}

void RunSignalEvent(const SignalEvent& mapping) {
  if (!standin::RunConsoleHandlers(mapping.event)) TakeDefaultAction(mapping);
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.eventsMutex);
  --dispatcher.eventsInFlight;
  dispatcher.eventsIdle.notify_all();
}

// Each event gets a thread of its own. When none can be started the event
// waits for one rather than being lost.
void StartEventThread(const SignalEvent& mapping) {
  while (standin::StartDetachedThread(standin::kDefaultStackReserve,
                                      [&mapping] { RunSignalEvent(mapping); }) != 0) {
    PauseBriefly();
  }
}

void DispatchPendingSignals() {
  Dispatcher& dispatcher = TheDispatcher();
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    unsigned count;
    {
      std::lock_guard<std::mutex> lock(dispatcher.eventsMutex);
      count = pendingSignals[i].exchange(0);
      dispatcher.eventsInFlight += count;
    }
    for (unsigned k = 0; k < count; ++k) StartEventThread(kSignalEvents[i]);
  }
}

void Dispatch(int readFd) {
  for (;;) {
    char bytes[512];
    if (read(readFd, bytes, sizeof bytes) < 0 && errno != EINTR) PauseBriefly();
    DispatchPendingSignals();
  }
}

void TakeSignal(const SignalEvent& mapping) {
  struct sigaction current {};
  if (sigaction(mapping.signal, nullptr, &current) != 0) return;
  bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
  if (ignored && mapping.keepsInheritedIgnore) return;
  struct sigaction handler {};
  handler.sa_handler = OnConsoleSignal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  sigaction(mapping.signal, &handler, nullptr);
}

class Pipe {
 public:
  Pipe() {
    if (pipe2(itsFds, O_CLOEXEC) != 0) itsFds[0] = itsFds[1] = -1;
  }
  ~Pipe() {
    for (int fd : itsFds) {
      if (fd >= 0) close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool MakeWriteEndNonBlocking() {
    return itsFds[1] >= 0 && fcntl(itsFds[1], F_SETFL, O_NONBLOCK) == 0;
  }
  int readFd() const { return itsFds[0]; }
  int writeFd() const { return itsFds[1]; }
  void Release() { itsFds[0] = itsFds[1] = -1; }

 private:
  int itsFds[2];
};

}  // namespace

namespace standin {

bool InstallConsoleSignals() {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.installMutex);
  if (dispatcher.installed) return true;

  Pipe pipe;
  if (!pipe.MakeWriteEndNonBlocking()) return false;
  int readFd = pipe.readFd();
  if (StartDetachedThread(kDefaultStackReserve, [readFd] { Dispatch(readFd); }) != 0) return false;
  wakeUpFd = pipe.writeFd();
  pipe.Release();

  for (const SignalEvent& mapping : kSignalEvents) TakeSignal(mapping);
  dispatcher.installed = true;
  return true;
}

namespace testing {

bool WaitForConsoleEventsIdle(DWORD milliseconds) {
  Dispatcher& dispatcher = TheDispatcher();
  std::unique_lock<std::mutex> lock(dispatcher.eventsMutex);
  return dispatcher.eventsIdle.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                        NothingPending);
}

bool ConsoleSignalPipeNonBlocking() {
  int fd = wakeUpFd.load();
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

}  // namespace testing
}  // namespace standin
