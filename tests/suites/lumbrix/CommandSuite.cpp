/*
 * Runs the command table through the rig twice, to the application's window and to window 0, and
 * checks some text lengths against fixed numbers.
 */
#include "CommandSuite.h"

#include "CommandCases.h"

namespace lumbrixsuite {
namespace {

TEST_P(LumbrixCommands, EachCommandReachesTheApplicationByteForByte) {
  for (const CommandCase& c : CommandCases()) {
    if (!c.RunsOn(rig().Kind())) continue;
    SCOPED_TRACE(c.what);
    ExpectReceived(rig().Run(c.command, true), c.expected);
  }
}

TEST_P(LumbrixCommands, WindowZeroSendsNothing) {
  for (const CommandCase& c : CommandCases()) {
    if (!c.RunsOn(rig().Kind())) continue;
    SCOPED_TRACE(c.what);
    ExpectReceived(rig().Run(c.command, false), {});
  }
}

// Literal sizes check the texts independently of the table: "-WLInvert 1" is 9 + 1 + 1 = 11 bytes,
// without a NUL.
TEST_P(LumbrixCommands, TheTextsHaveTheirKnownLengths) {
  // The lengths the 3D application is known to receive.
  const std::pair<Command, unsigned long> known[] = {
      {Command::Update(0x1234, 800, 600), 56},
      {Command::WindowLevel(400, 40), 24},
      {Command::Invert(1), 11},
      {Command::MouseMode(2), 16},
  };
  for (const auto& [command, size] : known) {
    std::vector<Received> received = rig().Run(command, true);
    // Must stop the test on failure, since received[0] needs an element.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].size, size) << received[0];
  }
}

}  // namespace
}  // namespace lumbrixsuite
