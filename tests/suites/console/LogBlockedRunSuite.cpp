#include "LogBlockedRunSuite.h"

#include "ExpectedTexts.h"

namespace suites {

std::string LogBlockedName(const LogBlockedCase& theCase) {
  std::string name = theCase.block
                         ? LogBlockName(*theCase.block)
                         : std::string("LockedBy") + testsupport::LogLockName(*theCase.lock);
  return name + (theCase.pressCtrlC ? "CtrlC" : "MainReturns");
}

void PrintTo(const LogBlockedCase& theCase, std::ostream* theStream) {
  *theStream << LogBlockedName(theCase);
}

std::vector<LogBlockedCase> LogBlockedCases(ConsoleRigKind theRig) {
  std::vector<LogBlockedCase> cases;
  for (LogBlock block :
       {LogBlock::kFileForOrbentFolder, LogBlock::kFileForLogFolder, LogBlock::kFolderForLogFile}) {
    cases.push_back({block, {}, false});
    // Wine: a Windows program cannot send CTRL_C_EVENT to another process's
    // console; Ctrl-C under Wine is ctrl_c_console_run.sh's, from the Linux side.
    if (theRig == ConsoleRigKind::kHost) cases.push_back({block, {}, true});
  }
  for (testsupport::LogLock lock : testsupport::kLogLocks) {
    cases.push_back({{}, lock, false});
    // Wine: Ctrl-C as above.
    if (theRig == ConsoleRigKind::kHost) cases.push_back({{}, lock, true});
  }
  return cases;
}

std::string LogBlockedCaseName(const testing::TestParamInfo<LogBlockedParam>& theInfo) {
  return LogBlockedName(std::get<1>(theInfo.param));
}

TEST_P(LogBlockedRunSuite, RunsAndClosesAsUsualAndLeavesTheBlockAsItWas) {
  std::unique_ptr<ConsoleRig> rig = std::get<0>(GetParam())();
  const LogBlockedCase& c = std::get<1>(GetParam());
  RunSetup setup;
  setup.logBlock = c.block;
  setup.logLock = c.lock;
  setup.pressCtrlC = c.pressCtrlC;
  const std::string end = rig->LineEnd();

  ConsoleEnd run = rig->Run(c.pressCtrlC ? "waits-for-cleanup" : "returns-at-once", setup);
  ASSERT_TRUE(run.ended) << "still running\n" << rig->Transcript();

  EXPECT_TRUE(rig->Saw(JavaSaw::kMainReturned)) << rig->Transcript();
  EXPECT_EQ(rig->CleanupCalls(), c.pressCtrlC ? 1 : 0) << rig->Transcript();
  EXPECT_EQ(run.standardOutput,
            expected::StartedText(end) +
                (c.pressCtrlC ? expected::ShutdownInitiatedText(end) : std::string()) +
                expected::ShutdownCompleteText(end))
      << rig->Transcript();
  EXPECT_EQ(run.standardError, "") << "a missing log is no error to report\n" << rig->Transcript();
  EXPECT_EQ(run.signal, 0) << rig->Transcript();
  EXPECT_EQ(run.exitCode, 0) << rig->Transcript();
  if (c.block) {
    EXPECT_TRUE(rig->LogBlockUnchanged()) << rig->Transcript();
  }
  EXPECT_EQ(rig->JniMisuse(), "") << rig->Transcript();
}

}  // namespace suites
