// ExitProcess: ends the process at once with the code given, whatever its
// other threads are doing: no exit handlers or static destructors run
// while those threads may still use what they would tear down. Output the
// C runtime still buffers is written first, so nothing printed is lost.
#include <unistd.h>
#include <windows.h>

#include <cstdio>

extern "C" void WINAPI ExitProcess(UINT uExitCode) {
  std::fflush(nullptr);
  _exit(static_cast<int>(uExitCode));
}
