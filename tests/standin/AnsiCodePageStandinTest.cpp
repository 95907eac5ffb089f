// The stand-in's ANSI code page follows the locale that a process's
// environment names, as the JVM's character set for file names does:
// GetACP, the conversions of CP_ACP and CP_THREAD_ACP, and the wide form
// of a host path, each read in a child (AnsiCodePageProbe.cpp) started in
// the locale of the row, whatever locale this process has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CaseName.h"
#include "LocaleEnvironment.h"
#include "ProcessRunner.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// What the probe writes for the text "café" in UTF-8 (its argument) and
// from a folder of that name.
struct Reading {
  const char* acp;
  const char* read;
  const char* strict;
  const char* write;
  const char* folder;
};

const Reading kUtf8{"65001", "0063 0061 0066 00e9", "0063 0061 0066 00e9", "61 c3 a9 e2 82 ac 0",
                    "0063 0061 0066 00e9"};
// The system's table reads a byte above 0x7F as its low seven bits, and
// calls none of them invalid but 0xBF; a host name reads such bytes as no
// character.
const Reading kUsAscii{"20127", "0063 0061 0066 0043 0029", "0063 0061 0066 0043 0029",
                       "61 3f 3f 1", "0063 0061 0066 fffd fffd"};
const Reading kLatin1{"28591", "0063 0061 0066 00c3 00a9", "0063 0061 0066 00c3 00a9", "61 e9 3f 1",
                      "0063 0061 0066 00c3 00a9"};
const Reading kLatin9{"28605", "0063 0061 0066 00c3 00a9", "0063 0061 0066 00c3 00a9", "61 e9 a4 0",
                      "0063 0061 0066 00c3 00a9"};

struct LocaleCase {
  const char* name;
  testsupport::EnvironmentVariables variables;
  // Whether the locale is one the build makes (LOCPATH).
  bool built;
  Reading reading;
};

void PrintTo(const LocaleCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

std::string Line(const std::string& theOutput, const std::string& theLabel) {
  std::size_t at = theOutput.find(theLabel + " ");
  if (at == std::string::npos) return "<none>";
  std::size_t from = at + theLabel.size() + 1;
  return theOutput.substr(from, theOutput.find('\n', from) - from);
}

class AnsiCodePageStandinTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(AnsiCodePageStandinTest, FollowsTheLocaleOfTheEnvironment) {
  const LocaleCase& c = GetParam();
  testfiles::ScratchDirectory scratch;
  fs::path folder = scratch.path() / "caf\xC3\xA9";
  fs::create_directory(folder);
  fs::path probe = folder / "ansi_code_page_probe";
  fs::copy_file(ANSI_CODE_PAGE_PROBE, probe);

  testsupport::ProcessRequest request;
  request.program = probe.string();
  request.firstArgument = probe.string();
  request.arguments = {"caf\xC3\xA9"};
  testsupport::EnvironmentVariables variables = c.variables;
  if (c.built) variables.emplace_back("LOCPATH", testsupport::TestLocalePath());
  request.environment = testsupport::LocaleEnvironment(variables);
  testsupport::ProcessResult result = testsupport::RunProcess(request);

  ASSERT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
  const std::string& out = result.standardOutput;
  EXPECT_EQ(Line(out, "acp"), c.reading.acp) << out;
  EXPECT_EQ(Line(out, "read"), c.reading.read) << out;
  EXPECT_EQ(Line(out, "strict"), c.reading.strict) << out;
  EXPECT_EQ(Line(out, "write"), c.reading.write) << out;
  EXPECT_EQ(Line(out, "folder"), c.reading.folder) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, AnsiCodePageStandinTest,
    testing::Values(
        LocaleCase{"LangC", {{"LANG", "C"}}, false, kUsAscii},
        LocaleCase{"LangPosix", {{"LANG", "POSIX"}}, false, kUsAscii},
        LocaleCase{"NoLocaleVariable", {}, false, kUsAscii},
        LocaleCase{"LangUtf8", {{"LANG", "C.UTF-8"}}, false, kUtf8},
        LocaleCase{"LcAllCOverLangUtf8", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false, kUsAscii},
        LocaleCase{"LcAllUtf8OverLangC", {{"LANG", "C"}, {"LC_ALL", "C.UTF-8"}}, false, kUtf8},
        LocaleCase{"LcCtypeUtf8OverLangC", {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, false, kUtf8},
        LocaleCase{
            "LcAllCOverLcCtypeUtf8", {{"LC_CTYPE", "C.UTF-8"}, {"LC_ALL", "C"}}, false, kUsAscii},
        // The JVM's setlocale(LC_ALL, "") fails as a whole and leaves the C
        // locale when the system lacks the locale of any category.
        LocaleCase{"LocaleTheSystemLacks", {{"LANG", "xx_XX.UTF-8"}}, false, kUsAscii},
        LocaleCase{"MessagesLocaleTheSystemLacks",
                   {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_XX.UTF-8"}},
                   false,
                   kUsAscii},
        LocaleCase{"Latin1", {{"LC_ALL", "en_US.ISO-8859-1"}}, true, kLatin1},
        LocaleCase{"Latin9", {{"LC_ALL", "de_DE.ISO-8859-15"}}, true, kLatin9},
        // A character set the stand-in does not convert gives US-ASCII.
        LocaleCase{"CharacterSetNotConverted", {{"LC_ALL", "ru_RU.KOI8-R"}}, true, kUsAscii}),
    testsupport::CaseNameFrom<&LocaleCase::name>{});

}  // namespace
