// Command lines the program accepts that select no action yet: option
// values alone. The program prints nothing and exits with 0. None of these
// lines installs, removes or debugs the service.
#include <gtest/gtest.h>

#include "Launchsvc.h"

namespace launchsvctest {
namespace {

class AcceptedCommandLineTest : public testing::TestWithParam<Arguments> {};

TEST_P(AcceptedCommandLineTest, PrintsNothingAndExitsWithZero) {
  testsupport::ChildProfile profile;
  testsupport::ProcessResult run = RunLaunchsvc(profile, GetParam());
  EXPECT_EQ(run.standardOutput, "") << Describe(GetParam());
  EXPECT_EQ(run.standardError, "") << Describe(GetParam());
  EXPECT_EQ(run.exitCode, 0) << Describe(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptedCommandLineTest,
                         testing::Values(Arguments{"-a", "x", "-p", "y", "-t", "manual"},
                                         // Start type names in any letter case.
                                         Arguments{"-t", "DISABLED"}, Arguments{"-t", "Automatic"},
                                         // A value that looks like an option is still the value.
                                         Arguments{"-a", "-i"}, Arguments{"-p", "-r"},
                                         Arguments{"-a", "-d"}, Arguments{"-a", ""},
                                         Arguments{"-t", "disabled", "-t", "manual"}));

}  // namespace
}  // namespace launchsvctest
