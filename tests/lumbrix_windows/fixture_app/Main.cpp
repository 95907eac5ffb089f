// The fixture 3D application of the Lumbrix tests (see Options.h for its
// command lines and FixtureProtocol.h for what it writes).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FixtureWindows.h"
#include "Options.h"
#include "Send.h"

// Exits with 2 for a bad command line and 3 when the windows or their report fail. A parser that
// returns nothing falls through to the last message, with its reason in error.
int main(int argc, char* argv[]) {
  // Skips the program name and the mode. Without a mode both ends of the range are equal, so the
  // list is empty.
  std::vector<std::string> arguments(argv + (argc > 1 ? 2 : argc), argv + argc);
  std::string mode = argc > 1 ? argv[1] : "";
  std::string error;
  if (mode == "send") {
    if (std::optional<fixtureapp::SendOptions> options = fixtureapp::ParseSend(arguments, error)) {
      return fixtureapp::Send(*options);
    }
  } else if (mode == "application") {
    if (std::optional<fixtureapp::ApplicationOptions> options =
            fixtureapp::ParseApplication(arguments, error)) {
      fixtureapp::FixtureWindows windows(*options);
      // The report comes before the pump, so its reader knows every window already exists.
      if (windows.Create(error) && windows.Report(options->handlesPath, error)) {
        return windows.Run();
      }
      std::fprintf(stderr, "lumbrix fixture application: %s\n", error.c_str());
      return 3;
    }
  } else {
    error = "the first argument is application or send";
  }
  std::fprintf(stderr, "lumbrix fixture application: %s\n", error.c_str());
  return 2;
}
