// A console run that cannot write its log (a file or folder is where the
// log's folders or file should be) runs as any other: main runs, Ctrl-C
// reaches cleanup(), the run closes with exit code 0, nothing is said about
// the log, and what stood in the log's way is left exactly as it was.
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "LogBlock.h"

namespace scenarios {
namespace {

using testsupport::ChildSignal;

class LogBlockedRunTest : public testing::TestWithParam<LogBlock> {};

TEST_P(LogBlockedRunTest, RunsStopsAndClosesAsUsual) {
  Installation installation(Jar::kWaitsForCleanup);
  std::filesystem::path localAppDataLow;
  std::string before;
  ConsoleRun run(installation, {"-d"}, {}, [&](const testsupport::ChildProfile& theProfile) {
    localAppDataLow = theProfile.LocalAppDataLow();
    LayLogBlock(localAppDataLow, GetParam());
    before = DescribeOrbentFolder(localAppDataLow);
  });
  ASSERT_TRUE(run.WaitForRecord("main-waiting")) << run.Transcript();
  ASSERT_TRUE(run.Send(ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("cleanup"), (std::vector<std::string>{"1"})) << run.Transcript();
  EXPECT_TRUE(run.Record().Has("main-returning")) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kShutdownInitiatedText + kClosingText);
  EXPECT_EQ(end->standardError, "") << "a missing log is no error to report";
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(DescribeOrbentFolder(localAppDataLow), before);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LogBlockedRunTest,
                         testing::Values(LogBlock::kFileForOrbentFolder,
                                         LogBlock::kFileForLogFolder, LogBlock::kFolderForLogFile),
                         [](const testing::TestParamInfo<LogBlock>& theInfo) {
                           return std::string(LogBlockName(theInfo.param));
                         });

}  // namespace
}  // namespace scenarios
