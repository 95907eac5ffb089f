// How long a stopping service is waited for. A service in
// SERVICE_STOP_PENDING promises its next report within its wait hint; one
// whose checkpoint grows is making progress and is waited for again, one
// that stays put past its hint is given up on.
//
// Time is counted as the waits between queries add up, so a clock that
// jumps neither shortens nor stretches the wait.
#ifndef LAUNCHSVC_SERVICE_STOPWAIT_H
#define LAUNCHSVC_SERVICE_STOPWAIT_H

#include <windows.h>

class StopWait {
 public:
  // Between two queries of a service that is still stopping.
  static constexpr DWORD kPollMilliseconds = 1000;
  // A hint below this (0 included: no estimate at all) counts as this much;
  // a longer one as at most kLongestHint.
  static constexpr DWORD kShortestHint = 30000;
  static constexpr DWORD kLongestHint = 600000;
  // Beyond the hint: a service that ends right at its hint's end, as one
  // that bounds its own stop by that hint does, is still seen stopped
  // rather than given up on.
  static constexpr DWORD kGrace = 5000;

  // From the status that answered the stop control.
  explicit StopWait(const SERVICE_STATUS& theStatus)
      : itsCheckPoint(theStatus.dwCheckPoint), itsWaitHint(theStatus.dwWaitHint) {}

  void Waited(DWORD theMilliseconds) { itsWaited += theMilliseconds; }

  // Takes the status of a query that found the service still stopping;
  // false once it has stayed without progress for longer than its hint.
  bool KeepWaiting(const SERVICE_STATUS& theStatus) {
    if (theStatus.dwCheckPoint > itsCheckPoint) {
      itsCheckPoint = theStatus.dwCheckPoint;
      itsWaited = 0;
    }
    itsWaitHint = theStatus.dwWaitHint;
    return itsWaited < Limit();
  }

  DWORD WaitedWithoutProgress() const { return itsWaited; }
  DWORD WaitHint() const { return itsWaitHint; }

 private:
  DWORD Limit() const {
    DWORD hint = itsWaitHint < kShortestHint  ? kShortestHint
                 : itsWaitHint > kLongestHint ? kLongestHint
                                              : itsWaitHint;
    return hint + kGrace;
  }

  DWORD itsCheckPoint;
  DWORD itsWaitHint;
  DWORD itsWaited = 0;
};

#endif
