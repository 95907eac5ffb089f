// The calling thread's message pump for tests, and the hung threshold.
#include <chrono>
#include <memory>
#include <mutex>

#include "standin_testing.h"
#include "windows_state.h"

namespace standin::testing {

using windows::Clock;
using windows::CurrentQueue;
using windows::TheWindowSystem;
using windows::ThreadQueue;

// Runs messages sent to the calling thread, either until its queue is empty or just one that
// arrives before a timeout. Both pumps pass their lock to RunOneSent and stamp lastCheck, and the
// count covers messages queued while earlier ones ran.
int PumpMessages() {
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  std::unique_lock<std::mutex> lock(TheWindowSystem().mutex);
  int count = 0;
  while (!self->sent.empty()) {
    windows::RunOneSent(lock, *self);
    ++count;
  }
  self->lastCheck = Clock::now();
  return count;
}

bool WaitAndPumpMessage(DWORD timeoutMs) {
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  std::unique_lock<std::mutex> lock(TheWindowSystem().mutex);
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  self->waitingForInput = true;
  // The predicate is tested before any waiting, so a message already queued is run even with a
  // timeout of 0, and a wakeup without a message goes on waiting.
  bool arrived = self->wake.wait_until(lock, deadline, [&] { return !self->sent.empty(); });
  self->waitingForInput = false;
  self->lastCheck = Clock::now();
  if (!arrived) return false;
  windows::RunOneSent(lock, *self);
  return true;
}

void SetHungThreshold(DWORD milliseconds) {
  std::lock_guard<std::mutex> lock(TheWindowSystem().mutex);
  TheWindowSystem().hungThreshold = std::chrono::milliseconds(milliseconds);
}

}  // namespace standin::testing
