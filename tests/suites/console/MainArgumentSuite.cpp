#include "MainArgumentSuite.h"

#include "ExpectedTexts.h"

namespace suites {

void PrintTo(const MainArgumentCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}

std::vector<MainArgumentCase> MainArgumentCases(ConsoleRigKind /*theRig*/) {
  return {
      {"Default", PropertiesArgument::kNone},
      {"GivenWithBlanks", PropertiesArgument::kWithBlanks},
      // Host: two-, three- and four-byte characters of UTF-8. Wine: the
      // bytes 0x80-0x9F of code page 1252, which reach main as what the code
      // page makes of them (the euro sign, the typographic quotes), not as
      // U+0080-U+009F.
      {"GivenOutsideAscii", PropertiesArgument::kOutsideAscii},
      // Typed in UTF-16 (the Wine rig's code page is 1252): main gets the
      // path as it was typed, and the file it names, also where 1252 holds
      // none of its characters; a path 1252 holds stays as it is.
      {"GivenInLatinAndEuro", PropertiesArgument::kLatinAndEuro},
      {"GivenInCyrillic", PropertiesArgument::kCyrillic},
      {"GivenInCjk", PropertiesArgument::kCjk},
  };
}

std::string MainArgumentCaseName(const testing::TestParamInfo<MainArgumentParam>& theInfo) {
  return std::get<1>(theInfo.param).name;
}

TEST_P(MainArgumentSuite, MainGetsThePropertiesPathAsItsOnlyArgument) {
  std::unique_ptr<ConsoleRig> rig = std::get<0>(GetParam())();
  RunSetup setup;
  setup.properties = std::get<1>(GetParam()).properties;
  const std::string end = rig->LineEnd();

  ConsoleEnd run = rig->Run("returns-at-once", setup);
  ASSERT_TRUE(run.ended) << "still running\n" << rig->Transcript();

  EXPECT_EQ(run.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(run.standardOutput, expected::StartedText(end) + expected::ShutdownCompleteText(end))
      << rig->Transcript();
  EXPECT_EQ(rig->MainArguments(), std::vector<std::string>{rig->ExpectedPropertiesPath()})
      << rig->Transcript();
  EXPECT_TRUE(rig->MainGotStringArray()) << rig->Transcript();
  if (std::optional<bool> exists = rig->MainArgumentExists()) {
    EXPECT_TRUE(*exists) << "main was given a path to a file that is not there\n"
                         << rig->Transcript();
  }
  EXPECT_EQ(rig->JniMisuse(), "") << rig->Transcript();
}

}  // namespace suites
