// Which console control events the Java host handles, and what a stop or
// process-information request does before any JVM exists.
#include <gtest/gtest.h>

#include "ConsoleControl.h"
#include "OrbentService.h"

namespace {

class ConsoleControlTest : public ::testing::Test {
 protected:
  void TearDown() override { OrbentService::DestroyInstance(); }
};

TEST_F(ConsoleControlTest, LogoffIsHandledCloseAndShutdownGoOn) {
  OrbentService::Instance();
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_LOGOFF_EVENT), TRUE);
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_CLOSE_EVENT), FALSE);
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_SHUTDOWN_EVENT), FALSE);
  EXPECT_EQ(ConsoleCtrlHandler(3), FALSE);
}

TEST_F(ConsoleControlTest, CtrlCBeforeTheJvmExistsAnnouncesTheStopAndCallsNothing) {
  OrbentService::Instance();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_C_EVENT), TRUE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ORBENT Shutdown initiated. Please wait for all processes to terminate.\n");
}

TEST_F(ConsoleControlTest, CtrlBreakBeforeTheJvmExistsPrintsNothing) {
  OrbentService::Instance();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_BREAK_EVENT), TRUE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConsoleControlTest, EventsAfterTheRecordIsGoneTouchNothing) {
  OrbentService::Instance();
  OrbentService::DestroyInstance();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_C_EVENT), TRUE);
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_BREAK_EVENT), TRUE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConsoleControlTest, StopAndProcessInfoRequestsAlwaysSucceed) {
  OrbentService* record = OrbentService::Instance();
  EXPECT_EQ(record->StopJavaService(), 1);
  EXPECT_EQ(record->PrintProcessInfo(), 1);
}

}  // namespace
