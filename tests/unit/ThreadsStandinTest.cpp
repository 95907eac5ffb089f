// CreateThread, WaitForSingleObject, CloseHandle and Sleep on the stand-in.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <standin_testing.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

namespace {

namespace st = standin::testing;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

// Holds a thread until the test opens it; and tells the test when the
// thread has got past it.
class Gate {
 public:
  void Open() { Set(itsOpen); }
  void WaitOpen() { WaitFor(itsOpen); }
  void MarkPassed() { Set(itsPassed); }
  // Returns the flag's value when the limit runs out, so a thread that never gets there fails the
  // test instead of hanging it.
  bool PassedWithin(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(itsMutex);
    return itsChanged.wait_for(lock, limit, [this] { return itsPassed; });
  }

 private:
  // Notifies with the mutex held: a waiter cannot return, and the test cannot destroy the gate,
  // before notify_all is done. Both flags share one condition variable, and each waiter's
  // predicate sorts out wake-ups meant for the other.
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

DWORD WINAPI WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  // MarkPassed has to be the last use of the gate, because a test may leave its scope as soon as
  // it sees the mark.
  gate->WaitOpen();
  gate->MarkPassed();
  return 7;
}

struct Doubling {
  DWORD input;
  pid_t threadId = 0;
  // Starts as a value other than the expected 0, so a routine that never stored it is noticed.
  DWORD lastErrorAtStart = 0xFFFFFFFF;
};

DWORD WINAPI Double(LPVOID parameter) {
  auto* run = static_cast<Doubling*>(parameter);
  run->threadId = gettid();
  // Read before SetLastError below, or it would show the routine's own error and not the one the
  // thread began with.
  run->lastErrorAtStart = GetLastError();
  SetLastError(ERROR_ACCESS_DENIED);
  return run->input * 2;
}

TEST(ThreadsStandinTest, RunsTheRoutineWithItsParameterOnAThreadOfItsOwn) {
  Doubling first{21};
  Doubling second{1000};
  DWORD firstId = 0;
  DWORD secondId = 0;
  // Has to survive the threads' own ERROR_ACCESS_DENIED as well as the successful calls up to the
  // check.
  SetLastError(ERROR_INVALID_NAME);
  HANDLE a = CreateThread(nullptr, 0, Double, &first, 0, &firstId);
  HANDLE b = CreateThread(nullptr, 0, Double, &second, 0, &secondId);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(firstId, 0u);
  EXPECT_NE(secondId, 0u);
  EXPECT_NE(firstId, secondId);

  // The fields of first and second may be read only after these waits; until then the threads may
  // still be writing them.
  ASSERT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(b, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(st::ThreadExitCode(a), 42u);
  EXPECT_EQ(st::ThreadExitCode(b), 2000u);
  EXPECT_NE(first.threadId, gettid());
  EXPECT_NE(first.threadId, second.threadId);
  // The last error belongs to each thread: a new one starts clear, and
  // what it sets stays its own.
  EXPECT_EQ(first.lastErrorAtStart, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
}

// Uses about depth * 16 KiB of stack, touching every page of it.
__attribute__((noinline)) int UseStack(std::size_t depth) {
  // volatile keeps the compiler from dropping writes whose values hardly matter. One write every 4
  // KiB gives four to a frame.
  volatile char frame[16 * kKiB];
  for (std::size_t i = 0; i < sizeof frame; i += 4 * kKiB) frame[i] = static_cast<char>(depth);
  if (depth <= 1) return frame[0];
  return frame[0] + UseStack(depth - 1);
}

struct StackProbe {
  std::size_t expectedSize;
  std::size_t reportedSize = 0;
  bool used = false;
};

DWORD WINAPI ProbeStack(LPVOID parameter) {
  auto* probe = static_cast<StackProbe*>(parameter);
  pthread_attr_t attributes;
  // The attributes are destroyed only if they were filled in. On failure reportedSize stays 0 and
  // the probe gives up below.
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &probe->reportedSize);
    pthread_attr_destroy(&attributes);
  }
  // Too small a stack fails the test on the reported size rather than
  // crashing it. Leaves 100 KiB for the thread's own data and the callers.
  if (probe->reportedSize < probe->expectedSize) return 0;
  // For 1 MiB this is (1024 - 100) / 16, a depth of 57 or 912 KiB of frames; for 4 MiB it is 249.
  UseStack((probe->expectedSize - 100 * kKiB) / (16 * kKiB));
  probe->used = true;
  return 1;
}

struct StackCase {
  SIZE_T requested;
  DWORD flags;
  std::size_t expected;
};

// The size given is a commit size unless flagged as a reservation; the
// executable's 1 MB reserve is the least any thread gets.
TEST(ThreadsStandinTest, StackIsTheExecutablesReserveOrWhatTheCallerAskedFor) {
  // A commit size within the 1 MiB reserve changes nothing, and a larger one rounds up to whole
  // MiB: 1 MiB + 1 byte gives 2 MiB. A reservation rounds up to 64 KiB: 1 MiB + 64 KiB + 1 byte
  // gives 1 MiB + 128 KiB.
  const StackCase cases[] = {
      {0, 0, kMiB},
      {4096, 0, kMiB},
      {kMiB, 0, kMiB},
      {kMiB + 1, 0, 2 * kMiB},
      {3 * kMiB, 0, 3 * kMiB},
      {512 * kKiB, STACK_SIZE_PARAM_IS_A_RESERVATION, kMiB},
      {kMiB + 64 * kKiB + 1, STACK_SIZE_PARAM_IS_A_RESERVATION, kMiB + 128 * kKiB},
      {4 * kMiB, STACK_SIZE_PARAM_IS_A_RESERVATION, 4 * kMiB},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.requested << " flags " << c.flags);
    StackProbe probe{c.expected};
    HANDLE thread = CreateThread(nullptr, c.requested, ProbeStack, &probe, c.flags, nullptr);
    ASSERT_NE(thread, nullptr);
    // Compared exactly, while the size the thread itself reports need only be at least as large.
    EXPECT_EQ(st::LastThreadStackSize(), c.expected);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(st::ThreadExitCode(thread), 1u);
    EXPECT_GE(probe.reportedSize, c.expected);
    EXPECT_TRUE(probe.used);
    CloseHandle(thread);
  }
}

TEST(ThreadsStandinTest, RefusesWhatItCannotDo) {
  struct Refusal {
    LPTHREAD_START_ROUTINE routine;
    SIZE_T stackSize;
    DWORD flags;
    DWORD error;
  };
  // The unsupported flag is refused alone and also next to the reservation flag, which is accepted
  // by itself.
  const Refusal refusals[] = {
      {Double, 0, 0x00000004 /* CREATE_SUSPENDED */, ERROR_INVALID_PARAMETER},
      {Double, 0, STACK_SIZE_PARAM_IS_A_RESERVATION | 0x00000004, ERROR_INVALID_PARAMETER},
      {Double, 0, 0x80000000, ERROR_INVALID_PARAMETER},
      {nullptr, 0, 0, ERROR_INVALID_PARAMETER},
      // More than the address space holds, and more than a size can round to.
      {Double, std::size_t{1} << 47, STACK_SIZE_PARAM_IS_A_RESERVATION, ERROR_NOT_ENOUGH_MEMORY},
      {Double, std::numeric_limits<SIZE_T>::max(), 0, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(testing::Message() << "size " << r.stackSize << " flags " << r.flags);
    Doubling run{1};
    DWORD id = 0;
    // Cleared in each round, so an error left by the previous case cannot pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateThread(nullptr, r.stackSize, r.routine, &run, r.flags, &id), nullptr);
    EXPECT_EQ(GetLastError(), r.error);
    // A refused call must leave the caller's id untouched.
    EXPECT_EQ(id, 0u);
  }
}

TEST(ThreadsStandinTest, WaitTimesOutWhileTheThreadRunsAndSucceedsOnceItEnded) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The closed gate keeps the thread alive, so both timeouts are certain however slow the machine
  // is.
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(thread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  // A running thread has no exit code at all, which differs from an exit code of 0.
  EXPECT_EQ(st::ThreadExitCode(thread), std::nullopt);

  // The gate opens while the wait is under way.
  std::thread opener([&gate] {
    // Gives the wait below time to begin. Should it begin later, it still succeeds, because an
    // ended thread stays signaled.
    Sleep(50);
    gate.Open();
  });
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // A std::thread destroyed while still joinable ends the program.
  opener.join();
  EXPECT_EQ(st::ThreadExitCode(thread), 7u);
  // An ended thread stays signaled.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadsStandinTest, InvalidHandlesFailAtOnce) {
  Doubling run{1};
  HANDLE closed = CreateThread(nullptr, 0, Double, &run, 0, nullptr);
  ASSERT_NE(closed, nullptr);
  // Makes sure the thread is done with run before its handle is given up.
  ASSERT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(CloseHandle(closed));

  // No thread is created after the close, so the closed handle's value cannot have been given out
  // again.
  const HANDLE invalid[] = {nullptr, reinterpret_cast<HANDLE>(-1),
                            reinterpret_cast<HANDLE>(std::uintptr_t{0x1002}), closed};
  for (HANDLE handle : invalid) {
    SCOPED_TRACE(handle);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(ThreadsStandinTest, ClosingARunningThreadsHandleLetsItFinish) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The gate is still shut, so the thread is certainly running when its handle goes. After that
  // only the gate can tell that it finished.
  ASSERT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  gate.Open();
  EXPECT_TRUE(gate.PassedWithin(std::chrono::seconds(30)));
}

TEST(ThreadsStandinTest, SleepLastsAtLeastTheTimeGiven) {
  // Only a lower bound is checked, since the scheduler may wake a thread late. 1500 ms needs both
  // a whole second and a remainder.
  for (DWORD milliseconds : {0u, 1u, 30u, 1500u}) {
    auto start = std::chrono::steady_clock::now();
    Sleep(milliseconds);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::milliseconds(milliseconds)) << milliseconds;
  }
}

}  // namespace
