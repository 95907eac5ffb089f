// A child process that runs while a test works with it: started at once,
// its standard output and error collected as they come, sent signals, and
// waited for with a timeout. A child still running when its RunningProcess
// goes is killed and reaped, so a failing test leaves nothing behind.
#ifndef LAUNCHSVC_TESTS_SUPPORT_RUNNINGPROCESS_H
#define LAUNCHSVC_TESTS_SUPPORT_RUNNINGPROCESS_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProcessRunner.h"

namespace testsupport {

// What a console user or the system does to a running program. POSIX sends
// the signal of the same name; Windows has only kKill (TerminateProcess).
enum class ChildSignal { kInterrupt, kQuit, kHangUp, kTerminate, kKill };

// The signal's name for messages ("SIGINT").
const char* SignalName(ChildSignal theSignal);

class RunningProcess {
 public:
  // Starts the child as RunProcess does (standard input empty); the
  // request's timeout is not used, every wait below has its own. Throws
  // std::runtime_error when the child cannot be started.
  explicit RunningProcess(const ProcessRequest& theRequest);
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  // Everything the child has written so far.
  std::string StandardOutput() const;
  std::string StandardError() const;

  // Whether the child has not ended yet.
  bool Running();

  // Checks theCondition every few milliseconds until it holds (true), the
  // timeout passes, or the child has ended with the condition still false
  // (false either way).
  bool WaitFor(const std::function<bool()>& theCondition, std::chrono::milliseconds theTimeout);

  // Sends the signal to the running child. False when the platform has no
  // such signal or the child has already ended.
  bool Send(ChildSignal theSignal);

  // Sends the signal and waits until a thread of the child has taken it:
  // it is no longer pending there, so the child's handler has it, and a
  // next signal of the same kind cannot merge with it (POSIX keeps one
  // pending signal of each kind). False when it could not be sent, or the
  // child ended or still had it pending after the timeout. POSIX only;
  // false on Windows.
  bool SendTaken(ChildSignal theSignal, std::chrono::milliseconds theTimeout);

  // Waits for the child to end and for the rest of its output. std::nullopt
  // when it still runs after the timeout; it is then left running.
  std::optional<ProcessResult> WaitForExit(std::chrono::milliseconds theTimeout);

 private:
  struct Child;
  std::unique_ptr<Child> itsChild;
};

}  // namespace testsupport

#endif
