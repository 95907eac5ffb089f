// Every Sleep call recorded, in memory and in the manager's record file;
// and sleeps (with the timed waits of WaitForSingleObject) shortened to a
// millisecond while tests ask for it, so code that waits in steps runs its
// steps at once.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "service_manager.h"
#include "standin_testing.h"
#include "support_hooks.h"

namespace {

std::mutex sleepMutex;
std::vector<DWORD> sleepCalls;
std::atomic<bool> shortened{false};

}  // namespace

namespace standin::support {

DWORD SleepCalled(DWORD milliseconds) {
  standin::scm::ReadEnvironmentOnce();
  {
    std::lock_guard<std::mutex> lock(sleepMutex);
    sleepCalls.push_back(milliseconds);
  }
  standin::scm::Record("sleep " + std::to_string(milliseconds));
  if (shortened && milliseconds != INFINITE && milliseconds > 1) return 1;
  return milliseconds;
}

DWORD TimedWaitCalled(DWORD milliseconds) {
  return shortened && milliseconds > 1 ? 1 : milliseconds;
}

}  // namespace standin::support

namespace standin::testing {

std::vector<DWORD> SleepCalls() {
  std::lock_guard<std::mutex> lock(sleepMutex);
  return sleepCalls;
}

void ClearSleepCalls() {
  std::lock_guard<std::mutex> lock(sleepMutex);
  sleepCalls.clear();
}

void SetSleepsShortened(bool isShortened) { shortened = isShortened; }

}  // namespace standin::testing
