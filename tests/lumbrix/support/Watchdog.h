// Turns a hang into a failure: ends the process with a message when it is
// not dismissed in time. For code that cannot be left once it hangs (a
// deadlocked window thread cannot be cleaned up after).
#ifndef TESTS_LUMBRIX_SUPPORT_WATCHDOG_H
#define TESTS_LUMBRIX_SUPPORT_WATCHDOG_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
 public:
  Watchdog(std::string theWhat, std::chrono::seconds theLimit)
      : itsWhat(std::move(theWhat)), itsThread([this, theLimit] { Watch(theLimit); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(itsMutex);
      itsDismissed = true;
    }
    itsDone.notify_all();
    itsThread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds theLimit) {
    std::unique_lock<std::mutex> lock(itsMutex);
    if (itsDone.wait_for(lock, theLimit, [this] { return itsDismissed; })) return;
    std::fprintf(stderr, "FAILED: %s did not return: a hang\n", itsWhat.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::string itsWhat;
  std::mutex itsMutex;
  std::condition_variable itsDone;
  bool itsDismissed = false;
  std::thread itsThread;
};

#endif
