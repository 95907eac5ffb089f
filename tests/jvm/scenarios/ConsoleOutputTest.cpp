// The scenario tests' reading of a console run's output: only the JVM's own
// warning lines are left out, never a line of the program's.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "JniCheck.h"

namespace scenarios {
namespace {

TEST(ConsoleOutputTest, JvmWarningLinesAreLeftOut) {
  const std::string warning =
      "[0.002s][warning][perf,memops] Cannot use file /tmp/hsperfdata_root/21655 because it is "
      "locked by another process (errno = 11)\n";
  EXPECT_EQ(WithoutJvmWarnings(kStartedText + warning + kClosingText), kStartedText + kClosingText);
  EXPECT_EQ(WithoutJvmWarnings(warning + warning), "");
}

TEST(ConsoleOutputTest, EveryOtherLineStays) {
  for (const std::string& text :
       {kStartedText + kShutdownInitiatedText + kClosingText,
        std::string("[warning] not the JVM's\n"), std::string("[0.002s][info][gc] not a warning\n"),
        std::string("[1.5s][warning]"),
        std::string("scenario status: [0.1s][warning][x] inside a line\n"),
        std::string("no line end at the end")}) {
    EXPECT_EQ(WithoutJvmWarnings(text), text);
  }
}

struct JniCheckOutputCase {
  const char* name;
  std::string standardOutput;
  std::string standardError;
  // What the run's reading keeps of each, and the complaints it finds.
  std::string keptOutput;
  std::string keptError;
  std::vector<std::string> complaints;
};

void PrintTo(const JniCheckOutputCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}

class JniCheckOutputTest : public testing::TestWithParam<JniCheckOutputCase> {};

// The JNI checks' own lines are taken out of what a test compares; their
// reports of a misused call are found on either stream, and nothing of the
// program's is lost on the way.
TEST_P(JniCheckOutputTest, ChecksLinesAreReadApartFromTheProgramsOwn) {
  const JniCheckOutputCase& c = GetParam();
  EXPECT_EQ(WithoutSignalHandlerReport(c.standardOutput), c.keptOutput);
  EXPECT_EQ(WithoutPickedUpOptions(c.standardError), c.keptError);
  EXPECT_EQ(JniComplaints(c.standardOutput + c.standardError), c.complaints);
}

const std::string kFatalLine =
    "FATAL ERROR in native method: Bad global or local ref passed to JNI\n";
const std::string kWarningLine =
    "WARNING in native method: JNI call made without checking exceptions when required to from "
    "CallStaticVoidMethod\n";
const std::string kPickedUpLine = "Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni\n";
const std::string kHandlerReport =
    "Warning: SIGSEGV handler modified!\nSignal Handlers:\n   SIGSEGV: javaSignalHandler in "
    "libjvm.so\n  *** Handler was modified!\n  *** Expected: 0x000000000000145c\n   SIGINT: "
    "OnConsoleSignal in libwinstandin.so\nConsider using jsig library.\nWarning: SIGILL handler "
    "modified!\nSignal Handlers:\n   SIGBUS: ";

INSTANTIATE_TEST_SUITE_P(
    Outputs, JniCheckOutputTest,
    testing::Values(JniCheckOutputCase{"Quiet",
                                       kStartedText + kClosingText,
                                       kPickedUpLine,
                                       kStartedText + kClosingText,
                                       "",
                                       {}},
                    JniCheckOutputCase{"FatalErrorOnOutput",
                                       kStartedText + kFatalLine + "V  [libjvm.so+0x8d]\n",
                                       kPickedUpLine,
                                       kStartedText + kFatalLine + "V  [libjvm.so+0x8d]\n",
                                       "",
                                       {kFatalLine}},
                    JniCheckOutputCase{"WarningOnError",
                                       kStartedText,
                                       kPickedUpLine + kWarningLine,
                                       kStartedText,
                                       kWarningLine,
                                       {kWarningLine}},
                    // Cut short by the end of the process.
                    JniCheckOutputCase{"HandlerReportAtTheEnd",
                                       kStartedText + kClosingText + kHandlerReport,
                                       "",
                                       kStartedText + kClosingText,
                                       "",
                                       {}},
                    // The program's lines are kept, those that merely look alike too.
                    JniCheckOutputCase{
                        "LookAlikesStay",
                        "  indented, but no handler list before it\nSignal Handlers: none\n"
                        "Consider using jsig library.\n",
                        "Picked up nothing\nwhere JAVA_TOOL_OPTIONS: is\n",
                        "  indented, but no handler list before it\nSignal Handlers: none\n"
                        "Consider using jsig library.\n",
                        "Picked up nothing\nwhere JAVA_TOOL_OPTIONS: is\n",
                        {}}),
    testsupport::CaseNameFrom<&JniCheckOutputCase::name>{});

}  // namespace
}  // namespace scenarios
