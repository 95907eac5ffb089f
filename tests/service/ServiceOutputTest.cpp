// What a service prints is kept in its output file beside the log
// (TalvikViewerLaunchServiceShell.out.log), under the stand-in's scripted
// manager with the real JVM: System.out, System.err and an uncaught
// exception on a thread of the application's own land there after the
// start's line, and what the file held stays. A file that cannot be opened
// leaves the streams as they were, with a DEBUG line; a console run prints
// as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ExpectedTexts.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using Texts = std::vector<std::string>;

const std::string kOutLine = "scenario output: standard output";
const std::string kErrLine = "scenario output: standard error";
const std::string kUncaught =
    "Exception in thread \"scenario-thrower\" java.lang.IllegalStateException: thrown on the "
    "scenario's own thread";
const std::string kEarlier = "what an earlier run printed\nand its last line\n";

std::filesystem::path LogFolder(const testsupport::ChildProfile& theProfile) {
  return theProfile.LocalAppDataLow() / "ORBENT" / "log";
}

bool Holds(const Texts& theLines, const std::string& theLine) {
  return std::find(theLines.begin(), theLines.end(), theLine) != theLines.end();
}

TEST(ServiceOutputTest, KeepsWhatTheApplicationPrintsAfterWhatTheFileHeld) {
  Installation installation(Jar::kPrintsToStandardOutput);
  ServiceRun run(
      installation, "arg=-debug;", {}, true, [](const testsupport::ChildProfile& theProfile) {
        std::filesystem::create_directories(LogFolder(theProfile));
        std::ofstream(LogFolder(theProfile) / expected::kOutputLogFileName, std::ios::binary)
            << kEarlier;
      });
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();

  const std::string output = run.OutputLog();
  ASSERT_EQ(output.compare(0, kEarlier.size(), kEarlier), 0) << run.Transcript();
  // This run's part begins with its start line.
  const std::string first =
      output.substr(kEarlier.size(), output.find('\n', kEarlier.size()) - kEarlier.size());
  EXPECT_TRUE(expected::IsOutputStartLine(first)) << run.Transcript();
  Texts pids = run.Scenario().Values("process");
  ASSERT_EQ(pids.size(), 1u) << run.Transcript();
  EXPECT_TRUE(scenarios::EndsWith(first, " is starting in process " + pids.front() + "."))
      << run.Transcript();

  expected::OutputParts printed = run.Output(kEarlier);
  EXPECT_EQ(printed.startLines, Texts{first}) << run.Transcript();
  EXPECT_TRUE(Holds(printed.lines, kOutLine)) << run.Transcript();
  EXPECT_TRUE(Holds(printed.lines, kErrLine)) << run.Transcript();
  EXPECT_TRUE(Holds(printed.lines, kUncaught)) << run.Transcript();
  // Nothing of it reaches the process's own streams.
  EXPECT_EQ(end->standardOutput, "") << run.Transcript();
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  Texts debugs = run.LogAt("DEBUG");
  EXPECT_TRUE(Holds(debugs, "The service's standard output and standard error go to " +
                                run.OutputLogFile().string() + "."))
      << run.Transcript();
}

// A folder where the file would be: the run goes on as without the file.
TEST(ServiceOutputTest, AFileThatCannotBeOpenedLeavesTheStreamsAsTheyWere) {
  Installation installation(Jar::kPrintsToStandardOutput);
  std::filesystem::path blocked;
  ServiceRun run(installation, "arg=-debug;", {}, true,
                 [&](const testsupport::ChildProfile& theProfile) {
                   blocked = LogFolder(theProfile) / expected::kOutputLogFileName;
                   std::filesystem::create_directories(blocked);
                 });
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0),
                                 Taken(kStopped, 0, 0)}))
      << run.Transcript();
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_NE(end->standardOutput.find(kOutLine + "\n"), std::string::npos) << run.Transcript();
  EXPECT_NE(end->standardError.find(kErrLine + "\n"), std::string::npos) << run.Transcript();
  EXPECT_NE(end->standardError.find(kUncaught), std::string::npos) << run.Transcript();
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine, run.JvmCreatedLine(), kStartedLine}))
      << run.Transcript();
  Texts debugs = run.LogAt("DEBUG");
  EXPECT_TRUE(Holds(debugs, "Failed to keep the service's output in " + blocked.string() +
                                ". CreateFile() failed: Access is denied. (5)"))
      << run.Transcript();
}

TEST(ServiceOutputTest, AConsoleRunPrintsAsItAlwaysDid) {
  Installation installation(Jar::kPrintsToStandardOutput);
  scenarios::ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_NE(end->standardOutput.find(kOutLine + "\n"), std::string::npos) << run.Transcript();
  EXPECT_NE(end->standardError.find(kErrLine + "\n"), std::string::npos) << run.Transcript();
  EXPECT_NE(end->standardError.find(kUncaught), std::string::npos) << run.Transcript();
  EXPECT_FALSE(std::filesystem::exists(run.OutputLogFile())) << run.Transcript();
}

}  // namespace
}  // namespace servicetest
