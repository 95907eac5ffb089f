// What the hosted main gets: one argument, in a String[], the properties
// path: the installation's own file, or the file named after -d, its
// characters as they were typed. A rig's binary instantiates
// it with its driver and the cases it can show:
//   INSTANTIATE_TEST_SUITE_P(Host, MainArgumentSuite,
//       testing::Combine(testing::Values(maker),
//                        testing::ValuesIn(MainArgumentCases(ConsoleRigKind::kHost))),
//       MainArgumentCaseName);
#ifndef LAUNCHSVC_TESTS_SUITES_CONSOLE_MAINARGUMENTSUITE_H
#define LAUNCHSVC_TESTS_SUITES_CONSOLE_MAINARGUMENTSUITE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ConsoleRig.h"

namespace suites {

struct MainArgumentCase {
  const char* name;
  PropertiesArgument properties;
};

void PrintTo(const MainArgumentCase& theCase, std::ostream* theStream);

std::vector<MainArgumentCase> MainArgumentCases(ConsoleRigKind theRig);

using MainArgumentParam = std::tuple<ConsoleRigMaker, MainArgumentCase>;

std::string MainArgumentCaseName(const testing::TestParamInfo<MainArgumentParam>& theInfo);

class MainArgumentSuite : public testing::TestWithParam<MainArgumentParam> {};

}  // namespace suites

#endif
