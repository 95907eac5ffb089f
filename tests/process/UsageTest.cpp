// The usage text: asked for with -h, and printed for every command line the
// program rejects. Either way the program exits with 1.
#include <gtest/gtest.h>

#include "Launchsvc.h"

namespace launchsvctest {
namespace {

// The second line names the program by its argv[0] exactly as given: no
// path is added or taken away, blanks and an empty name stay as they are.
class UsageNameTest : public testing::TestWithParam<std::string> {};

TEST_P(UsageNameTest, HelpPrintsUsageNamedByFirstArgument) {
  testsupport::ChildProfile profile;
  testsupport::ProcessResult run = RunLaunchsvc(profile, {"-h"}, GetParam());
  EXPECT_EQ(run.standardOutput, ExpectedUsage(GetParam()));
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, UsageNameTest,
                         testing::Values("launchsvc", "custom-launcher", "tools\\service shell.exe",
                                         "bin/launchsvc", ""));

class RejectedCommandLineTest : public testing::TestWithParam<Arguments> {};

TEST_P(RejectedCommandLineTest, PrintsUsageAndExitsWithOne) {
  testsupport::ChildProfile profile;
  testsupport::ProcessResult run = RunLaunchsvc(profile, GetParam());
  EXPECT_EQ(run.standardOutput, ExpectedUsage("launchsvc")) << Describe(GetParam());
  EXPECT_EQ(run.standardError, "") << Describe(GetParam());
  EXPECT_EQ(run.exitCode, 1) << Describe(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RejectedCommandLineTest,
    testing::Values(
        // Unknown options, and known ones in another spelling.
        Arguments{"-x"}, Arguments{"-H"}, Arguments{"-D"}, Arguments{"--d"}, Arguments{"/d"},
        Arguments{"-d "}, Arguments{""},
        // A free argument is a property file only after -d.
        Arguments{"path", "-d"},
        // Start types are whole names; letter case is free, prefixes are not.
        Arguments{"-t", "auto"}, Arguments{"-t", "manua"}, Arguments{"-t", "manuals"},
        Arguments{"-t", ""}, Arguments{"-d", "-t", "auto"},
        // An option that takes a value, given as the last argument.
        Arguments{"-a"}, Arguments{"-p"}, Arguments{"-t"}, Arguments{"-a", "x", "-p"},
        // -h wins over the options before it, -i included.
        Arguments{"-i", "-h"}, Arguments{"-a", "x", "-h"}, Arguments{"-t", "manual", "-h"}));

}  // namespace
}  // namespace launchsvctest
