// Keeps a Wine prefix's system processes alive for a whole test run.
//
// Wine starts services.exe and its companions with the standard handles of
// the first program that needs them. Started by a test, they would hold the
// test's output pipes open after it ended and ctest would wait for them.
// The rig starts this program first, detached from every pipe, so those
// processes inherit nothing of a test; it sleeps until the rig stops the
// prefix.
//
// The desktop process (explorer.exe /desktop) is one of them: the first
// program that needs a window starts it with its standard error, and it
// ends a little after its last other user. This program asks for the
// desktop window, which starts the desktop here and keeps it in use, so
// that no test's window program starts it on the test's pipes.
#include <windows.h>

int main() {
  GetDesktopWindow();
  Sleep(INFINITE);
  return 0;
}
