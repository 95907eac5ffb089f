// The deadline of a service stop. It runs from the moment the latest stop
// control came, before any line of that stop is written and before its wait
// for the main class, so that nothing of the stop's own work (a log line, a
// class that is slow to come) stretches it; and it never passes early.
//
// The control handler asks for the stop (Ask, any thread); the service
// thread, which waits for the application in steps, counts its waits
// (Waited). Time is counted as those waits add up, as StopWait counts it,
// so a clock that jumps neither shortens nor stretches the deadline; only
// the part of a step after the control came is read from the steady clock,
// so the count starts at the control and not at the next step.
#ifndef LAUNCHSVC_JAVAHOST_STOPDEADLINE_H
#define LAUNCHSVC_JAVAHOST_STOPDEADLINE_H

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "javahost/StopTimes.h"

class StopDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit StopDeadline(DWORD theDeadlineMs = kStopDeadlineMs) : itsDeadlineMs(theDeadlineMs) {}

  // A stop was asked for at theNow; a later one starts the deadline again.
  void Ask(Clock::time_point theNow = Clock::now()) {
    itsAskedAt.store(theNow.time_since_epoch().count());
    itsAsks.fetch_add(1);
  }

  // The waiter's side, on one thread. How long its next wait may last:
  // theStepMs, or less when less is left of the deadline.
  DWORD NextWaitMs(DWORD theStepMs) const {
    if (itsSeenAsks == 0) return theStepMs;
    std::uint64_t left = itsCountedMs < itsDeadlineMs ? itsDeadlineMs - itsCountedMs : 0;
    return left < theStepMs ? static_cast<DWORD>(left) : theStepMs;
  }

  // Counts a wait of theWaitedMs that ended at theNow without the
  // application's end; true once the deadline has passed. A stop asked
  // for during the wait counts only the whole milliseconds since then.
  bool Waited(DWORD theWaitedMs, Clock::time_point theNow = Clock::now()) {
    std::uint32_t asks = itsAsks.load();
    if (asks == 0) return false;
    if (asks != itsSeenAsks) {
      itsSeenAsks = asks;
      Clock::time_point askedAt{Clock::duration(itsAskedAt.load())};
      auto since = std::chrono::floor<std::chrono::milliseconds>(theNow - askedAt).count();
      itsCountedMs = since > 0 ? static_cast<std::uint64_t>(since) : 0;
    } else {
      itsCountedMs += theWaitedMs;
    }
    return itsCountedMs >= itsDeadlineMs;
  }

 private:
  const std::uint64_t itsDeadlineMs;
  // Written by Ask: the time first, then the count, so a waiter that sees
  // a new count reads that stop's time or a later one's.
  std::atomic<Clock::rep> itsAskedAt{0};
  std::atomic<std::uint32_t> itsAsks{0};
  // The waiter's own.
  std::uint32_t itsSeenAsks = 0;
  std::uint64_t itsCountedMs = 0;
};

#endif
