// A JVM that cannot be created: the console run says so on standard error
// and in the log, where an ERROR line says why, naming the JVM library's
// full path, closes as usual, and exits with 1. The JVM library is the
// installation's own or none: a JVM elsewhere on the machine is never run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleRun.h"
#include "ExpectedTexts.h"
#include "LogLines.h"

namespace scenarios {
namespace {

// What the ERROR line before the closing one says, given the full path of
// the JVM library looked at.
using Reason = std::string (*)(const std::string& theLibrary);

struct FailureCase {
  const char* name;
  PrivateRuntime runtime;
  Environment environment;
  Reason reason;
};

void PrintTo(const FailureCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class JvmCreationFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(JvmCreationFailureTest, RunSaysWhyAndWhereAndClosesWithExitCodeOne) {
  Installation installation(Jar::kReturnsAtOnce, GetParam().runtime);
  ConsoleRun run(installation, {"-d"}, GetParam().environment);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_NE(end->standardError.find(kJvmNotCreatedText), std::string::npos) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
  std::vector<testsupport::LogLine> log = testsupport::ParseLogLines(run.Log());
  EXPECT_EQ(testsupport::TextsAt(log, "ERROR"),
            (std::vector<std::string>{GetParam().reason(installation.JvmLibrary().string()),
                                      expected::kJvmStartFailedLine}))
      << testsupport::Show(log);
}

std::string NotAnElfLibrary(const std::string& theLibrary) {
  return expected::JvmLibraryNotALibraryLine(theLibrary, "an ELF shared library");
}
std::string CreateFailed(const std::string& theLibrary) {
  return expected::JvmCreateFailedLine(theLibrary, -1);  // JNI_ERR
}

INSTANTIATE_TEST_SUITE_P(
    Jvms, JvmCreationFailureTest,
    testing::Values(
        FailureCase{"LibraryWithoutCreateFunction",
                    PrivateRuntime::Fake(FakeJvm::kWithoutCreate),
                    {},
                    expected::JvmLibraryWithoutCreateLine},
        FailureCase{
            "CreateFunctionFails", PrivateRuntime::Fake(FakeJvm::kFailingCreate), {}, CreateFailed},
        // A text file.
        FailureCase{"LibraryThatCannotBeLoaded", PrivateRuntime::Broken(), {}, NotAnElfLibrary},
        FailureCase{"ThirtyTwoBitLibrary",
                    PrivateRuntime::ThirtyTwoBit(),
                    {},
                    expected::JvmLibrary32BitLine},
        FailureCase{"LibraryNeedingAMissingLibrary",
                    PrivateRuntime::Fake(FakeJvm::kNeedsRuntime),
                    {},
                    expected::JvmLibraryDependencyMissingLine},
        // No privatejre, though the build's JDK is installed.
        FailureCase{
            "NoPrivateRuntime", PrivateRuntime::None(), {}, expected::JvmLibraryMissingLine},
        // No privatejre, and the build's JVM in a folder of the library
        // path, where a search by name would find it.
        FailureCase{"NoPrivateRuntimeJvmOnLibraryPath",
                    PrivateRuntime::None(),
                    {{"LD_LIBRARY_PATH", (JdkHome() / "lib" / "server").string()}},
                    expected::JvmLibraryMissingLine},
        // The real JVM, refusing an option it is given through the
        // environment.
        FailureCase{"RealJvmRefusesAnOption",
                    PrivateRuntime::Jdk(),
                    {{"JAVA_TOOL_OPTIONS", "-Xlaunchsvc-no-such-option"}},
                    CreateFailed}),
    [](const testing::TestParamInfo<FailureCase>& theInfo) { return theInfo.param.name; });

}  // namespace
}  // namespace scenarios
