// A gate a test thread waits at until the test opens it; the test learns
// when the thread has got past it.
#ifndef LAUNCHSVC_TESTS_STANDIN_THREAD_GATE_H
#define LAUNCHSVC_TESTS_STANDIN_THREAD_GATE_H

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds a thread until the test opens it; and tells the test when the
// thread has got past it.
class Gate {
 public:
  void Open() { Set(itsOpen); }
  void WaitOpen() { WaitFor(itsOpen); }
  void MarkPassed() { Set(itsPassed); }
  bool PassedWithin(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(itsMutex);
    return itsChanged.wait_for(lock, limit, [this] { return itsPassed; });
  }

 private:
  void Set(bool& flag) {
    std::lock_guard<std::mutex> lock(itsMutex);
    flag = true;
    itsChanged.notify_all();
  }
  void WaitFor(bool& flag) {
    std::unique_lock<std::mutex> lock(itsMutex);
    itsChanged.wait(lock, [&flag] { return flag; });
  }

  std::mutex itsMutex;
  std::condition_variable itsChanged;
  bool itsOpen = false;
  bool itsPassed = false;
};

#endif
