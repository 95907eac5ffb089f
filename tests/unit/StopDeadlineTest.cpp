// The stop deadline counts from the stop's control on, whether the control
// came during a wait of the service thread or before its first, never
// passes before the deadline's length has gone by since the control, and
// starts again with a later stop.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CaseName.h"
#include "javahost/StopDeadline.h"

namespace {

using Clock = StopDeadline::Clock;
using std::chrono::milliseconds;

constexpr DWORD kDeadlineMs = 10000;
constexpr DWORD kStepMs = 1000;

struct DeadlineCase {
  const char* name;
  // When the stops come, in milliseconds after the waiter's first wait began
  // (negative: before it).
  std::vector<long> stops;
  // When the deadline must have passed, on the same clock: the end of the
  // wait that sees it pass.
  long passesAt;
};

void PrintTo(const DeadlineCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class StopDeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

// The waiter's loop as the service thread runs it, on a clock the test
// moves: each wait lasts as long as it was asked to.
TEST_P(StopDeadlineTest, PassesTheDeadlineAfterTheLatestStopAndNotBefore) {
  const DeadlineCase& c = GetParam();
  StopDeadline deadline(kDeadlineMs);
  const Clock::time_point begin{};
  std::size_t nextStop = 0;
  long now = 0;
  for (; nextStop < c.stops.size() && c.stops[nextStop] <= now; ++nextStop) {
    deadline.Ask(begin + milliseconds(c.stops[nextStop]));
  }
  bool passed = false;
  for (int waits = 0; waits < 1000 && !passed; ++waits) {
    DWORD wait = deadline.NextWaitMs(kStepMs);
    long end = now + static_cast<long>(wait);
    for (; nextStop < c.stops.size() && c.stops[nextStop] <= end; ++nextStop) {
      deadline.Ask(begin + milliseconds(c.stops[nextStop]));
    }
    now = end;
    passed = deadline.Waited(wait, begin + milliseconds(now));
    if (!c.stops.empty() && now - c.stops.back() < static_cast<long>(kDeadlineMs)) {
      ASSERT_FALSE(passed) << "passed at " << now << " ms, early";
    }
  }
  ASSERT_TRUE(passed);
  EXPECT_EQ(now, c.passesAt);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopDeadlineTest,
                         ::testing::Values(
                             // The control came before the first wait (a stop during the start):
                             // the time since then counts.
                             DeadlineCase{"BeforeTheWait", {-3000}, 7000},
                             DeadlineCase{"AtTheFirstWait", {0}, 10000},
                             // During a step: the deadline runs from the control, not from the
                             // step's end; the last step is cut to what is left.
                             DeadlineCase{"DuringAStep", {2300}, 12300},
                             DeadlineCase{"AtAStepsEnd", {3000}, 13000},
                             // A later stop starts it again, during a step or at once after the
                             // first.
                             DeadlineCase{"StoppedAgain", {1500, 6200}, 16200},
                             DeadlineCase{"StoppedTwiceInOneStep", {400, 700}, 10700}),
                         testsupport::CaseNameFrom<&DeadlineCase::name>{});

// The service thread sleeps until a stop's event wakes it, a little after
// the control, takes the stop in with a wait of nothing, and then waits in
// steps: the deadline still counts from the control, not from the waking.
TEST(StopDeadlineTest, AWaiterWokenByTheStopCountsFromItsControl) {
  StopDeadline deadline(kDeadlineMs);
  const Clock::time_point begin{};
  long now = 0;
  EXPECT_EQ(deadline.NextWaitMs(INFINITE), static_cast<DWORD>(INFINITE));
  deadline.Ask(begin + milliseconds(5000));
  now = 5040;
  ASSERT_FALSE(deadline.Waited(0, begin + milliseconds(now)));
  bool passed = false;
  for (int waits = 0; waits < 1000 && !passed; ++waits) {
    DWORD wait = deadline.NextWaitMs(kStepMs);
    now += static_cast<long>(wait);
    passed = deadline.Waited(wait, begin + milliseconds(now));
    if (now < 15000) ASSERT_FALSE(passed) << "passed at " << now << " ms, early";
  }
  ASSERT_TRUE(passed);
  EXPECT_EQ(now, 15000);
}

TEST(StopDeadlineTest, WithoutAStopNothingPassesAndEveryWaitIsAWholeStep) {
  StopDeadline deadline(kDeadlineMs);
  Clock::time_point now{};
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(deadline.NextWaitMs(kStepMs), kStepMs);
    now += milliseconds(kStepMs);
    EXPECT_FALSE(deadline.Waited(kStepMs, now));
  }
}

}  // namespace
