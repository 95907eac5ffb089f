// Which console control events the Java host handles, and what a stop or
// process-information request does when no JVM runs the application.
#include <gtest/gtest.h>

#include "ExpectedTexts.h"

#include "javahost/ConsoleControl.h"
#include "service/OrbentService.h"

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

// The application thread is past its look-up (settled) without a class
// and without a JVM to reach: nothing can be asked to stop, so the press
// says so and goes on to the handlers before this one.
TEST_F(ConsoleControlTest, CtrlCWithNothingToReachAnnouncesTheStopSaysSoAndGoesOn) {
  OrbentService* record = OrbentService::Instance();
  record->GetJavaHost().EndClassWait();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ConsoleCtrlHandler(CTRL_C_EVENT), FALSE);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            expected::ShutdownInitiatedText("\n") + expected::kUnreachablePassedOnLine + "\n");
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

TEST_F(ConsoleControlTest, StopWithoutAJvmReachesNoCleanupAndSaysWhy) {
  OrbentService* record = OrbentService::Instance();
  OrbentService::StopFailure failure = OrbentService::StopFailure::kNone;
  EXPECT_EQ(record->StopJavaService(&failure), 0);
  EXPECT_EQ(failure, OrbentService::StopFailure::kNoMainClass);
  EXPECT_EQ(record->StopJavaService(), 0);
}

TEST_F(ConsoleControlTest, ProcessInfoRequestWithoutAJvmSucceedsDoingNothing) {
  EXPECT_EQ(OrbentService::Instance()->PrintProcessInfo(), 1);
}

}  // namespace
