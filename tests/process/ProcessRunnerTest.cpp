// The runner that the launchsvc tests rely on, checked against a probe
// child: arguments arrive exactly as given (on Windows through the quoting
// of the command line and the child's runtime splitting it again), exit
// codes and both output streams come back, variables reach the child, and a
// hanging child fails the run instead of blocking it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ProcessRunner.h"

namespace {

using Arguments = std::vector<std::string>;

testsupport::ProcessRequest ProbeRequest(const std::string& theFirstArgument,
                                         const Arguments& theArguments) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(PROCESS_PROBE_FILE_NAME);
  request.firstArgument = theFirstArgument;
  request.arguments = theArguments;
  request.timeout = std::chrono::seconds(30);
  return request;
}

// The probe's "echo" output for argv.
std::string Echoed(const Arguments& theArgv) {
  std::string text;
  // Each argument ends with a zero byte, so empty arguments and blanks stay visible: "a", "" and
  // "b c" give a\0\0b c\0.
  for (const std::string& argument : theArgv) text += argument + '\0';
  return text;
}

struct EchoCase {
  // Kept apart from the other arguments because Windows runtimes split argv[0] by rules of its
  // own, in which a backslash escapes nothing.
  std::string firstArgument;
  Arguments arguments;
};

class ArgumentPassingTest : public testing::TestWithParam<EchoCase> {};

TEST_P(ArgumentPassingTest, ChildSeesArgumentsExactly) {
  // "echo" selects what the probe does and is itself argv[1], so it also belongs in the expected
  // argv below.
  Arguments arguments{"echo"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  testsupport::ProcessResult run =
      testsupport::RunProcess(ProbeRequest(GetParam().firstArgument, arguments));

  Arguments argv{GetParam().firstArgument};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(run.standardOutput, Echoed(argv));
  // The probe writes different text to each stream, so swapped or merged streams would fail here
  // or above.
  EXPECT_EQ(run.standardError, "echo");
  EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentPassingTest,
    testing::Values(EchoCase{"custom-launcher", {"-h"}}, EchoCase{"with blank", {}},
                    EchoCase{"tools\\probe.exe", {}}, EchoCase{"", {}},
                    EchoCase{"probe", {"", "a", ""}}, EchoCase{"probe", {"-d ", " -d", "a b"}},
                    EchoCase{"probe", {"say \"hi\"", "\"", "tab\there"}},
                    EchoCase{"probe", {"back\\slash", "ends\\", "ends\\\\", "a\\\"b", "\\\\\""}},
                    EchoCase{"probe", {"trailing backslash \\", "C:\\Program Files\\"}}));

TEST(ExitCodeTest, ExitCodesComeBack) {
  // All four fit the 8 bits that POSIX keeps of an exit code, and 200 would come back as -56 if it
  // were read as a signed byte.
  for (int code : {0, 1, 3, 200}) {
    testsupport::ProcessResult run =
        testsupport::RunProcess(ProbeRequest("probe", {"exit", std::to_string(code)}));
    EXPECT_EQ(run.exitCode, code);
  }
}

TEST(EnvironmentTest, RequestedVariablesReachTheChildAndOthersStay) {
  testsupport::ProcessRequest request = ProbeRequest("probe", {"env", "LAUNCHSVC_PROBE_VALUE"});
  request.environment = {{"LAUNCHSVC_PROBE_VALUE", "set by the runner"}};
  EXPECT_EQ(testsupport::RunProcess(request).standardOutput, "set by the runner");

  request.arguments = {"env", "PATH"};
  // PATH is not in the request, so finding it shows that requested variables are added to the
  // inherited ones. The test itself must therefore run with PATH set.
  EXPECT_NE(testsupport::RunProcess(request).standardOutput, "<unset>");

  request.arguments = {"env", "LAUNCHSVC_PROBE_VALUE"};
  request.environment.clear();
  // The value given to the first child must not have stayed in this process, from which later
  // children inherit.
  EXPECT_EQ(testsupport::RunProcess(request).standardOutput, "<unset>");
}

TEST(TimeoutTest, HangingChildFailsTheRunWithinTheTimeout) {
  testsupport::ProcessRequest request = ProbeRequest("probe", {"sleep"});
  request.timeout = std::chrono::milliseconds(500);
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(testsupport::RunProcess(request), std::runtime_error);
  // The bound is far above the 500 ms timeout, so a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(StartFailureTest, MissingProgramThrows) {
  testsupport::ProcessRequest request = ProbeRequest("probe", {});
  // Only the path is wrong, so the exception comes from the failed start and not from an exit
  // code.
  request.program = testsupport::PathBesideThisExecutable("no-such-program");
  EXPECT_THROW(testsupport::RunProcess(request), std::runtime_error);
}

}  // namespace
