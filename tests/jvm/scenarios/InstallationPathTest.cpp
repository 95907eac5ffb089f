// Installations in folders outside ASCII, and paths the JVM cannot be given
// as they stand. The host's ANSI code page is UTF-8: a folder whose name is
// UTF-8 runs, and main's file exists; a folder whose name is no UTF-8, a
// folder with the class path's separator ':' in it, and a properties path
// that is no UTF-8 end the run before a JVM exists, with one ERROR line.
#include <gtest/gtest.h>

#include "ConsoleRun.h"
#include "LogLines.h"

namespace scenarios {
namespace {

namespace fs = std::filesystem;

// The JVM reads file names in the locale's encoding.
const Environment kUtf8Locale{{"LC_ALL", "C.UTF-8"}};

struct FolderCase {
  const char* name;
  std::string folder;  // UTF-8
};

void PrintTo(const FolderCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class FolderOutsideAsciiTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOutsideAsciiTest, MainGetsThePathOfAFileThatExists) {
  Installation installation(Jar::kReturnsAtOnce, PrivateRuntime::Jdk(), GetParam().folder);
  ConsoleRun run(installation, {"-d"}, kUtf8Locale);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  ScenarioRecord record = run.Record();
  EXPECT_EQ(record.Values("arg 0"),
            std::vector<std::string>{EscapedUtf8(installation.DefaultPropertiesFile().string())})
      << run.Transcript();
  EXPECT_EQ(record.Values("arg-exists 0"), std::vector<std::string>{"true"}) << run.Transcript();
  // The class was found through the class path, which the JVM holds as
  // the same characters.
  EXPECT_EQ(record.Values("class-path"),
            std::vector<std::string>{EscapedUtf8(installation.ClassPath())})
      << run.Transcript();
  EXPECT_TRUE(record.Has("main-returning")) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderOutsideAsciiTest,
                         testing::Values(FolderCase{"Cyrillic", "\u0416\u0443\u043a"},
                                         FolderCase{"LatinAndEuro", "caf\u00e9 \u20acuro"}),
                         [](const testing::TestParamInfo<FolderCase>& theInfo) {
                           return theInfo.param.name;
                         });

struct UnusableCase {
  const char* name;
  std::string folder;  // bytes; empty: the temporary folder itself
  // A properties file below config/ to name after -d; empty: none.
  std::string propertiesFile;
  // What the ERROR line says after "Failed to start Java service. ",
  // with <program> and <properties> for the paths.
  std::string fault;
};

void PrintTo(const UnusableCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

std::string Replaced(std::string theText, const std::string& thePlaceholder,
                     const std::string& theValue) {
  std::size_t at = theText.find(thePlaceholder);
  if (at != std::string::npos) theText.replace(at, thePlaceholder.size(), theValue);
  return theText;
}

class UnusablePathTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusablePathTest, RunFailsBeforeAnyJvmWithOneErrorLine) {
  const UnusableCase& c = GetParam();
  Installation installation(Jar::kReturnsAtOnce, PrivateRuntime::Jdk(), c.folder);
  Arguments arguments{"-d"};
  fs::path properties = installation.DefaultPropertiesFile();
  if (!c.propertiesFile.empty()) {
    properties = installation.Root() / "config" / c.propertiesFile;
    WriteFile(properties, "scenario.case=given\n");
    arguments.push_back(properties.string());
  }
  ConsoleRun run(installation, arguments, kUtf8Locale);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  std::string sentence = "Failed to start Java service. " +
                         Replaced(Replaced(c.fault, "<program>", installation.Program().string()),
                                  "<properties>", properties.string());
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->standardError, sentence + "\n");
  EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
  std::vector<testsupport::LogLine> log = testsupport::ParseLogLines(run.Log());
  EXPECT_EQ(testsupport::TextsAt(log, "ERROR"), std::vector<std::string>{sentence}) << run.Log();
}

std::string NoUtf8(const std::string& theStem) {
  // 0xE9 is é in ISO 8859-1, and no character of UTF-8.
  return theStem + "caf\xE9";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnusablePathTest,
    testing::Values(
        UnusableCase{"ClassPathSeparatorInFolder", "jars:and:more", "",
                     "The path of this executable, <program>, holds ':', which separates the "
                     "entries of the class path."},
        UnusableCase{"FolderNotUtf8", NoUtf8("folder-"), "",
                     "The path of this executable, <program>, holds characters that the ANSI "
                     "code page 65001 cannot represent."},
        UnusableCase{"PropertiesPathNotUtf8", "", NoUtf8("given-") + ".properties",
                     "The properties path <properties> is no text in the ANSI code page 65001."}),
    [](const testing::TestParamInfo<UnusableCase>& theInfo) { return theInfo.param.name; });

}  // namespace
}  // namespace scenarios
