// POSIX signals as console control events: SIGINT is Ctrl-C, SIGQUIT
// (Ctrl-\) Ctrl-Break, SIGHUP the console closing and SIGTERM a shutdown.
//
// The signal handler only counts the signal and writes a byte to a self-pipe
// whose write end never blocks. A dispatcher thread wakes on the pipe and
// runs the handler chain on a new thread for every counted signal, so a
// byte dropped on a full pipe loses no event.
//
// The signal handlers are installed at the first SetConsoleCtrlHandler call,
// not when the library is loaded: a JVM created before that has installed
// its own for the same signals, and the later installation takes
// precedence. The handler that was there before ours stands for the
// handlers a Windows process registered before the console's: an event no
// console handler takes goes on to it, called as the signal would have
// called it, so a JVM runs its shutdown hooks. Without one the event ends
// the process by its signal, as the system's default handling would.
//
// The JVM's handler also has a Ctrl-C that comes after the JVM installed
// it and before the first SetConsoleCtrlHandler call: its shutdown then
// ends the process with exit(130) from its own thread while the program
// goes on, which the installation arranges to end at once
// (process_exit.h).
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <iterator>
#include <mutex>

#include "console_events.h"
#include "process_exit.h"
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

// The disposition each signal had when the stand-in took it, for the events
// no console handler takes.
struct EarlierActions {
  std::mutex mutex;
  struct sigaction actions[kSignalCount];
};

// Never destroyed: event threads may still run while the process exits.
EarlierActions& TheEarlierActions() {
  static EarlierActions* earlier = new EarlierActions;
  return *earlier;
}

bool IsHandler(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// The earlier handler of the signal, if there is one. One installed with
// SA_RESETHAND is handed out once, then the default stands in its place,
// as a delivery would have reset it.
bool TakeEarlierHandler(std::size_t index, struct sigaction* handler) {
  EarlierActions& earlier = TheEarlierActions();
  std::lock_guard<std::mutex> lock(earlier.mutex);
  struct sigaction& action = earlier.actions[index];
  if (!IsHandler(action)) return false;
  *handler = action;
  if ((action.sa_flags & SA_RESETHAND) != 0) {
    action = {};
    action.sa_handler = SIG_DFL;
  }
  return true;
}

// Calls the handler on this thread as a delivery of the signal would:
// with its mask and, unless it asked otherwise, the signal itself blocked,
// and for an SA_SIGINFO handler the sender's details and a context.
void CallAsDelivery(int signal, const struct sigaction& handler) {
  sigset_t blocked = handler.sa_mask;
  if ((handler.sa_flags & SA_NODEFER) == 0) sigaddset(&blocked, signal);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  if ((handler.sa_flags & SA_SIGINFO) != 0) {
    siginfo_t info{};
    info.si_signo = signal;
    info.si_code = SI_USER;
    info.si_pid = getpid();
    info.si_uid = getuid();
    ucontext_t context{};
    getcontext(&context);
    handler.sa_sigaction(signal, &info, &context);
  } else {
    handler.sa_handler(signal);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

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
  timespec pause{0, 10L * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// The system's default handling: the process ends by the original signal,
// so that its parent sees why.
void TakeDefaultAction(const SignalEvent& mapping) {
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

// An event no console handler took: the earlier handler has it, or the
// default action. An ignored Ctrl-C goes no further.
void PassOn(std::size_t index) {
  const SignalEvent& mapping = kSignalEvents[index];
  if (mapping.event == CTRL_C_EVENT && standin::CtrlCIgnored()) return;
  struct sigaction handler {};
  if (TakeEarlierHandler(index, &handler)) {
    CallAsDelivery(mapping.signal, handler);
  } else {
    TakeDefaultAction(mapping);
  }
}

void RunSignalEvent(std::size_t index) {
  if (!standin::RunConsoleHandlers(kSignalEvents[index].event)) PassOn(index);
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.eventsMutex);
  --dispatcher.eventsInFlight;
  dispatcher.eventsIdle.notify_all();
}

// Each event gets a thread of its own. When none can be started the event
// waits for one rather than being lost.
void StartEventThread(std::size_t index) {
  while (standin::StartDetachedThread(standin::kDefaultStackReserve,
                                      [index] { RunSignalEvent(index); }) != 0) {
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
    for (unsigned k = 0; k < count; ++k) StartEventThread(i);
  }
}

void Dispatch(int readFd) {
  for (;;) {
    char bytes[512];
    if (read(readFd, bytes, sizeof bytes) < 0 && errno != EINTR) PauseBriefly();
    DispatchPendingSignals();
  }
}

void TakeSignal(std::size_t index) {
  const SignalEvent& mapping = kSignalEvents[index];
  struct sigaction current {};
  if (sigaction(mapping.signal, nullptr, &current) != 0) return;
  bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
  if (ignored && mapping.keepsInheritedIgnore) return;
  struct sigaction handler {};
  handler.sa_handler = OnConsoleSignal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  // What the installation replaces is what the signal would have reached.
  EarlierActions& earlier = TheEarlierActions();
  std::lock_guard<std::mutex> lock(earlier.mutex);
  sigaction(mapping.signal, &handler, &earlier.actions[index]);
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

  // An event the console handlers pass on, or one the JVM took before
  // them, ends the process from the JVM's thread while the event threads
  // run (process_exit.cpp).
  if (!EndExitsOffTheFirstThreadAtOnce()) return false;
  Pipe pipe;
  if (!pipe.MakeWriteEndNonBlocking()) return false;
  int readFd = pipe.readFd();
  if (StartDetachedThread(kDefaultStackReserve, [readFd] { Dispatch(readFd); }) != 0) return false;
  wakeUpFd = pipe.writeFd();
  pipe.Release();

  for (std::size_t i = 0; i < kSignalCount; ++i) TakeSignal(i);
  dispatcher.installed = true;
  return true;
}

bool WaitForSignalEventsRun(DWORD milliseconds) {
  Dispatcher& dispatcher = TheDispatcher();
  std::unique_lock<std::mutex> lock(dispatcher.eventsMutex);
  return dispatcher.eventsIdle.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                        NothingPending);
}

bool SignalPipeNonBlocking() {
  int fd = wakeUpFd.load();
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

}  // namespace standin
