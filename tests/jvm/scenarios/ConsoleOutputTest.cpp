// The scenario tests' reading of a console run's output: only the JVM's own
// warning lines are left out, never a line of the program's.
#include <gtest/gtest.h>

#include "ConsoleRun.h"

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

}  // namespace
}  // namespace scenarios
