// The parts of RunningProcess that are the same on every platform.
#include <thread>

#include "RunningProcess.h"

namespace testsupport {

const char* SignalName(ChildSignal theSignal) {
  switch (theSignal) {
    case ChildSignal::kInterrupt: return "SIGINT";
    case ChildSignal::kQuit: return "SIGQUIT";
    case ChildSignal::kHangUp: return "SIGHUP";
    case ChildSignal::kTerminate: return "SIGTERM";
    case ChildSignal::kKill: return "SIGKILL";
  }
  return "unknown signal";
}

bool RunningProcess::WaitFor(const std::function<bool()>& theCondition,
                             std::chrono::milliseconds theTimeout) {
  auto deadline = std::chrono::steady_clock::now() + theTimeout;
  for (;;) {
    if (theCondition()) return true;
    // The condition gets one more look after the end: the child may have
    // met it just before it ended.
    if (!Running()) return theCondition();
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace testsupport
