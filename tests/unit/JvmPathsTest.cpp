// Judging the executable's path before a JVM is made of it, against the
// real platform underneath: the cases hold in every ANSI code page.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "CaseName.h"
#include "javahost/JvmPaths.h"
#include "service/StartUp.h"

namespace {

// Checks the verdict on whether an executable's path can be used to build a JVM's paths. Each
// table row gives the path in its ANSI form and its wide form together with the class path
// separator, and the first suite compares the fault found with the expected one. The later tests
// feed in this program's own path, fetched in both forms, and put plain ASCII and empty text to
// IsAnsiText.
WideText Wide(const std::u16string& theText) { return WideText(theText.begin(), theText.end()); }

struct FaultCase {
  const char* what;
  std::string ansi;
  // Empty when the wide form is unknown; the two forms then cannot be compared, but the separator
  // still counts.
  std::u16string wide;
  char separator;
  PathFault fault;
};

void PrintTo(const FaultCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class ExecutablePathFaultTest : public testing::TestWithParam<FaultCase> {};

// The order of the arguments matters to the verdict: the ANSI form is what is judged, the wide
// form is what it is compared with.
TEST_P(ExecutablePathFaultTest, NamesWhatKeepsThePathFromTheJvm) {
  const FaultCase& c = GetParam();
  EXPECT_EQ(FindExecutablePathFault(c.ansi, Wide(c.wide), c.separator), c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecutablePathFaultTest,
    testing::Values(
        FaultCase{"ASCII", "C:\\Talvik\\bin\\launchsvc.exe", u"C:\\Talvik\\bin\\launchsvc.exe", ';',
                  PathFault::kNone},
        FaultCase{"no wide form known", "C:\\Talvik\\bin\\launchsvc.exe", u"", ';',
                  PathFault::kNone},
        // What the ANSI functions give for characters the code page lacks.
        FaultCase{"question marks", "C:\\???\\bin\\launchsvc.exe",
                  u"C:\\\u0416\u0443\u043a\\bin\\launchsvc.exe", ';', PathFault::kOutsideCodePage},
        FaultCase{"look-alike", "C:\\cafe\\bin\\launchsvc.exe",
                  u"C:\\caf\u00e9\\bin\\launchsvc.exe", ';', PathFault::kOutsideCodePage},
        FaultCase{"another file", "C:\\Talvik\\bin\\launchsvc.exe",
                  u"C:\\Talvik2\\bin\\launchsvc.exe", ';', PathFault::kOutsideCodePage},
        FaultCase{"separator", "C:\\Talvik;Old\\bin\\launchsvc.exe",
                  u"C:\\Talvik;Old\\bin\\launchsvc.exe", ';', PathFault::kClassPathSeparator},
        FaultCase{"separator without a wide form", "/opt/talvik:old/bin/launchsvc", u"", ':',
                  PathFault::kClassPathSeparator},
        // The drive's colon is no separator on Windows.
        FaultCase{"other separator", "/opt/talvik;old/bin/launchsvc",
                  u"/opt/talvik;old/bin/launchsvc", ':', PathFault::kNone}),
    testsupport::CaseNameFrom<&FaultCase::what>{});

TEST(ExecutablePathWideTest, SaysWhatTheAnsiFormSaysForThisProgram) {
  std::string ansi = GetExecutablePath();
  WideText wide = GetExecutablePathWide();
  ASSERT_FALSE(wide.empty());
  // No path can contain a NUL, so passing it as the separator leaves only the comparison of the
  // two forms. A build folder with a colon or semicolon in its name does not fail the test.
  EXPECT_EQ(FindExecutablePathFault(ansi, wide, '\0'), PathFault::kNone) << ansi;
}

TEST(AnsiTextTest, AsciiAndEmptyTextAreText) {
  EXPECT_TRUE(IsAnsiText(""));
  EXPECT_TRUE(IsAnsiText("C:\\Talvik\\config\\TalvikViewerLaunchService.properties"));
}

}  // namespace
