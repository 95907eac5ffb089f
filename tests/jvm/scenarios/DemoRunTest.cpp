// The demo application in an installation laid out as scripts/demo does:
// it reads its properties, beats, tells its status on Ctrl-Break, and a
// Ctrl-C ends the run.
#include <gtest/gtest.h>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

TEST(DemoRunTest, DemoBeatsWithItsPropertiesAndCtrlCEndsTheRun) {
  Installation installation(Jar::kDemo);
  // The two entries are what "read 2 properties" counts below, and the greeting comes back in the
  // beat line.
  WriteFile(installation.DefaultPropertiesFile(),
            "demo.greeting=greetings from the demo test\ndemo.heartbeat.seconds=1\n");
  ConsoleRun run(installation);

  // A beat proves that main is running. A signal sent early in the start-up could end the process
  // by its default action instead.
  ASSERT_TRUE(run.WaitForOutput("ServiceShell: beat 1: greetings from the demo test\n"))
      << run.Transcript();
  ASSERT_TRUE(run.Send(testsupport::ChildSignal::kQuit));
  // The status must arrive before Ctrl-C goes out, or the run could end without printing it.
  ASSERT_TRUE(run.WaitForOutput("ServiceShell: up ")) << run.Transcript();
  ASSERT_TRUE(run.Send(testsupport::ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  const std::string& output = end->standardOutput;
  EXPECT_NE(output.find("ServiceShell: read 2 properties from " +
                        installation.DefaultPropertiesFile().string() + "\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("ServiceShell: stop requested\n"), std::string::npos) << output;
  EXPECT_NE(output.find("ServiceShell: stopped after "), std::string::npos) << output;
  // The closing text has to be the last output, not merely present.
  EXPECT_TRUE(EndsWith(output, kClosingText)) << output;
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

TEST(DemoRunTest, DemoRunsOnWithoutItsPropertiesFile) {
  Installation installation(Jar::kDemo);
  // Must come before the run is constructed, which starts the program; remove() accepts a file
  // that is already absent.
  std::filesystem::remove(installation.DefaultPropertiesFile());
  ConsoleRun run(installation);

  ASSERT_TRUE(run.WaitForOutput("ServiceShell: running;")) << run.Transcript();
  // Looks only at output gathered so far, without waiting, so the message has to be printed before
  // "running;".
  EXPECT_NE(run.Process().StandardOutput().find("does not exist; running with the defaults"),
            std::string::npos)
      << run.Transcript();
  ASSERT_TRUE(run.Send(testsupport::ChildSignal::kInterrupt));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();
  // A missing properties file must not turn the run into a failure.
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
}

}  // namespace
}  // namespace scenarios
