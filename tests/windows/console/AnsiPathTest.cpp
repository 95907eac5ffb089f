// launchsvc -d in installations whose folder lies outside ASCII, under the
// ANSI code page that the ctest entry gives this test and, through its
// environment, the runs it starts (Wine takes the code page from the locale:
// C.UTF-8 gives 1252, ru_RU.UTF-8 gives 1251). A folder the code page holds
// runs, and main gets its characters; a folder it cannot hold, or one with
// the class path's separator ';', fails before any JVM with one ERROR line.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "LogLines.h"
#include "LogTail.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;
using windowstest::CountLines;
using windowstest::LinesStartingWith;
using windowstest::RecordLines;
using windowstest::Show;

enum class Outcome { kRuns, kOutsideCodePage, kClassPathSeparator };

struct FolderCase {
  const char* what;
  unsigned codePage;    // the ANSI code page the case is for
  std::wstring folder;  // the installation root's name
  Outcome outcome;
};

void PrintTo(const FolderCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

std::string Fault(const FolderCase& theCase, const Installation& theInstallation) {
  std::string program = "The path of this executable, " + theInstallation.ExecutableText();
  if (theCase.outcome == Outcome::kClassPathSeparator) {
    return program + ", holds ';', which separates the entries of the class path.";
  }
  return program + ", holds characters that the ANSI code page " +
         std::to_string(theCase.codePage) + " cannot represent.";
}

class AnsiFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(AnsiFolderTest, RunsWithTheFoldersCharactersOrFailsBeforeAnyJvm) {
  const FolderCase& c = GetParam();
  ASSERT_EQ(GetACP(), c.codePage) << "this case is for the ctest entry of code page " << c.codePage;
  Installation installation(PrivateJre::kScenario, fs::path(c.folder));
  windowstest::LogTail log;
  ConsoleRun run = RunConsole(installation, "returns-at-once");

  EXPECT_EQ(run.process.standardOutput, Banner() + ClosingLine());
  if (c.outcome == Outcome::kRuns) {
    EXPECT_EQ(run.process.standardError, "");
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(LinesStartingWith(run.record, "main "),
              (RecordLines{"main args=1 arg0=" +
                               windowstest::Utf8FromWide(installation.DefaultPropertiesPathWide()),
                           "main returns"}))
        << Show(run.record);
    EXPECT_EQ(CountLines(run.record,
                         "JNI_CreateJavaVM version=0x10008 options=1 ignoreUnrecognized=1 "
                         "option0=" +
                             installation.ClassPathOption()),
              1u)
        << Show(run.record);
    EXPECT_TRUE(testsupport::TextsAt(log.Lines(), "ERROR").empty());
    return;
  }
  const std::string sentence = "Failed to start Java service. " + Fault(c, installation);
  EXPECT_EQ(run.process.standardError, sentence + testsupport::NativeLineEnd());
  EXPECT_EQ(run.process.exitCode, 1);
  EXPECT_TRUE(run.record.empty()) << "the double was loaded\n" << Show(run.record);
  EXPECT_EQ(testsupport::TextsAt(log.Lines(), "ERROR"), std::vector<std::string>{sentence});
}

const std::wstring kCyrillic = L"\u0416\u0443\u043a";
const std::wstring kLatinAndEuro = L"caf\u00e9 \u20acuro";

INSTANTIATE_TEST_SUITE_P(
    CodePage1252, AnsiFolderTest,
    testing::Values(FolderCase{"Latin and euro", 1252, kLatinAndEuro, Outcome::kRuns},
                    // GetModuleFileNameA gives "???".
                    FolderCase{"Cyrillic", 1252, kCyrillic, Outcome::kOutsideCodePage},
                    FolderCase{"separator", 1252, L"launchsvc;old", Outcome::kClassPathSeparator}),
    testsupport::CaseNameFrom<&FolderCase::what>{});

INSTANTIATE_TEST_SUITE_P(
    CodePage1251, AnsiFolderTest,
    testing::Values(FolderCase{"Cyrillic", 1251, kCyrillic, Outcome::kRuns},
                    // GetModuleFileNameA gives the look-alike "cafe", another folder.
                    FolderCase{"Latin and euro", 1251, kLatinAndEuro, Outcome::kOutsideCodePage}),
    testsupport::CaseNameFrom<&FolderCase::what>{});

}  // namespace
}  // namespace consoletest
