// A JVM that cannot be created: the console run says so on standard error
// and in the log, closes as usual, and exits with 1.
#include <gtest/gtest.h>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

struct FailureCase {
  const char* name;
  PrivateRuntime runtime;
  Environment environment;
};

void PrintTo(const FailureCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

bool HasErrorLine(const std::string& theLog) {
  return theLog.find("  [ERROR]  ") != std::string::npos;
}

class JvmCreationFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(JvmCreationFailureTest, RunReportsTheFailureAndClosesWithExitCodeOne) {
  Installation installation(Jar::kReturnsAtOnce, GetParam().runtime);
  ConsoleRun run(installation, {"-d"}, GetParam().environment);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_NE(end->standardError.find(kJvmNotCreatedText), std::string::npos) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
  std::string log = run.Log();
  EXPECT_TRUE(HasErrorLine(log)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Jvms, JvmCreationFailureTest,
    testing::Values(
        FailureCase{
            "LibraryWithoutCreateFunction", PrivateRuntime::Fake(FakeJvm::kWithoutCreate), {}},
        FailureCase{"CreateFunctionFails", PrivateRuntime::Fake(FakeJvm::kFailingCreate), {}},
        FailureCase{"LibraryThatCannotBeLoaded", PrivateRuntime::Broken(), {}},
        // The real JVM, refusing an option it is given through the
        // environment.
        FailureCase{"RealJvmRefusesAnOption",
                    PrivateRuntime::Jdk(),
                    {{"JAVA_TOOL_OPTIONS", "-Xlaunchsvc-no-such-option"}}}),
    [](const testing::TestParamInfo<FailureCase>& theInfo) { return theInfo.param.name; });

}  // namespace
}  // namespace scenarios
