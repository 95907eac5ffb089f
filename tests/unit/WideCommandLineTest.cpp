// The command line in UTF-16: split as the C runtime splits it for main's
// argv, and the one argument taken from it only where it is the argument
// main got.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "service/CommandLine.h"
#include "service/OrbentService.h"
#include "service/WideCommandLine.h"

namespace {

WideText Wide(const std::u16string& theText) { return WideText(theText.begin(), theText.end()); }

std::vector<WideText> Wides(const std::vector<std::u16string>& theTexts) {
  std::vector<WideText> wides;
  for (const std::u16string& text : theTexts) wides.push_back(Wide(text));
  return wides;
}

struct SplitCase {
  const char* name;
  std::u16string line;
  std::vector<std::u16string> arguments;
};

void PrintTo(const SplitCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

const SplitCase kSplitCases[] = {
    {"NameAlone", u"launchsvc.exe", {u"launchsvc.exe"}},
    {"Blanks", u"p  -d\t x ", {u"p", u"-d", u"x"}},
    {"QuotedBlanks",
     u"p -d \"C:\\Talvik\\given with blanks.properties\"",
     {u"p", u"-d", u"C:\\Talvik\\given with blanks.properties"}},
    {"QuotesInsideAWord", u"p a\"b c\"d", {u"p", u"ab cd"}},
    {"EmptyArgument", u"p \"\" x", {u"p", u"", u"x"}},
    {"UnclosedQuote", u"p \"a b", {u"p", u"a b"}},
    // Backslashes are plain unless a quote follows them.
    {"PlainBackslashes", u"p C:\\a\\\\b\\", {u"p", u"C:\\a\\\\b\\"}},
    {"EscapedQuote", u"p a\\\"b", {u"p", u"a\"b"}},
    {"EvenBackslashesThenQuote", u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},
    {"OddBackslashesThenQuote", u"p \"a\\\\\\\" b\"", {u"p", u"a\\\" b"}},
    {"QuotedFolderWithFinalBackslash", u"p \"C:\\x y\\\\\"", {u"p", u"C:\\x y\\"}},
    // Two quotes inside a quoted part: one quote, and the part goes on
    // (CommandLineToArgvW ends the part there: "a\"b" and "c").
    {"DoubledQuoteInsideQuotes", u"p \"a\"\"b c\"", {u"p", u"a\"b c"}},
    // The program's name: quotes only group, a backslash before a quote is
    // plain (CommandLineToArgvW ends the name at its second quote).
    {"ProgramNameQuoted", u"\"C:\\Program Files\\x\\\"y z", {u"C:\\Program Files\\x\\y", u"z"}},
    {"ProgramNameWithQuoteInside", u"C:\\a\"b c\"d -d", {u"C:\\ab cd", u"-d"}},
    {"OutsideTheCodePage",
     u"p -d \"C:\\\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430\\x.properties\" \u65e5\u672c",
     {u"p", u"-d", u"C:\\\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430\\x.properties",
      u"\u65e5\u672c"}},
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheArgumentsTheRuntimeGivesMain) {
  const SplitCase& c = GetParam();
  WideText line = Wide(c.line);
  EXPECT_EQ(SplitCommandLine(line.c_str()), Wides(c.arguments));
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitCommandLineTest, ::testing::ValuesIn(kSplitCases),
                         testsupport::CaseNameFrom<&SplitCase::name>{});

// The process's own command line splits into the arguments its main got,
// each of them in the ANSI code page (Wine's runtime, or the stand-in's
// command line built from argv).
TEST(WideArgumentsTest, TheProcessCommandLineSplitsIntoMainsArguments) {
  const std::vector<std::string> argv = ::testing::internal::GetArgvs();
  WideArguments wide = GetWideArguments();
  ASSERT_EQ(wide.size(), argv.size());
  std::vector<char*> pointers;
  std::vector<std::string> storage = argv;
  for (std::string& argument : storage) pointers.push_back(argument.data());
  for (std::size_t i = 1; i < argv.size(); ++i) {
    EXPECT_EQ(MatchingWideArgument(&wide, static_cast<int>(argv.size()), pointers.data(),
                                   static_cast<int>(i)),
              &wide[i])
        << argv[i];
  }
}

// The properties path keeps its UTF-16 form only where it is the argument
// main got in the ANSI code page; anything else leaves the ANSI one alone.
class WidePropertiesPathTest : public ::testing::Test {
 protected:
  void SetUp() override { OrbentService::Instance()->SetPropertyFileName("default.properties"); }
  void TearDown() override { OrbentService::DestroyInstance(); }

  static int NoDispatcher() { return 1; }
  static int Debug(int, char*[]) { return 1; }
  static int Install() { return 1; }
  static int Remove() { return 1; }

  // ParseCommandLine of "launchsvc" and theArguments, with theWide beside.
  static void Parse(std::vector<std::string> theArguments, const WideArguments* theWide) {
    theArguments.insert(theArguments.begin(), "launchsvc");
    std::vector<char*> argv;
    for (std::string& argument : theArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ParseCommandLine(static_cast<int>(theArguments.size()), argv.data(),
                     CommandActions{NoDispatcher, Debug, Install, Remove}, theWide);
    ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(WidePropertiesPathTest, TakesTheWideFormOfTheMatchingArgument) {
  WideArguments wide = Wides({u"launchsvc", u"-d", u"C:\\a\\given.properties"});
  Parse({"-d", "C:\\a\\given.properties"}, &wide);
  OrbentService* record = OrbentService::Instance();
  EXPECT_STREQ(record->GetPropertyFileName(), "C:\\a\\given.properties");
  EXPECT_EQ(record->GetPropertyFileNameWide(), Wide(u"C:\\a\\given.properties"));
}

TEST_F(WidePropertiesPathTest, LeavesTheAnsiFormAloneWhereTheWideOneIsAnother) {
  const WideArguments other = Wides({u"launchsvc", u"-d", u"C:\\b\\other.properties"});
  const WideArguments fewer = Wides({u"launchsvc", u"C:\\a\\given.properties"});
  const WideArguments more =
      Wides({u"launchsvc", u"-d", u"C:\\a\\given.properties", u"C:\\a\\given.properties"});
  for (const WideArguments* wide :
       {&other, &fewer, &more, static_cast<const WideArguments*>(nullptr)}) {
    OrbentService* record = OrbentService::Instance();
    record->SetPropertyFileName("default.properties");
    Parse({"-d", "C:\\a\\given.properties"}, wide);
    EXPECT_STREQ(record->GetPropertyFileName(), "C:\\a\\given.properties");
    EXPECT_TRUE(record->GetPropertyFileNameWide().empty());
  }
}

TEST_F(WidePropertiesPathTest, ALaterPathForgetsTheWideFormOfAnEarlierOne) {
  WideArguments wide = Wides({u"launchsvc", u"-d", u"C:\\a\\first.properties", u"second"});
  // The second path's wide form is another text: only the ANSI one stays.
  Parse({"-d", "C:\\a\\first.properties", "C:\\b\\second.properties"}, &wide);
  OrbentService* record = OrbentService::Instance();
  EXPECT_STREQ(record->GetPropertyFileName(), "C:\\b\\second.properties");
  EXPECT_TRUE(record->GetPropertyFileNameWide().empty());
}

}  // namespace
