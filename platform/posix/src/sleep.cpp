// Sleep: suspends the calling thread for at least the time given; zero
// gives up the rest of its time slice, INFINITE never returns. Every call
// is recorded; tests may shorten the sleeps to a millisecond (and with them
// the timed waits of WaitForSingleObject, kernel_objects.cpp).
#include <sched.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <vector>

#include "service_manager.h"
#include "standin_state.h"
#include "standin_testing.h"

namespace {

std::mutex sleepMutex;
std::vector<DWORD> sleepCalls;
std::atomic<bool> shortened{false};

}  // namespace

extern "C" void WINAPI Sleep(DWORD dwMilliseconds) {
  standin::scm::ReadEnvironmentOnce();
  {
    std::lock_guard<std::mutex> lock(sleepMutex);
    sleepCalls.push_back(dwMilliseconds);
  }
  standin::scm::Record("sleep " + std::to_string(dwMilliseconds));
  if (dwMilliseconds == INFINITE) {
    for (;;) {
      timespec day{86400, 0};
      nanosleep(&day, nullptr);
    }
  }
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (shortened && dwMilliseconds > 1) dwMilliseconds = 1;
  timespec remaining{static_cast<time_t>(dwMilliseconds / 1000),
                     static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

namespace standin {

bool SleepsShortened() { return shortened; }

}  // namespace standin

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
