// A switch that opens once and stays open, which threads wait for with a
// bound: a manual-reset event of the system.
#ifndef LAUNCHSVC_JAVAHOST_LATCH_H
#define LAUNCHSVC_JAVAHOST_LATCH_H

#include <windows.h>

#include <atomic>

class Latch {
 public:
  Latch() : itsEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Latch() {
    if (itsEvent != nullptr) CloseHandle(itsEvent);
  }
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  void Open() {
    itsOpen.store(true);
    if (itsEvent != nullptr) SetEvent(itsEvent);
  }

  bool IsOpen() const { return itsOpen.load(); }

  // Waits at most theMilliseconds (INFINITE: no bound) for the latch to
  // open; true once it is. Without an event of its own (the system had none
  // to give) it does not wait.
  bool WaitOpen(DWORD theMilliseconds) {
    if (!IsOpen() && itsEvent != nullptr) WaitForSingleObject(itsEvent, theMilliseconds);
    return IsOpen();
  }

 private:
  std::atomic<bool> itsOpen{false};
  const HANDLE itsEvent;
};

#endif
