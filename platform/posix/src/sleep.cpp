// Sleep: suspends the calling thread for at least the time given; zero
// gives up the rest of its time slice, INFINITE never returns.
#include <sched.h>
#include <windows.h>

#include <cerrno>
#include <ctime>

#include "support_hooks.h"

extern "C" void WINAPI Sleep(DWORD dwMilliseconds) {
  dwMilliseconds = standin::support::SleepCalled(dwMilliseconds);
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
  timespec remaining{static_cast<time_t>(dwMilliseconds / 1000),
                     static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}
