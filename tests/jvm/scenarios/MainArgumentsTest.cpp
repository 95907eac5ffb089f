// What the hosted main gets: the JVM's class path is the installation's two
// jars, and main's one argument is the properties path, each byte of it one
// char U+0000 to U+00FF.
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
            std::vector<std::string>{EscapedLatin1(installation.ClassPath())})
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

  ConsoleRun run(installation, arguments);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  ScenarioRecord record = run.Record();
  EXPECT_EQ(record.Values("args"), std::vector<std::string>{"1"}) << run.Transcript();
  EXPECT_EQ(record.Values("arg 0"), std::vector<std::string>{EscapedLatin1(expected.string())})
      << run.Transcript();
}

std::string BytesFrom0x80To0x9F() {
  std::string bytes;
  for (int byte = 0x80; byte <= 0x9F; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MainArgumentTest,
    testing::Values(PropertiesCase{"Default", ""},
                    PropertiesCase{"GivenWithBlanks", "given with blanks.properties"},
                    // Not UTF-8, and what a Windows ANSI code page would map
                    // to other characters: the bytes the C1 controls are.
                    PropertiesCase{"GivenWithBytes80To9F",
                                   "c1-" + BytesFrom0x80To0x9F() + ".properties"}),
    [](const testing::TestParamInfo<PropertiesCase>& theInfo) { return theInfo.param.name; });

}  // namespace
}  // namespace scenarios
