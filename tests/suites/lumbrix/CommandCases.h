// The command table: each command method with its arguments, and the
// WM_COPYDATA messages the 3D application receives for it (none for a
// value the application does not know).
#ifndef TESTS_SUITES_LUMBRIX_COMMANDCASES_H
#define TESTS_SUITES_LUMBRIX_COMMANDCASES_H

#include <vector>

#include "CommandRig.h"
#include "Received.h"
#include "Rig.h"

namespace lumbrixsuite {

struct CommandCase {
  const char* what;
  Command command;
  std::vector<Expected> expected;
  // Rigs that cannot make this call; the reason is beside the row.
  std::vector<Rig> notOn = {};

  bool RunsOn(Rig theRig) const;
};

const std::vector<CommandCase>& CommandCases();

// The codes of the messages.
constexpr unsigned long long kContextCode = 1000;
constexpr unsigned long long kCommandCode = 35769;
constexpr unsigned long long kQuitCode = 35770;

}  // namespace lumbrixsuite

#endif
