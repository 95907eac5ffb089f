// The console-run suite: each case a scenario and what the run shows. A
// rig's binary instantiates it with its driver:
//   INSTANTIATE_TEST_SUITE_P(Host, ConsoleRunSuite,
//       testing::Combine(testing::Values(maker), testing::ValuesIn(ConsoleRunCases())),
//       ConsoleRunCaseName);
#ifndef LAUNCHSVC_TESTS_SUITES_CONSOLE_CONSOLERUNSUITE_H
#define LAUNCHSVC_TESTS_SUITES_CONSOLE_CONSOLERUNSUITE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ConsoleRig.h"

namespace suites {

struct ConsoleRunCase {
  const char* name;
  const char* scenario;  // of java/fixtures/scenarios
  int exitCode;
  // What standard error shows once, "\n" standing for the rig's line end,
  // before the rig's own description of the exception (DescribedException).
  std::string standardError;
  JavaSaw saw;
  // The run's ERROR log lines.
  std::vector<std::string> errorLines;
};

void PrintTo(const ConsoleRunCase& theCase, std::ostream* theStream);

std::vector<ConsoleRunCase> ConsoleRunCases();

using ConsoleRunParam = std::tuple<ConsoleRigMaker, ConsoleRunCase>;

std::string ConsoleRunCaseName(const testing::TestParamInfo<ConsoleRunParam>& theInfo);

class ConsoleRunSuite : public testing::TestWithParam<ConsoleRunParam> {};

}  // namespace suites

#endif
