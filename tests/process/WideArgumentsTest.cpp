// The command line in UTF-16 split as launchsvc splits it (the probe child's
// GetWideArguments) gives the arguments main got from the C runtime, and
// each as it was typed: blanks, quotes and backslashes as the runtime reads
// them, and characters the ANSI code page cannot hold (Wine: 1252; the
// host's is UTF-8 and holds them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "ProcessRunner.h"

namespace {

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;  // in UTF-8
};

void PrintTo(const ArgumentsCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

const ArgumentsCase kCases[] = {
    {"Plain", {"-d", "x.properties"}},
    {"Blanks", {"-d", "C:\\Talvik\\given with blanks.properties", "a\tb"}},
    {"Empty", {"", "-d", ""}},
    {"Quotes", {"a\"b", "\"", "say \"hi\" twice \"\""}},
    {"BackslashesBeforeQuotes", {"a\\\"b", "a\\\\\"b", "C:\\x y\\", "C:\\x y\\\\", "\\\\"}},
    {"OutsideTheCodePage",
     {"-d", "C:\\\xd0\xa1\xd0\xb2\xd0\xbe\xd0\xb9\xd1\x81\xd1\x82\xd0\xb2\xd0\xb0\\x.properties",
      "C:\\a\\\xe6\x97\xa5\xe6\x9c\xac.properties", "caf\xc3\xa9 \xe2\x82\xac"}},
};

class WideArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(WideArgumentsTest, SplitAsTheRuntimeSplitsAndKeptAsTyped) {
  const ArgumentsCase& c = GetParam();
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(WIDE_ARGUMENTS_PROBE_FILE_NAME);
  request.firstArgument = "probe";
  request.arguments = c.arguments;
  request.argumentsInUtf8 = true;
  testsupport::ProcessResult result = testsupport::RunProcess(request);

  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  std::string expected = std::string("probe") + '\0';
  for (const std::string& argument : c.arguments) expected += argument + '\0';
  EXPECT_EQ(result.standardOutput, expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, WideArgumentsTest, ::testing::ValuesIn(kCases),
                         testsupport::CaseNameFrom<&ArgumentsCase::name>{});

}  // namespace
