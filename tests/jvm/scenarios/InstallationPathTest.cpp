// Installations in folders outside ASCII, and paths the JVM cannot be given
// as they stand. The JVM reads file names in the character set of the
// locale that the environment names, and the host's ANSI code page follows
// that locale: in a UTF-8 locale a folder whose name is UTF-8 runs, and
// main's file exists, as a folder whose name is ISO 8859-1 does in an ISO
// 8859-1 locale; a folder whose name the locale cannot read (no UTF-8 in
// UTF-8, anything outside ASCII under LANG=C), a folder with the class
// path's separator ':' in it, and a properties path the locale cannot read
// end the run before a JVM exists, with one ERROR line.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "LocaleEnvironment.h"
#include "LogLines.h"

namespace scenarios {
namespace {

namespace fs = std::filesystem;

using testsupport::LocaleEnvironment;

const Environment kUtf8Locale = LocaleEnvironment({{"LC_ALL", "C.UTF-8"}});
const Environment kLangC = LocaleEnvironment({{"LANG", "C"}});
const Environment kLatin1Locale =
    LocaleEnvironment({{"LC_ALL", "en_US.ISO-8859-1"}, {"LOCPATH", testsupport::TestLocalePath()}});

struct FolderCase {
  const char* name;
  std::string folder;  // bytes
  Environment locale;
  // The record's escape of a text in the locale's character set.
  std::string (*escaped)(const std::string&);
};

void PrintTo(const FolderCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class FolderOutsideAsciiTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOutsideAsciiTest, MainGetsThePathOfAFileThatExists) {
  const FolderCase& c = GetParam();
  Installation installation(Jar::kReturnsAtOnce, PrivateJre::kScenario, c.folder);
  ConsoleRun run(installation, {"-d"}, c.locale);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  ScenarioRecord record = run.Record();
  EXPECT_EQ(record.Values("arg 0"),
            std::vector<std::string>{c.escaped(installation.DefaultPropertiesFile().string())})
      << run.Transcript();
  EXPECT_EQ(record.Values("arg-exists 0"), std::vector<std::string>{"true"}) << run.Transcript();
  // The class was found through the class path, which the JVM holds as
  // the same characters.
  EXPECT_EQ(record.Values("class-path"),
            std::vector<std::string>{c.escaped(installation.ClassPath())})
      << run.Transcript();
  EXPECT_TRUE(record.Has("main-returning")) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderOutsideAsciiTest,
    testing::Values(
        FolderCase{"Cyrillic", "\u0416\u0443\u043a", kUtf8Locale, EscapedUtf8},
        FolderCase{"LatinAndEuro", "caf\u00e9 \u20acuro", kUtf8Locale, EscapedUtf8},
        FolderCase{"CafeRootUnderLangUtf8", "caf\u00e9-root",
                   LocaleEnvironment({{"LANG", "C.UTF-8"}}), EscapedUtf8},
        FolderCase{"CafeRootUnderLcAllUtf8OverLangC", "caf\u00e9-root",
                   LocaleEnvironment({{"LANG", "C"}, {"LC_ALL", "C.UTF-8"}}), EscapedUtf8},
        // 0xE9 is \u00e9 in ISO 8859-1.
        FolderCase{"Latin1UnderLatin1Locale", "caf\xE9-root", kLatin1Locale, EscapedLatin1}),
    testsupport::CaseNameFrom<&FolderCase::name>{});

struct UnusableCase {
  const char* name;
  std::string folder;  // bytes; empty: the temporary folder itself
  // A properties file below config/ to name after -d; empty: none.
  std::string propertiesFile;
  Environment locale;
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
  Installation installation(Jar::kReturnsAtOnce, PrivateJre::kScenario, c.folder);
  Arguments arguments{"-d"};
  fs::path properties = installation.DefaultPropertiesFile();
  if (!c.propertiesFile.empty()) {
    properties = installation.Root() / "config" / c.propertiesFile;
    WriteFile(properties, "scenario.case=given\n");
    arguments.push_back(properties.string());
  }
  ConsoleRun run(installation, arguments, c.locale);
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
        UnusableCase{"ClassPathSeparatorInFolder", "jars:and:more", "", kUtf8Locale,
                     "The path of this executable, <program>, holds ':', which separates the "
                     "entries of the class path."},
        UnusableCase{"FolderNotUtf8", NoUtf8("folder-"), "", kUtf8Locale,
                     "The path of this executable, <program>, holds characters that the ANSI "
                     "code page 65001 cannot represent."},
        UnusableCase{"PropertiesPathNotUtf8", "", NoUtf8("given-") + ".properties", kUtf8Locale,
                     "The properties path <properties> is no text in the ANSI code page 65001."},
        // Under LANG=C the JVM would read the bytes outside ASCII as no
        // characters, and find no jar.
        UnusableCase{"CafeRootUnderLangC", "caf\u00e9-root", "", kLangC,
                     "The path of this executable, <program>, holds characters that the ANSI "
                     "code page 20127 cannot represent."},
        UnusableCase{"CafeRootUnderLcAllCOverLangUtf8", "caf\u00e9-root", "",
                     LocaleEnvironment({{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}),
                     "The path of this executable, <program>, holds characters that the ANSI "
                     "code page 20127 cannot represent."},
        UnusableCase{"PropertiesPathUnderLangC", "", "caf\u00e9.properties", kLangC,
                     "The properties path <properties> is no text in the ANSI code page 20127."}),
    testsupport::CaseNameFrom<&UnusableCase::name>{});

}  // namespace
}  // namespace scenarios
