// What the hosted main gets: the JVM's class path is the installation's two
// jars, and main's one argument, in a String[], is the properties path, read
// from the host's ANSI code page (UTF-8): the file main is given is the file
// that exists.
#include <gtest/gtest.h>

#include "ConsoleRun.h"

namespace scenarios {
namespace {

namespace fs = std::filesystem;

TEST(ClassPathTest, JvmSeesTheTwoJarsOfTheInstallation) {
  Installation installation(Jar::kReturnsAtOnce);
  ConsoleRun run(installation);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(run.Record().Values("class-path"),
            std::vector<std::string>{EscapedUtf8(installation.ClassPath())})
      << run.Transcript();
}

struct PropertiesCase {
  const char* name;
  // A file below config/ to name after -d; empty: -d alone, which names the
  // installation's own properties file.
  std::string fileName;
};

void PrintTo(const PropertiesCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class MainArgumentTest : public testing::TestWithParam<PropertiesCase> {};

TEST_P(MainArgumentTest, MainGetsThePropertiesPathAsItsOnlyArgument) {
  Installation installation(Jar::kReturnsAtOnce);
  Arguments arguments{"-d"};
  fs::path expected = installation.DefaultPropertiesFile();
  if (!GetParam().fileName.empty()) {
    expected = installation.Root() / "config" / GetParam().fileName;
    WriteFile(expected, "scenario.case=given\n");
    arguments.push_back(expected.string());
  }

  // The JVM reads file names in the locale's encoding.
  ConsoleRun run(installation, arguments, {{"LC_ALL", "C.UTF-8"}});
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  ScenarioRecord record = run.Record();
  EXPECT_EQ(record.Values("args"), std::vector<std::string>{"1"}) << run.Transcript();
  EXPECT_EQ(record.Values("args-class"), std::vector<std::string>{"[Ljava.lang.String;"})
      << run.Transcript();
  EXPECT_EQ(record.Values("arg 0"), std::vector<std::string>{EscapedUtf8(expected.string())})
      << run.Transcript();
  EXPECT_EQ(record.Values("arg-exists 0"), std::vector<std::string>{"true"}) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MainArgumentTest,
    testing::Values(PropertiesCase{"Default", ""},
                    PropertiesCase{"GivenWithBlanks", "given with blanks.properties"},
                    // Two-, three- and four-byte characters of UTF-8.
                    PropertiesCase{"GivenOutsideAscii",
                                   "\u0416\u0443\u043a caf\u00e9 \u20acuro \U0001F41E.properties"}),
    [](const testing::TestParamInfo<PropertiesCase>& theInfo) { return theInfo.param.name; });

}  // namespace
}  // namespace scenarios
