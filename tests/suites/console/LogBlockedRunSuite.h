// A console run that cannot write its log (a file or folder is where the
// log's folders or file should be) runs as any other: main runs, a Ctrl-C
// reaches cleanup(), the run closes with exit code 0, nothing is said about
// the log, and what stood in the log's way is left exactly as it was. So
// does a run while another process holds a lock on the log (a shared or
// exclusive one over the whole file, or the writers' byte): no line waits
// for it longer than a moment, and the run ends within the rig's bound.
// Instantiated per rig as MainArgumentSuite is.
#ifndef LAUNCHSVC_TESTS_SUITES_CONSOLE_LOGBLOCKEDRUNSUITE_H
#define LAUNCHSVC_TESTS_SUITES_CONSOLE_LOGBLOCKEDRUNSUITE_H

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ConsoleRig.h"

namespace suites {

struct LogBlockedCase {
  std::optional<LogBlock> block;
  std::optional<testsupport::LogLock> lock;
  bool pressCtrlC;  // waits-for-cleanup stopped by Ctrl-C, else returns-at-once
};

void PrintTo(const LogBlockedCase& theCase, std::ostream* theStream);

std::vector<LogBlockedCase> LogBlockedCases(ConsoleRigKind theRig);

using LogBlockedParam = std::tuple<ConsoleRigMaker, LogBlockedCase>;

std::string LogBlockedCaseName(const testing::TestParamInfo<LogBlockedParam>& theInfo);

class LogBlockedRunSuite : public testing::TestWithParam<LogBlockedParam> {};

}  // namespace suites

#endif
