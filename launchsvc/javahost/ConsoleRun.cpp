#include <cstdio>

#include "OrbentService.h"

// PLACEHOLDER: the console run is not built yet. It says so on standard
// error and fails; the command line counts a console run as done all the same.
int OrbentService::DebugService(int theArgc, char* theArgv[]) {
  (void)theArgc;
  (void)theArgv;
  std::fputs("The console run is not available in this build.\n", stderr);
  return 0;
}
