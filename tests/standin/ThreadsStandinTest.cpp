// CreateThread, WaitForSingleObject, CloseHandle and Sleep on the stand-in:
// what its test API reads back (exit codes, stack sizes). The cases any
// Win32 shows are in ThreadsConformanceTest.cpp.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <standin_testing.h>

#include "ThreadGate.h"

#include <chrono>
#include <thread>

namespace {

namespace st = standin::testing;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

DWORD WINAPI WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  gate->WaitOpen();
  gate->MarkPassed();
  return 7;
}

struct Doubling {
  DWORD input;
  pid_t threadId = 0;
  DWORD lastErrorAtStart = 0xFFFFFFFF;
};

DWORD WINAPI Double(LPVOID parameter) {
  auto* run = static_cast<Doubling*>(parameter);
  run->threadId = gettid();
  run->lastErrorAtStart = GetLastError();
  SetLastError(ERROR_ACCESS_DENIED);
  return run->input * 2;
}

TEST(ThreadsStandinTest, RunsTheRoutineWithItsParameterOnAThreadOfItsOwn) {
  Doubling first{21};
  Doubling second{1000};
  DWORD firstId = 0;
  DWORD secondId = 0;
  SetLastError(ERROR_INVALID_NAME);
  HANDLE a = CreateThread(nullptr, 0, Double, &first, 0, &firstId);
  HANDLE b = CreateThread(nullptr, 0, Double, &second, 0, &secondId);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(firstId, 0u);
  EXPECT_NE(secondId, 0u);
  EXPECT_NE(firstId, secondId);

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
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &probe->reportedSize);
    pthread_attr_destroy(&attributes);
  }
  // Too small a stack fails the test on the reported size rather than
  // crashing it. Leaves 100 KiB for the thread's own data and the callers.
  if (probe->reportedSize < probe->expectedSize) return 0;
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
    EXPECT_EQ(st::LastThreadStackSize(), c.expected);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(st::ThreadExitCode(thread), 1u);
    EXPECT_GE(probe.reportedSize, c.expected);
    EXPECT_TRUE(probe.used);
    CloseHandle(thread);
  }
}

TEST(ThreadsStandinTest, WaitTimesOutWhileTheThreadRunsAndSucceedsOnceItEnded) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(thread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(st::ThreadExitCode(thread), std::nullopt);

  // The gate opens while the wait is under way.
  std::thread opener([&gate] {
    Sleep(50);
    gate.Open();
  });
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  opener.join();
  EXPECT_EQ(st::ThreadExitCode(thread), 7u);
  // An ended thread stays signaled.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
}

// A thread's handle counts as open from CreateThread to its CloseHandle,
// whether the thread still runs or not.
TEST(ThreadsStandinTest, CountsTheThreadHandlesNotYetClosed) {
  const std::size_t before = st::OpenThreadHandles();
  Gate gate;
  HANDLE running = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  Doubling doubling{1};
  HANDLE ended = CreateThread(nullptr, 0, Double, &doubling, 0, nullptr);
  ASSERT_NE(running, nullptr);
  ASSERT_NE(ended, nullptr);
  ASSERT_EQ(WaitForSingleObject(ended, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(st::OpenThreadHandles(), before + 2);

  EXPECT_TRUE(CloseHandle(running));
  EXPECT_EQ(st::OpenThreadHandles(), before + 1) << "closed while its thread still runs";
  gate.Open();
  ASSERT_TRUE(gate.PassedWithin(std::chrono::seconds(10)));
  EXPECT_TRUE(CloseHandle(ended));
  EXPECT_EQ(st::OpenThreadHandles(), before);
}

}  // namespace
