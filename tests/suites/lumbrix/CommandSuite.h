// The abstract command suite: every row of the command table on a rig,
// to the application's window and to window 0. A rig's test program
// instantiates it with its driver:
//   INSTANTIATE_TEST_SUITE_P(Host, LumbrixCommands, testing::Values(&rig));
#ifndef TESTS_SUITES_LUMBRIX_COMMANDSUITE_H
#define TESTS_SUITES_LUMBRIX_COMMANDSUITE_H

#include <gtest/gtest.h>

#include "CommandRig.h"

namespace lumbrixsuite {

class LumbrixCommands : public testing::TestWithParam<CommandRig*> {
 protected:
  void SetUp() override { rig().SetUp(); }
  void TearDown() override { rig().TearDown(); }
  CommandRig& rig() const { return *GetParam(); }
};

}  // namespace lumbrixsuite

#endif
