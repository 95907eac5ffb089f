#include "ConsoleRunSuite.h"

#include "ExpectedTexts.h"

namespace suites {
namespace {

const std::string& kMainClass = expected::kMainClass;

std::string WithLineEnd(std::string theText, const std::string& theLineEnd) {
  if (theLineEnd == "\n") return theText;
  std::string result;
  for (char c : theText) {
    if (c == '\n') {
      result += theLineEnd;
    } else {
      result += c;
    }
  }
  return result;
}

std::size_t Occurrences(const std::string& theWhole, const std::string& theText) {
  if (theText.empty()) return 0;
  std::size_t count = 0;
  for (std::size_t at = theWhole.find(theText); at != std::string::npos;
       at = theWhole.find(theText, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

void PrintTo(const ConsoleRunCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

std::vector<ConsoleRunCase> ConsoleRunCases() {
  return {
      {"ReturnsAtOnce", "returns-at-once", 0, "", JavaSaw::kMainReturned, {}},
      // On a line of its own, as the static-initializer form.
      {"NoShellClass",
       "no-shell-class",
       1,
       "\n" + expected::kNoMainClassLine + "\n",
       JavaSaw::kNoShellClass,
       {expected::NoMainClassLogLine(
           ", caused by java.lang.ClassNotFoundException: com.talvik.service.ServiceShell")}},
      // Said as what it is, on a line of its own before the JVM's report of
      // the exception.
      {"StaticInitializerFails",
       "static-initializer-fails",
       1,
       "\nJvmServices::invokeMain: Can't initialize class " + kMainClass +
           "\nException in thread \"Thread-0\" java.lang.ExceptionInInitializerError\n",
       JavaSaw::kStaticInitializerThrew,
       {expected::kStaticInitializerFailedLogLine}},
      // The main(String, String) it has is not the one.
      {"NoMainMethod",
       "no-main-method",
       1,
       "",
       JavaSaw::kNoMainMethod,
       {expected::kNoMainMethodLogLine}},
      {"ThrowsFromMain",
       "throws-from-main",
       1,
       "",
       JavaSaw::kMainThrew,
       {expected::kMainThrewLogLine}},
  };
}

std::string ConsoleRunCaseName(const testing::TestParamInfo<ConsoleRunParam>& theInfo) {
  return std::get<1>(theInfo.param).name;
}

// The run prints the banner and the closing line whatever the application
// did, says on standard error what failed, logs it in ERROR lines, and
// exits with 0 only when main returned.
TEST_P(ConsoleRunSuite, EndsAsTheJavaSideDid) {
  std::unique_ptr<ConsoleRig> rig = std::get<0>(GetParam())();
  const ConsoleRunCase& c = std::get<1>(GetParam());
  const std::string end = rig->LineEnd();

  ConsoleEnd run = rig->Run(c.scenario);
  ASSERT_TRUE(run.ended) << "still running\n" << rig->Transcript();

  EXPECT_EQ(run.signal, 0) << rig->Transcript();
  EXPECT_EQ(run.exitCode, c.exitCode) << rig->Transcript();
  EXPECT_EQ(run.standardOutput, expected::StartedText(end) + expected::ShutdownCompleteText(end))
      << rig->Transcript();
  const std::string shown = WithLineEnd(c.standardError, end) + rig->DescribedException(c.saw);
  if (shown.empty()) {
    EXPECT_EQ(run.standardError, "") << rig->Transcript();
  } else {
    EXPECT_EQ(Occurrences(run.standardError, shown), 1u) << rig->Transcript();
  }
  EXPECT_TRUE(rig->Saw(c.saw)) << rig->Transcript();
  EXPECT_EQ(rig->JniMisuse(), "") << rig->Transcript();
  if (std::optional<std::vector<std::string>> errors = rig->LogErrors()) {
    EXPECT_EQ(*errors, c.errorLines) << rig->Transcript();
  }
}

}  // namespace suites
