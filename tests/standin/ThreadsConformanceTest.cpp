// CreateThread, WaitForSingleObject, CloseHandle and Sleep as any Win32
// shows them: the stand-in and Wine run the same rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "Rig.h"
#include "ThreadGate.h"

namespace {

DWORD WINAPI WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  gate->WaitOpen();
  gate->MarkPassed();
  return 7;
}

DWORD WINAPI ReturnAtOnce(LPVOID) { return 1; }

TEST(ThreadsConformanceTest, RefusesWhatItCannotDo) {
  struct Refusal {
    LPTHREAD_START_ROUTINE routine;
    SIZE_T stackSize;
    DWORD flags;
    DWORD error;
    rig::Rows rigs;
  };
  const Refusal refusals[] = {
      // Stand-in only: a real system starts these threads suspended.
      {ReturnAtOnce, 0, 0x00000004 /* CREATE_SUSPENDED */, ERROR_INVALID_PARAMETER,
       rig::kStandinOnly},
      {ReturnAtOnce, 0, STACK_SIZE_PARAM_IS_A_RESERVATION | 0x00000004, ERROR_INVALID_PARAMETER,
       rig::kStandinOnly},
      // Stand-in only: a real system ignores flags it does not know.
      {ReturnAtOnce, 0, 0x80000000, ERROR_INVALID_PARAMETER, rig::kStandinOnly},
      // Stand-in only: a real system starts the thread, which then faults.
      {nullptr, 0, 0, ERROR_INVALID_PARAMETER, rig::kStandinOnly},
      // More than the address space holds, and more than a size can round to.
      {ReturnAtOnce, std::size_t{1} << 47, STACK_SIZE_PARAM_IS_A_RESERVATION,
       ERROR_NOT_ENOUGH_MEMORY, rig::kBothRigs},
      // Wine: starts the thread on a stack of its own choosing.
      {ReturnAtOnce, std::numeric_limits<SIZE_T>::max(), 0, ERROR_NOT_ENOUGH_MEMORY,
       rig::kStandinOnly},
  };
  for (const Refusal& r : refusals) {
    if (!rig::RunsHere(r.rigs)) continue;
    SCOPED_TRACE(testing::Message() << "size " << r.stackSize << " flags " << r.flags);
    DWORD id = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateThread(nullptr, r.stackSize, r.routine, nullptr, r.flags, &id), nullptr);
    EXPECT_EQ(GetLastError(), r.error);
    EXPECT_EQ(id, 0u);
  }
}

TEST(ThreadsConformanceTest, WaitTimesOutWhileTheThreadRunsAndSucceedsOnceItEnded) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(thread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  gate.Open();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // An ended thread stays signaled.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadsConformanceTest, InvalidHandlesFailAtOnce) {
  HANDLE closed = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);
  ASSERT_NE(closed, nullptr);
  ASSERT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(CloseHandle(closed));

  struct Invalid {
    HANDLE handle;
    rig::Rows rigs;
  };
  const Invalid invalid[] = {
      {nullptr, rig::kBothRigs},
      // Stand-in only: a real system takes -1 for the current process,
      // which a wait waits for and a close leaves open.
      {reinterpret_cast<HANDLE>(-1), rig::kStandinOnly},
      {reinterpret_cast<HANDLE>(std::uintptr_t{0x1002}), rig::kBothRigs},
      {closed, rig::kBothRigs},
  };
  for (const Invalid& i : invalid) {
    if (!rig::RunsHere(i.rigs)) continue;
    SCOPED_TRACE(i.handle);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(i.handle, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(i.handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST(ThreadsConformanceTest, ClosingARunningThreadsHandleLetsItFinish) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  gate.Open();
  EXPECT_TRUE(gate.PassedWithin(std::chrono::seconds(30)));
}

TEST(ThreadsConformanceTest, SleepLastsAtLeastTheTimeGiven) {
  for (DWORD milliseconds : {0u, 1u, 30u, 1500u}) {
    auto start = std::chrono::steady_clock::now();
    Sleep(milliseconds);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::milliseconds(milliseconds)) << milliseconds;
  }
}

}  // namespace
